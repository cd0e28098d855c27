#pragma once

// The SAF-T (PT) export of the exchange fixture's company-year, written
// to a file in its temporary folder and read back.
#include "exchange_fixture.h"
#include "xml_saft.h"

#include "exchange/saft/escritor_saft.h"

class SaftTest : public ExchangeTest
{
protected:
    OpcoesSaft opcoes(int numero = 1, int ano = 2024)
    {
        OpcoesSaft o;
        o.firma = LerDadosFirmaSaft(comum(), numero);
        o.ano = ano;
        o.dataTrabalho = QDate(2024, 3, 31);
        o.versao = QStringLiteral("8.1.11");
        o.contribuinteProdutor = QStringLiteral("509999999");
        o.emailProdutor = QStringLiteral("saft@tremonvalde.pt");
        return o;
    }

    QString caminhoSaft() { return pasta.filePath(QStringLiteral("SAF-T-PT.xml")); }

    QByteArray exportar(const OpcoesSaft &o, ResultadoSaft *r = nullptr)
    {
        const ResultadoSaft resultado = EscritorSaft(firma(), LerDiarios(comum()), o).ExportarAuditFile(caminhoSaft());
        if (r)
            *r = resultado;
        return ler(caminhoSaft());
    }

    qint64 contar(const QString &sql) { return firma().scalar(sql).toLongLong(); }

    // An amount in cents as the file writes it.
    static QString dinheiro(qint64 centimos)
    {
        return QStringLiteral("%1%2.%3")
            .arg(centimos < 0 ? QStringLiteral("-") : QString())
            .arg(qAbs(centimos) / 100)
            .arg(qAbs(centimos) % 100, 2, 10, QLatin1Char('0'));
    }
};
