#pragma once

#include "core/charts/chart.h"
#include "platform/db/cursor.h"
#include "platform/db/cursor_model.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTableView;

// Colours and fonts of a chart list by account type. The charts frame
// shows ledger accounts in bold; the picker greys the accumulating
// accounts it will not return; the bank list marks ledger accounts as
// the class accounts.
enum class EstiloGrelhaPlano { Planos, Selector, Bancos };

// A chart's rows over a cursor, with the colour and font of each row's
// type. The columns "TotalDebitos" and "TotalCreditos" are calculated:
// the sums of the row's sixteen debit and sixteen credit columns, their
// font coloured by sign.
class ModeloPlano : public db::CursorModel
{
    Q_OBJECT

public:
    ModeloPlano(db::CursorBase &cursor, Chart chart, const QList<db::CursorColumn> &columns, EstiloGrelhaPlano estilo,
                QObject *parent = nullptr);

    Chart chart() const { return m_chart; }
    // The account type of a model row ("M", "I", "R", "C").
    QString tipoDaLinha(int row) const;

protected:
    QVariant cellData(const QModelIndex &index, int role) const override;

private:
    Money totalDaLinha(int row, bool debito) const;

    Chart m_chart;
    EstiloGrelhaPlano m_estilo;
};

// The shared chart list: a read-only grid over a chart cursor that keeps
// the cursor on the grid's current row, a footer that counts the rows,
// and incremental search on the current column as the user types.
class GrelhaPlano : public QWidget
{
    Q_OBJECT

public:
    // `rodape` is the footer's text after the count ("Contas"); empty
    // hides the footer.
    GrelhaPlano(db::Cursor &cursor, Chart chart, const QList<db::CursorColumn> &columns, EstiloGrelhaPlano estilo,
                const QString &rodape, QWidget *parent = nullptr);
    // The same list over a model of its own (the movement codes of the
    // picker), without a footer.
    GrelhaPlano(db::Cursor &cursor, db::CursorModel *model, QWidget *parent = nullptr);

    QTableView *grelha() const { return m_view; }
    ModeloPlano *modelo() const { return qobject_cast<ModeloPlano *>(m_model); }
    QLabel *rodape() const { return m_rodape; }
    db::Cursor &cursor() const { return m_cursor; }
    // Tag of the grid: the chart number (or 4 for movement codes).
    int Tag = 0;

    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    // Makes the column of `field` the current column.
    void setColunaActual(const QString &field);
    QString colunaActual() const;
    // Puts the grid on the cursor's current row.
    void sincronizar();
    // Text typed so far by the incremental search.
    const QString &textoProcurado() const { return m_procura; }
    void setFixedColour(const QColor &colour);

signals:
    // Enter or a double click on a row.
    void activada();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int colunaDe(const QString &field) const;
    void aoMudarLinha(const QModelIndex &current);
    void aoMudarCursor(db::CursorChange change);
    void procurar();
    void actualizarRodape();
    void montar(const QList<db::CursorColumn> &columns);

    db::Cursor &m_cursor;
    db::CursorModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_rodape = nullptr;
    QString m_textoRodape;
    QString m_procura;
    bool m_aSincronizar = false;
    db::CursorBase::Subscription m_subscription;
};

// A read-only list of whole rows with the columns' widths, as every list
// of the program shows them; and the fixed-cell colour of its headers.
void PrepararVistaDeLista(QTableView *view, const QList<db::CursorColumn> &columns);
void AplicarCorFixa(QTableView *view, const QColor &colour);

// The order of a chart cursor: by code (the code index) or by description
// (case-insensitive). Setting the order it already has does nothing; an
// open cursor is read again in the new order, staying on its row.
bool OrdemPorDescricao(const db::Cursor &cursor, Chart chart);
void OrdenarPlano(db::Cursor &cursor, Chart chart, bool porDescricao);
