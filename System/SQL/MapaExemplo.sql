-- The developers' sample report: the companies of the common database.
SELECT FirNumero AS Numero, FirNome AS Nome, FirContrib AS Contribuinte
  FROM Firmas
 ORDER BY FirNumero
