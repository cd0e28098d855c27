#pragma once

#include "core/helpers/instancia_unica.h"
#include "reports/dialogs/saldos_evolutivos.h"
#include "reports/runner/contexto_mapa.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace db
{
class Cursor;
}

// "Saldos Evolutivos": the debits, credits, period balance and running
// balance of the current account of one chart, period by period, with the
// chart's cursor stepped from here as from the chart's list.
class TFormPlanosSaldosEvo : public QDialog
{
    Q_OBJECT

public:
    explicit TFormPlanosSaldosEvo(QWidget *parent = nullptr);
    ~TFormPlanosSaldosEvo() override;

    // The chart, 1 general, 2 analytic, 3 cost centres; set before showing.
    int Plano = 1;
    QString ContaActual;

    QLabel *NxHeaderPanel1 = nullptr;
    QTableWidget *DBGridEh_SalEvo = nullptr;
    // The navigator: first, previous, next, last.
    QToolButton *DBNavigator1[4] = {};
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnDiario = nullptr;

    // The rows shown, as the report reads them (frxSaldosEvolutivos).
    const std::vector<LinhaSaldoEvolutivo> &Linhas() const { return m_linhas; }

    // The chart's browsing cursor (the database module's unless one is
    // given) and the context the table is printed in.
    void DefinirCursor(db::Cursor *cursor) { m_cursor = cursor; }
    void DefinirContexto(const ContextoMapa &contexto) { m_contexto = contexto; }
    db::Cursor *CursorDoPlano() const;
    ContextoMapa Contexto() const;

    void CalcularSaldosEvolutivos();
    void DBNavigator1Click(int botao);
    void btnDiarioClick();
    void btnImprimirClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::vector<LinhaSaldoEvolutivo> m_linhas;
    db::Cursor *m_cursor = nullptr;
    std::optional<ContextoMapa> m_contexto;
    InstanciaUnica<TFormPlanosSaldosEvo> m_instancia;
};

extern TFormPlanosSaldosEvo *FormPlanosSaldosEvo;
