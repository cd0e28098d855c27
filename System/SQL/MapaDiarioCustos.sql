-- Journal of movements of the Centros de Custo chart (PLA_CUS): the
-- journal lines of a journal (or of all) between two dates, for a range of
-- accounts and of internal numbers.
--
-- Parameters (always bound, never written into this text):
--   :Par_DIARIO_I, :Par_DIARIO_F  journal codes (0 and 9999: every journal).
--   :Par_MES_DIA_I, :Par_MES_DIA_F  dates as period * 100 + day (period 0
--       opening to 14 closing; the whole year is 1 to 1431).
--   :Par_CONTA_I, :Par_CONTA_F  account range (text). "0" and
--       "999999999999999" (the dialog's empty fields) do not limit; the
--       last account takes its sub-accounts along.
--   :Par_NINT_I, :Par_NINT_F  internal document numbers.
--   :Par_ORDEM  order inside each journal: 6 account number, 4 date of the
--       entry, 5 internal number (ties in the order the lines were written).
--
-- Rows: one per journal line, journal after journal. Conta is the line's
-- account in this chart (Descricao its name), Geral, Analitica and Custo
-- its three accounts; Debito or Credito holds its amount.
--
-- Moeda: Debito, Credito
SELECT m.MovDiario AS Diario, m.MovMes AS Mes, m.MovDia AS Dia, m.MovNint AS Nint,
       m.MovCus AS Conta, IFNULL(p.CusDes, '') AS Descricao,
       m.MovCon AS Geral, IFNULL(m.MovAna, '') AS Analitica, IFNULL(m.MovCus, '') AS Custo,
       m.MovDes AS Descritivo,
       CASE WHEN m.MovDeb THEN IFNULL(m.MovValor, 0) ELSE 0 END AS Debito,
       CASE WHEN m.MovDeb THEN 0 ELSE IFNULL(m.MovValor, 0) END AS Credito
FROM PLA_MOV m
LEFT JOIN PLA_CUS p ON p.CusCon = m.MovCus
WHERE m.MovDiario BETWEEN :Par_DIARIO_I AND :Par_DIARIO_F
  AND m.MovMes * 100 + m.MovDia BETWEEN :Par_MES_DIA_I AND :Par_MES_DIA_F
  AND m.MovNint BETWEEN :Par_NINT_I AND :Par_NINT_F
  AND IFNULL(m.MovCus, '') <> ''
  AND (:Par_CONTA_I = '0' OR m.MovCus >= :Par_CONTA_I)
  AND (:Par_CONTA_F = '999999999999999' OR substr(m.MovCus, 1, length(:Par_CONTA_F)) <= :Par_CONTA_F)
ORDER BY m.MovDiario,
         CASE WHEN :Par_ORDEM BETWEEN 6 AND 8 THEN m.MovCus END,
         CASE WHEN :Par_ORDEM = 5 THEN m.MovNint END,
         m.MovMes, m.MovDia, m.MovNint, m.rowid;
