#pragma once

#include "core/charts/chart_balances.h"
#include "platform/types/money.h"
#include "reports/tables/validar_contas.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db
{
class Database;
}

// Report-line evaluation: a row of a statement's definition table turned
// into an amount of the general chart of one company-year.
//
// A row carries four account lists (ListaContas memos): list 1 is added on
// the debit side, list 2 added on the credit side, list 3 subtracted on
// the debit side and list 4 subtracted on the credit side. Every line of a
// list is an account code compared exactly as written; a line that names
// no account of the chart (an empty line, a comment beginning with "*", a
// code with a trailing blank, an unknown code) adds nothing.

// What one found account gives over a range of periods.
enum class TipoValores {
    Movimentos, // "A": its debits (lists 1, 3) or its credits (lists 2, 4)
    Saldos,     // "S": debits minus credits (lists 1, 3) or the reverse (lists 2, 4)
    Relativos,  // "R": the split balances of the movement accounts under it
};

// The four lists of a definition row, in the order they are passed.
struct ListasContas {
    QString somaDebito;   // list 1 ("SD")
    QString somaCredito;  // list 2 ("SC")
    QString menosDebito;  // list 3 ("MenosSD")
    QString menosCredito; // list 4 ("MenosSC")
};

// The general chart of one company-year file, read once (codes, types and
// the 16 debit and credit columns) and kept in code order, so that a
// statement evaluates all its rows without going back to the file. NULL
// columns read as 0.
class PlanoValores
{
public:
    PlanoValores() = default;
    // Reads PLA_GER of a company-year file; database errors reach the
    // caller as db::Error.
    static PlanoValores Ler(db::Database &firma);

    // Accounts added by hand (tests, tools): code, type and columns.
    void Acrescentar(const QString &codigo, const QString &tipo, const ChartBalances &valores);

    // An account with exactly this code.
    bool Existe(const QString &codigo) const;
    int Contas() const { return int(m_contas.size()); }

    // One definition row over the periods mesIni..mesFim (inclusive; empty
    // when mesFim is below mesIni). Both ends within 0..15 unless the range
    // is empty (std::out_of_range otherwise).
    Money GetValores(TipoValores tipo, int mesIni, int mesFim, const ListasContas &listas) const;
    // The split balances of the movement accounts from the account `codigo`
    // on, while their codes begin with it: the sum of the debit balances
    // (devedor) or of the credit balances. An account whose debits equal
    // its credits adds to neither. 0 for a code the chart does not hold.
    Money ApuraRelativo(const QString &codigo, bool devedor, int mesIni, int mesFim) const;

private:
    struct Conta {
        QString codigo;
        bool movimento = false; // type "M"
        ChartBalances valores;
    };
    // The position of the account with exactly this code, or -1.
    int Procurar(const QString &codigo) const;
    void Ordenar();

    std::vector<Conta> m_contas; // in code order
};

// The general charts a statement is evaluated on: the open year's and,
// when its file could be opened, the previous year's.
struct PlanosDemonstracao {
    PlanoValores actual;
    std::optional<PlanoValores> anterior;

    Money GetValores(TipoValores tipo, int mesIni, int mesFim, const ListasContas &listas) const
    {
        return actual.GetValores(tipo, mesIni, mesFim, listas);
    }
    // 0 when the previous year's chart is not there.
    Money GetValoresAnoAnterior(TipoValores tipo, int mesIni, int mesFim, const ListasContas &listas) const
    {
        return anterior ? anterior->GetValores(tipo, mesIni, mesFim, listas) : Money();
    }
};
