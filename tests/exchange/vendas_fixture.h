#pragma once

// The two tables of the commercial-management program that the sales
// import reads: the sales history and the customers, written as that
// program writes them.
#include "platform/dbf/dbf_writer.h"

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

const QList<dbf::Field> kHistorico = {
    {QStringLiteral("SICTIP"), 'N', 2, 0},   {QStringLiteral("SICCLI"), 'N', 6, 0},
    {QStringLiteral("SICDOC"), 'C', 12, 0},  {QStringLiteral("SICVAL"), 'N', 12, 2},
    {QStringLiteral("SICDAT"), 'D', 8, 0},   {QStringLiteral("SICINC0"), 'N', 12, 2},
    {QStringLiteral("SICINC1"), 'N', 12, 2}, {QStringLiteral("SICINC2"), 'N', 12, 2},
    {QStringLiteral("SICINC3"), 'N', 12, 2}, {QStringLiteral("SICIVA1"), 'N', 12, 2},
    {QStringLiteral("SICIVA2"), 'N', 12, 2}, {QStringLiteral("SICIVA3"), 'N', 12, 2},
    {QStringLiteral("SICPRECO"), 'N', 2, 0},
};

const QList<dbf::Field> kClientes = {
    {QStringLiteral("CNUM"), 'N', 6, 0},
    {QStringLiteral("CNOM"), 'C', 40, 0},
    {QStringLiteral("CCONTRIB"), 'C', 15, 0},
    {QStringLiteral("CPAIS"), 'C', 2, 0},
};

// tipo, cliente, documento, valor, data, isento, bases 1-3, IVA 1-3, preço
using Documento = QStringList;

// The two tables in `pasta`, under the names of a company without the
// period in them: the documents given and two customers.
class Ficheiros
{
public:
    Ficheiros(const QString &pasta, const QList<Documento> &documentos, const QList<dbf::Field> &campos = kHistorico)
        : historico(pasta + QStringLiteral("/SNC_501234567_CliHis.dbf")),
          clientes(pasta + QStringLiteral("/SNC_501234567_CliMes.dbf"))
    {
        QFile::remove(historico);
        QFile::remove(clientes);
        dbf::Writer h(historico, campos);
        for (const Documento &d : documentos)
            h.append(d);
        dbf::Writer c(clientes, kClientes);
        c.append(
            {QStringLiteral("123"), QStringLiteral("Conceição & Filhos"), QStringLiteral("PT 501.964.843"), QString()});
        c.append(
            {QStringLiteral("124"), QStringLiteral("Beta, Lda"), QStringLiteral("508000000"), QStringLiteral("es")});
    }
    QString historico;
    QString clientes;
};
