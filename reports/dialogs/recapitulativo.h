#pragma once

#include "core/charts/plano_nacional.h"
#include "platform/types/money.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace db
{
class Database;
}

// The filters of the customer and supplier recapitulation, as the table
// TabRecOeP keeps them: one entry per line of each list.
struct FiltrosRecapitulativo {
    QStringList cliDescritivos;
    QStringList forDescritivos;
    QStringList cliDiarios;
    QStringList forDiarios;
    bool cliDiariosTodos = false;
    bool forDiariosTodos = false;
};

// The ranges of the recapitulation.
struct IntervalosRecapitulativo {
    bool clientes = true;
    QString cliIni = QStringLiteral("211");
    QString cliFim = QStringLiteral("211999");
    bool fornecedores = true;
    QString forIni = QStringLiteral("221");
    QString forFim = QStringLiteral("221999");
};

// The ranges proposed on a chart: its current accounts of customers and of
// suppliers (211 and 221 on the SNC chart, 311 and 321 on the Angolan one,
// 411 and 421 on the Mozambican one), each with the accounts below it.
IntervalosRecapitulativo IntervalosDoPlano(PaisPlano plano);

// A selected journal line: its side ('C' customer, 'F' supplier) and its
// amount signed for that side.
struct LinhaRecapitulativo {
    QString conta;
    QChar cliFor;
    int mes = 0;
    int diario = 0;
    qint64 nint = 0;
    QString descritivo;
    Money valor;
};

// A journal list with an entry that is not a whole number.
class ErroRecapitulativo : public std::runtime_error
{
public:
    explicit ErroRecapitulativo(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The description filter of a side: the first entry that the start of
// the description matches (letters a to z compared in upper case) accepts
// the line; an entry beginning with "+" only a debit line for customers
// and a credit line for suppliers. An empty list accepts nothing.
bool FiltrarDescritivo(const QStringList &lista, QChar lado, const QString &descritivo, bool debito);

// The journals of a list, read as whole numbers; an empty entry names no
// journal. Throws ErroRecapitulativo for any other entry.
std::vector<int> DiariosDaLista(const QStringList &lista, QChar lado);

// Every line of the company-year's journal that a range selects and the
// filters accept, signed for its side.
std::vector<LinhaRecapitulativo> SeleccionarLinhasRecapitulativo(db::Database &firma,
                                                                 const IntervalosRecapitulativo &intervalos,
                                                                 const FiltrosRecapitulativo &filtros);

// The report table MEMORY.NewTable1 made anew with the lines, values bound.
void CriarTabelaRecapitulativo(db::Database &firma, const std::vector<LinhaRecapitulativo> &linhas);

// The report query over the table and the general chart: customers first,
// then by account name.
QString QueryRecapitulativo();

// The filters in the common file's table TabRecOeP (its first row).
FiltrosRecapitulativo LerFiltrosRecapitulativo(db::Database &comum);
