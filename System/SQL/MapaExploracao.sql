-- Operating statement ("Mapa de Exploração") of the general chart (PLA_GER):
-- the income and expense classes 6 and 7 month by month up to a month.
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
       M01 AS M01,
       M02 AS M02,
       M03 AS M03,
       M04 AS M04,
       M05 AS M05,
       M06 AS M06,
       M07 AS M07,
       M08 AS M08,
       M09 AS M09,
       M10 AS M10,
       M11 AS M11,
       M12 AS M12,
       Soma AS Total
FROM totais
ORDER BY PlaCon;
