-- Account statements of the Contabilidade Geral chart (PLA_GER): the
-- journal lines of each account of the range in the chosen periods, after
-- a row carrying what the account moved before them, with the running
-- balance.
--
-- Parameters (always bound, never written into this text):
--   :Par_CONTA_I, :Par_CONTA_F  account range (text). "0" and
--       "999999999999999" (the dialog's empty fields) do not limit; the
--       last account takes its sub-accounts along ("21" to "21" gives 21
--       and every 21...).
--   :Par_MES_I, :Par_MES_F  first and last period (0 opening to 14
--       closing; the whole year is 0 to 14).
--   :Par_CONTA_ORIGEM  true: each line shows its analytic account and
--       cost centre (ContaOrigem).
--
-- Rows: one per account and journal line, in account code order, then
-- period, day, internal number and entry order. Tipo 0 is the row "Saldo
-- anterior" (periods 0 to :Par_MES_I - 1, only when something moved
-- there), Tipo 1 a journal line. Saldo is the running balance (debits -
-- credits from period 0), so the last row of an account is its balance
-- at the end of :Par_MES_F, the chart's figure. The field "Conta" links the
-- chart's lookup data set (frxSelPlaGer) for the account's name.
-- Every account of the range with lines up to :Par_MES_F is listed, also
-- one without lines in the chosen periods (its row "Saldo anterior" alone).
--
-- Moeda: Debito, Credito, Saldo
WITH linhas AS (
    SELECT m.MovCon AS Conta, m.MovMes AS Mes, m.MovDia AS Dia, m.MovDiario AS Diario, m.MovNint AS Nint,
           m.MovDes AS Descritivo,
           CASE WHEN :Par_CONTA_ORIGEM THEN trim(IFNULL(m.MovAna, '') || ' ' || IFNULL(m.MovCus, '')) ELSE '' END
               AS ContaOrigem,
           CASE WHEN m.MovDeb THEN IFNULL(m.MovValor, 0) ELSE 0 END AS Debito,
           CASE WHEN m.MovDeb THEN 0 ELSE IFNULL(m.MovValor, 0) END AS Credito,
           m.rowid AS Ordem
    FROM PLA_MOV m
    WHERE m.MovMes BETWEEN 0 AND :Par_MES_F
      AND IFNULL(m.MovCon, '') <> ''
      AND (:Par_CONTA_I = '0' OR m.MovCon >= :Par_CONTA_I)
      AND (:Par_CONTA_F = '999999999999999' OR substr(m.MovCon, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F)
),
listadas AS (
    SELECT DISTINCT Conta FROM linhas
),
anterior AS (
    SELECT l.Conta, 0 AS Tipo, :Par_MES_I AS Mes, 0 AS Dia, 0 AS Diario, 0 AS Nint,
           'Saldo anterior' AS Descritivo, '' AS ContaOrigem,
           SUM(l.Debito) AS Debito, SUM(l.Credito) AS Credito, 0 AS Ordem
    FROM linhas l
    WHERE l.Mes < :Par_MES_I AND l.Conta IN (SELECT Conta FROM listadas)
    GROUP BY l.Conta
),
extracto AS (
    SELECT Conta, Tipo, Mes, Dia, Diario, Nint, Descritivo, ContaOrigem, Debito, Credito, Ordem FROM anterior
    UNION ALL
    SELECT Conta, 1, Mes, Dia, Diario, Nint, Descritivo, ContaOrigem, Debito, Credito, Ordem
    FROM linhas
    WHERE Mes >= :Par_MES_I
)
SELECT Conta, Tipo, Mes, Dia, Diario, Nint, Descritivo, ContaOrigem, Debito, Credito,
       SUM(Debito - Credito) OVER (PARTITION BY Conta ORDER BY Tipo, Mes, Dia, Nint, Ordem
                                   ROWS UNBOUNDED PRECEDING) AS Saldo
FROM extracto
ORDER BY Conta, Tipo, Mes, Dia, Nint, Ordem;
