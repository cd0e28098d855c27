#pragma once

#include <QString>

// What the entry screen's document panel shows of the journal's current
// line, as the database module last read it.
struct DocumentoCorrente {
    // Of the document (read with its totals).
    int MovDia = 0;
    int MovMes = 0;
    QString DescricaoDiario; // the journal's DiaDes
    // Of the line (read at each move).
    QString DescricaoGer; // PlaDes, AnaDes and CusDes, without leading blanks
    QString DescricaoAna;
    QString DescricaoCus;

    // "dd/mm/yyyy" of the line in the working year `ano`.
    QString Data(int ano) const
    {
        return QStringLiteral("%1/%2/%3")
            .arg(MovDia, 2, 10, QLatin1Char('0'))
            .arg(MovMes, 2, 10, QLatin1Char('0'))
            .arg(ano, 4, 10, QLatin1Char('0'));
    }
};
