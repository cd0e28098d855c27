-- Operating statement ("Mapa de Exploração") of the general chart (PLA_GER):
-- the income and expense classes 6 and 7 month by month up to a month, in
-- thousands.
--
-- Parameter (always bound, never written into this text):
--   :Par_MesLim  the last month, 1 to 12; later months show nothing.
--
-- Rows: the class accounts (C) 6 and 7 and their ledger accounts (R), in
-- code order. Each figure is credits - debits of the month's column, so
-- income is positive and expenses negative whichever class holds them,
-- and the result is the sum of the ledger rows. The opening (0), the
-- adjustments (13) and the closing (14) are left out: nothing already
-- carried to the results accounts counts.
-- M01 .. M12 the months (0 after :Par_MesLim), Total the months up to it.
-- Every figure is rounded to whole thousands, half away from zero; Total
-- is the rounded sum of the months, not the sum of the rounded months.
--
-- Moeda: M01, M02, M03, M04, M05, M06, M07, M08, M09, M10, M11, M12, Total
WITH meses AS (
    SELECT PlaTip, PlaCon, PlaDes,
           CASE WHEN :Par_MesLim >= 1 THEN IFNULL(PLACRE1, 0) - IFNULL(PLADEB1, 0) ELSE 0 END AS M01,
           CASE WHEN :Par_MesLim >= 2 THEN IFNULL(PLACRE2, 0) - IFNULL(PLADEB2, 0) ELSE 0 END AS M02,
           CASE WHEN :Par_MesLim >= 3 THEN IFNULL(PLACRE3, 0) - IFNULL(PLADEB3, 0) ELSE 0 END AS M03,
           CASE WHEN :Par_MesLim >= 4 THEN IFNULL(PLACRE4, 0) - IFNULL(PLADEB4, 0) ELSE 0 END AS M04,
           CASE WHEN :Par_MesLim >= 5 THEN IFNULL(PLACRE5, 0) - IFNULL(PLADEB5, 0) ELSE 0 END AS M05,
           CASE WHEN :Par_MesLim >= 6 THEN IFNULL(PLACRE6, 0) - IFNULL(PLADEB6, 0) ELSE 0 END AS M06,
           CASE WHEN :Par_MesLim >= 7 THEN IFNULL(PLACRE7, 0) - IFNULL(PLADEB7, 0) ELSE 0 END AS M07,
           CASE WHEN :Par_MesLim >= 8 THEN IFNULL(PLACRE8, 0) - IFNULL(PLADEB8, 0) ELSE 0 END AS M08,
           CASE WHEN :Par_MesLim >= 9 THEN IFNULL(PLACRE9, 0) - IFNULL(PLADEB9, 0) ELSE 0 END AS M09,
           CASE WHEN :Par_MesLim >= 10 THEN IFNULL(PLACRE10, 0) - IFNULL(PLADEB10, 0) ELSE 0 END AS M10,
           CASE WHEN :Par_MesLim >= 11 THEN IFNULL(PLACRE11, 0) - IFNULL(PLADEB11, 0) ELSE 0 END AS M11,
           CASE WHEN :Par_MesLim >= 12 THEN IFNULL(PLACRE12, 0) - IFNULL(PLADEB12, 0) ELSE 0 END AS M12
    FROM PLA_GER
    WHERE (PlaTip = 'C' AND PlaCon IN ('6', '7')) OR (PlaTip = 'R' AND substr(PlaCon, 1, 1) IN ('6', '7'))
),
totais AS (
    SELECT *, M01 + M02 + M03 + M04 + M05 + M06 + M07 + M08 + M09 + M10 + M11 + M12 AS Soma FROM meses
)
SELECT PlaTip AS Tipo, PlaCon AS Conta, PlaDes AS Descricao,
       (M01 + CASE WHEN M01 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M01,
       (M02 + CASE WHEN M02 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M02,
       (M03 + CASE WHEN M03 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M03,
       (M04 + CASE WHEN M04 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M04,
       (M05 + CASE WHEN M05 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M05,
       (M06 + CASE WHEN M06 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M06,
       (M07 + CASE WHEN M07 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M07,
       (M08 + CASE WHEN M08 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M08,
       (M09 + CASE WHEN M09 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M09,
       (M10 + CASE WHEN M10 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M10,
       (M11 + CASE WHEN M11 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M11,
       (M12 + CASE WHEN M12 < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS M12,
       (Soma + CASE WHEN Soma < 0 THEN -5000000 ELSE 5000000 END) / 10000000 * 10000 AS Total
FROM totais
ORDER BY PlaCon;
