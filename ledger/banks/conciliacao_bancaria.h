#pragma once

#include "platform/db/cursor.h"
#include "platform/db/cursor_query.h"
#include "platform/types/money.h"

#include <QDate>
#include <QString>

class QWidget;
namespace db
{
class Database;
}

// The posted and the reconciled total of a bank account: debits less
// credits over all its journal lines, and over the reconciled ones.
struct TotaisBanco {
    Money sumValor;
    Money sumConciliado;

    bool operator==(const TotaisBanco &) const = default;
};

// What printing the reconciliation of an account hands to the report.
struct ImpressaoBanco {
    db::Cursor *linhas = nullptr; // the lines as the grid shows them
    QString conta;
    QString descricao;
    QString valorLancado; // the totals as the frame shows them
    QString valorConciliado;
    QWidget *janela = nullptr;
};

// The bank reconciliation of the open company-year: the list of bank
// accounts, the journal lines of the chosen one with their
// reconciliation marks, and the account's totals. Marking a line writes
// only its reconciliation fields; amounts and balances stay as they are.
class ConciliacaoBancaria
{
public:
    // What the two buttons of the reconciliation do, by their Tag.
    enum Accao { Consolidar = 1, AnularConsolidacao = 2 };

    explicit ConciliacaoBancaria(db::Database &firma);
    ~ConciliacaoBancaria();
    ConciliacaoBancaria(const ConciliacaoBancaria &) = delete;
    ConciliacaoBancaria &operator=(const ConciliacaoBancaria &) = delete;

    // The bank accounts (PlaTip, PlaCon, PlaDes), read-only; its text is
    // given by the main window.
    db::QueryCursor Q_BancosLista;
    // The journal lines of the account P_Conta, in date order; edited
    // only through MarcarLinha.
    db::Cursor Q_BancoDetalhe;
    // The account's totals (sumValor, sumConciliado), one row per account.
    db::QueryCursor Q_BancoTotais;

    void DefinirSqlLista(const QString &sql);
    // Opens the list on its second row (the first bank of the first ledger
    // account); closes it and the account's lines.
    void AbrirLista();
    void Fechar();

    // The list's current account; empty when there is none.
    QString PlaTip() const;
    QString PlaCon() const;
    QString PlaDes() const;
    // Only movement accounts hold lines to reconcile.
    bool ContaSeleccionavel() const { return PlaTip() == QLatin1String("M"); }

    // Reads the lines of `conta` again (on the last one) and its totals;
    // an empty code reads nothing.
    void LerConta(const QString &conta);
    const QString &P_Conta() const { return m_conta; }
    // Reads the totals of the account again.
    void LerTotais();
    // The totals as last read; zero for an account without lines.
    TotaisBanco Totais() const;

    // Marks (Consolidar) or unmarks (AnularConsolidacao) the current line
    // on `hoje`. False, with nothing written, when the line is already in
    // that state or there is none. The totals are read again only with
    // ActualizacaoAutomatica on; a line that leaves the filter leaves the
    // list.
    bool MarcarLinha(Accao accao, const QDate &hoje);
    bool ActualizacaoAutomatica = false;

    // Only the lines still to reconcile (on the first), or all of them
    // again (on the last).
    void VerSoPorConsolidar(bool so);
    bool SoPorConsolidar() const { return m_soPorConsolidar; }

private:
    QString textoDaLista(const char *campo) const;

    QString m_conta;
    bool m_soPorConsolidar = false;
};
