-- Trial balance of the Contabilidade Geral chart (PLA_GER): one row per account with
-- amounts up to the period, in account code order.
--
-- Parameters (always bound, never written into this text):
--   :Par_CONTA_I, :Par_CONTA_F  account range (text). "0" and
--       "999999999999999" (the dialog's empty fields) do not limit: the
--       whole chart, codes with letters too. The last account takes its
--       sub-accounts along ("21" to "21" gives 21 and every 21...).
--   :Par_TIPOS  level of the chart:
--       1 ledger: class (C) and ledger (R) accounts;
--       2 first intermediate level: plus the intermediate accounts (I)
--         that lie below no other intermediate account of the chart;
--       3 all intermediate levels: plus every intermediate account;
--       4 analytic: plus the movement accounts (M), the whole chart.
--   :Par_MES  period 0 (opening) to 14 (closing).
--       Monthly amounts: the period's column. Accumulated amounts: the
--       columns 0 to :Par_MES (column 15 never counts).
--       "Regularizações" and "Antes do Fecho" both give period 13, the
--       balance before the closing entries; "Encerramento" and "Depois do
--       Fecho" give 14, the balance with the closing done. The figures are
--       the same; the title ("Mes do Mapa") tells the reader which was asked.
--
-- Columns: Tipo, Conta, Descricao, Nivel (1 to 4 as :Par_TIPOS) and, for
-- the month (...Mes) and accumulated (...Acum): debits, credits, debit
-- balance and credit balance (an account's balance lies on one side).
-- The totals (Tot...) repeat on every row and add up every account of the
-- range whatever level is printed: TotMov... over the movement accounts
-- (M), TotRaz... over the ledger accounts (R) (the option "Usar as contas
-- de razão para a soma dos totais"). Adding up the printed rows would
-- count the same amount once per level.
-- Only accounts with some amount up to the period are listed.
--
-- Moeda: DebMes, CreMes, SdMes, ScMes, DebAcum, CreAcum, SdAcum, ScAcum, TotMovDebMes, TotMovCreMes, TotMovSdMes, TotMovScMes, TotMovDebAcum, TotMovCreAcum, TotMovSdAcum, TotMovScAcum, TotRazDebMes, TotRazCreMes, TotRazSdMes, TotRazScMes, TotRazDebAcum, TotRazCreAcum, TotRazSdAcum, TotRazScAcum
WITH contas AS (
    SELECT c.PlaTip AS Tipo, c.PlaCon AS Conta, c.PlaDes AS Descricao,
        CASE :Par_MES
            WHEN 0 THEN IFNULL(PLADEB0, 0)
            WHEN 1 THEN IFNULL(PLADEB1, 0)
            WHEN 2 THEN IFNULL(PLADEB2, 0)
            WHEN 3 THEN IFNULL(PLADEB3, 0)
            WHEN 4 THEN IFNULL(PLADEB4, 0)
            WHEN 5 THEN IFNULL(PLADEB5, 0)
            WHEN 6 THEN IFNULL(PLADEB6, 0)
            WHEN 7 THEN IFNULL(PLADEB7, 0)
            WHEN 8 THEN IFNULL(PLADEB8, 0)
            WHEN 9 THEN IFNULL(PLADEB9, 0)
            WHEN 10 THEN IFNULL(PLADEB10, 0)
            WHEN 11 THEN IFNULL(PLADEB11, 0)
            WHEN 12 THEN IFNULL(PLADEB12, 0)
            WHEN 13 THEN IFNULL(PLADEB13, 0)
            WHEN 14 THEN IFNULL(PLADEB14, 0)
            ELSE 0 END AS DebMes,
        CASE :Par_MES
            WHEN 0 THEN IFNULL(PLACRE0, 0)
            WHEN 1 THEN IFNULL(PLACRE1, 0)
            WHEN 2 THEN IFNULL(PLACRE2, 0)
            WHEN 3 THEN IFNULL(PLACRE3, 0)
            WHEN 4 THEN IFNULL(PLACRE4, 0)
            WHEN 5 THEN IFNULL(PLACRE5, 0)
            WHEN 6 THEN IFNULL(PLACRE6, 0)
            WHEN 7 THEN IFNULL(PLACRE7, 0)
            WHEN 8 THEN IFNULL(PLACRE8, 0)
            WHEN 9 THEN IFNULL(PLACRE9, 0)
            WHEN 10 THEN IFNULL(PLACRE10, 0)
            WHEN 11 THEN IFNULL(PLACRE11, 0)
            WHEN 12 THEN IFNULL(PLACRE12, 0)
            WHEN 13 THEN IFNULL(PLACRE13, 0)
            WHEN 14 THEN IFNULL(PLACRE14, 0)
            ELSE 0 END AS CreMes,
        (CASE WHEN :Par_MES >= 0 THEN IFNULL(PLADEB0, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 1 THEN IFNULL(PLADEB1, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 2 THEN IFNULL(PLADEB2, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 3 THEN IFNULL(PLADEB3, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 4 THEN IFNULL(PLADEB4, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 5 THEN IFNULL(PLADEB5, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 6 THEN IFNULL(PLADEB6, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 7 THEN IFNULL(PLADEB7, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 8 THEN IFNULL(PLADEB8, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 9 THEN IFNULL(PLADEB9, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 10 THEN IFNULL(PLADEB10, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 11 THEN IFNULL(PLADEB11, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 12 THEN IFNULL(PLADEB12, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 13 THEN IFNULL(PLADEB13, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 14 THEN IFNULL(PLADEB14, 0) ELSE 0 END) AS DebAcum,
        (CASE WHEN :Par_MES >= 0 THEN IFNULL(PLACRE0, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 1 THEN IFNULL(PLACRE1, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 2 THEN IFNULL(PLACRE2, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 3 THEN IFNULL(PLACRE3, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 4 THEN IFNULL(PLACRE4, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 5 THEN IFNULL(PLACRE5, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 6 THEN IFNULL(PLACRE6, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 7 THEN IFNULL(PLACRE7, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 8 THEN IFNULL(PLACRE8, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 9 THEN IFNULL(PLACRE9, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 10 THEN IFNULL(PLACRE10, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 11 THEN IFNULL(PLACRE11, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 12 THEN IFNULL(PLACRE12, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 13 THEN IFNULL(PLACRE13, 0) ELSE 0 END
          + CASE WHEN :Par_MES >= 14 THEN IFNULL(PLACRE14, 0) ELSE 0 END) AS CreAcum,
        CASE
            WHEN c.PlaTip IN ('C', 'R') THEN 1
            WHEN c.PlaTip = 'I' AND NOT EXISTS (
                SELECT 1 FROM PLA_GER p
                WHERE p.PlaTip = 'I' AND p.PlaCon <> c.PlaCon
                  AND p.PlaCon IN (substr(c.PlaCon, 1, 1), substr(c.PlaCon, 1, 2), substr(c.PlaCon, 1, 3), substr(c.PlaCon, 1, 4), substr(c.PlaCon, 1, 5), substr(c.PlaCon, 1, 6), substr(c.PlaCon, 1, 7), substr(c.PlaCon, 1, 8), substr(c.PlaCon, 1, 9), substr(c.PlaCon, 1, 10), substr(c.PlaCon, 1, 11), substr(c.PlaCon, 1, 12), substr(c.PlaCon, 1, 13), substr(c.PlaCon, 1, 14))) THEN 2
            WHEN c.PlaTip = 'I' THEN 3
            ELSE 4 END AS Nivel
    FROM PLA_GER c
    WHERE (:Par_CONTA_I = '0' OR c.PlaCon >= :Par_CONTA_I)
      AND (:Par_CONTA_F = '999999999999999' OR substr(c.PlaCon, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F)
),
saldos AS (
    SELECT Tipo, Conta, Descricao, Nivel, DebMes, CreMes,
           max(DebMes - CreMes, 0) AS SdMes, max(CreMes - DebMes, 0) AS ScMes,
           DebAcum, CreAcum,
           max(DebAcum - CreAcum, 0) AS SdAcum, max(CreAcum - DebAcum, 0) AS ScAcum
    FROM contas
    WHERE DebAcum <> 0 OR CreAcum <> 0 OR DebMes <> 0 OR CreMes <> 0
),
totais AS (
    SELECT
        IFNULL(SUM(CASE WHEN Tipo = 'M' THEN DebMes END), 0) AS TotMovDebMes,
        IFNULL(SUM(CASE WHEN Tipo = 'M' THEN CreMes END), 0) AS TotMovCreMes,
        IFNULL(SUM(CASE WHEN Tipo = 'M' THEN SdMes END), 0) AS TotMovSdMes,
        IFNULL(SUM(CASE WHEN Tipo = 'M' THEN ScMes END), 0) AS TotMovScMes,
        IFNULL(SUM(CASE WHEN Tipo = 'M' THEN DebAcum END), 0) AS TotMovDebAcum,
        IFNULL(SUM(CASE WHEN Tipo = 'M' THEN CreAcum END), 0) AS TotMovCreAcum,
        IFNULL(SUM(CASE WHEN Tipo = 'M' THEN SdAcum END), 0) AS TotMovSdAcum,
        IFNULL(SUM(CASE WHEN Tipo = 'M' THEN ScAcum END), 0) AS TotMovScAcum,
        IFNULL(SUM(CASE WHEN Tipo = 'R' THEN DebMes END), 0) AS TotRazDebMes,
        IFNULL(SUM(CASE WHEN Tipo = 'R' THEN CreMes END), 0) AS TotRazCreMes,
        IFNULL(SUM(CASE WHEN Tipo = 'R' THEN SdMes END), 0) AS TotRazSdMes,
        IFNULL(SUM(CASE WHEN Tipo = 'R' THEN ScMes END), 0) AS TotRazScMes,
        IFNULL(SUM(CASE WHEN Tipo = 'R' THEN DebAcum END), 0) AS TotRazDebAcum,
        IFNULL(SUM(CASE WHEN Tipo = 'R' THEN CreAcum END), 0) AS TotRazCreAcum,
        IFNULL(SUM(CASE WHEN Tipo = 'R' THEN SdAcum END), 0) AS TotRazSdAcum,
        IFNULL(SUM(CASE WHEN Tipo = 'R' THEN ScAcum END), 0) AS TotRazScAcum
    FROM saldos
)
SELECT s.Tipo, s.Conta, s.Descricao, s.Nivel,
       s.DebMes, s.CreMes, s.SdMes, s.ScMes, s.DebAcum, s.CreAcum, s.SdAcum, s.ScAcum,
       t.TotMovDebMes, t.TotMovCreMes, t.TotMovSdMes, t.TotMovScMes, t.TotMovDebAcum, t.TotMovCreAcum, t.TotMovSdAcum, t.TotMovScAcum, t.TotRazDebMes, t.TotRazCreMes, t.TotRazSdMes, t.TotRazScMes, t.TotRazDebAcum, t.TotRazCreAcum, t.TotRazSdAcum, t.TotRazScAcum
FROM saldos s CROSS JOIN totais t
WHERE s.Nivel <= :Par_TIPOS
ORDER BY s.Conta;
