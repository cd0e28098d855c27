-- The Contabilidade Analítica chart (PLA_ANA) as printed: a range of accounts
-- at a level of the chart, in code or alphabetical order.
--
-- Parameters (always bound, never written into this text):
--   :Par_CONTA_I, :Par_CONTA_F  account range (text). "0" and
--       "999999999999999" (the dialog's empty fields) do not limit; the
--       last account takes its sub-accounts along.
--   :Par_TIPOS  level: 1 class (C) and ledger (R) accounts; 2 plus the
--       intermediate accounts (I) below no other intermediate account;
--       3 plus every intermediate account; 4 the whole chart.
--   :Par_ORDEM  2 account code order, 3 alphabetical (by name, then code).
--
-- Columns: Tipo, Conta, Descricao, Nivel (1 to 4 as :Par_TIPOS), Geral (the
-- general account).
WITH contas AS (
    SELECT c.AnaTip AS Tipo, c.AnaCon AS Conta, c.AnaDes AS Descricao,
           IFNULL(c.AnaGer, '') AS Geral,
           CASE
               WHEN c.AnaTip IN ('C', 'R') THEN 1
               WHEN c.AnaTip = 'I' AND NOT EXISTS (
                   SELECT 1 FROM PLA_ANA p
                   WHERE p.AnaTip = 'I' AND p.AnaCon <> c.AnaCon
                     AND p.AnaCon IN (substr(c.AnaCon, 1, 1), substr(c.AnaCon, 1, 2), substr(c.AnaCon, 1, 3), substr(c.AnaCon, 1, 4), substr(c.AnaCon, 1, 5), substr(c.AnaCon, 1, 6), substr(c.AnaCon, 1, 7), substr(c.AnaCon, 1, 8), substr(c.AnaCon, 1, 9), substr(c.AnaCon, 1, 10), substr(c.AnaCon, 1, 11), substr(c.AnaCon, 1, 12), substr(c.AnaCon, 1, 13), substr(c.AnaCon, 1, 14))) THEN 2
               WHEN c.AnaTip = 'I' THEN 3
               ELSE 4 END AS Nivel
    FROM PLA_ANA c
    WHERE (:Par_CONTA_I = '0' OR c.AnaCon >= :Par_CONTA_I)
      AND (:Par_CONTA_F = '999999999999999' OR substr(c.AnaCon, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F)
)
SELECT Tipo, Conta, Descricao, Nivel, Geral
FROM contas
WHERE Nivel <= :Par_TIPOS
ORDER BY CASE WHEN :Par_ORDEM = 3 THEN Descricao COLLATE PTCI END, Conta;
