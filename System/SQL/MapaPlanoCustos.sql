-- The Centros de Custo chart (PLA_CUS) as printed: a range of accounts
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
-- Columns: Tipo, Conta, Descricao, Nivel (1 to 4 as :Par_TIPOS).
WITH contas AS (
    SELECT c.CusTip AS Tipo, c.CusCon AS Conta, c.CusDes AS Descricao,
           CASE
               WHEN c.CusTip IN ('C', 'R') THEN 1
               WHEN c.CusTip = 'I' AND NOT EXISTS (
                   SELECT 1 FROM PLA_CUS p
                   WHERE p.CusTip = 'I' AND p.CusCon <> c.CusCon
                     AND p.CusCon IN (substr(c.CusCon, 1, 1), substr(c.CusCon, 1, 2), substr(c.CusCon, 1, 3), substr(c.CusCon, 1, 4), substr(c.CusCon, 1, 5), substr(c.CusCon, 1, 6), substr(c.CusCon, 1, 7), substr(c.CusCon, 1, 8), substr(c.CusCon, 1, 9), substr(c.CusCon, 1, 10), substr(c.CusCon, 1, 11), substr(c.CusCon, 1, 12), substr(c.CusCon, 1, 13), substr(c.CusCon, 1, 14))) THEN 2
               WHEN c.CusTip = 'I' THEN 3
               ELSE 4 END AS Nivel
    FROM PLA_CUS c
    WHERE (:Par_CONTA_I = '0' OR c.CusCon >= :Par_CONTA_I)
      AND (:Par_CONTA_F = '999999999999999' OR substr(c.CusCon, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F)
)
SELECT Tipo, Conta, Descricao, Nivel
FROM contas
WHERE Nivel <= :Par_TIPOS
ORDER BY CASE WHEN :Par_ORDEM = 3 THEN Descricao COLLATE PTCI END, Conta;
