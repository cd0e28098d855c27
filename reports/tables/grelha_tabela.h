#pragma once

#include "platform/db/cursor_model.h"
#include "platform/db/cursor_query.h"

#include <QWidget>

#include <functional>

class QLabel;
class QTableView;

// One row of a list, for the rules that give its cells their text and look.
class LinhaDaGrelha
{
public:
    LinhaDaGrelha(const db::CursorBase &cursor, QList<QVariant> valores)
        : m_cursor(cursor), m_valores(std::move(valores))
    {
    }
    QVariant valor(const QString &campo) const;
    QString texto(const QString &campo) const;
    qint64 inteiro(const QString &campo) const;
    bool booleano(const QString &campo) const;

private:
    const db::CursorBase &m_cursor;
    QList<QVariant> m_valores;
};

// A list's model: the cursor's rows, with a rule that may give a cell its
// own text (DisplayRole) or look (colour and font roles); an invalid value
// keeps the usual one.
class ModeloTabela : public db::CursorModel
{
    Q_OBJECT

public:
    using Aspecto = std::function<QVariant(const LinhaDaGrelha &linha, const QString &campo, int role)>;

    ModeloTabela(db::CursorBase &cursor, const QList<db::CursorColumn> &colunas, QObject *parent = nullptr);
    void setAspecto(Aspecto aspecto) { m_aspecto = std::move(aspecto); }

protected:
    QVariant cellData(const QModelIndex &index, int role) const override;

private:
    Aspecto m_aspecto;
};

// A read-only list over a mirror query of the reference tables: the
// query follows the list's current row (and the list the query's), Enter
// or a double click announce the row, and a header may stand above it.
class GrelhaTabela : public QWidget
{
    Q_OBJECT

public:
    GrelhaTabela(db::QueryCursor &cursor, const QList<db::CursorColumn> &colunas, const QString &cabecalho = {},
                 QWidget *parent = nullptr);

    QTableView *grelha() const { return m_view; }
    ModeloTabela *modelo() const { return m_model; }
    QLabel *cabecalho() const { return m_cabecalho; }
    db::QueryCursor &cursor() const { return m_cursor; }
    int Tag = 0;

    // Asked before the list leaves its row for another; false keeps it
    // where it is (a pending edit that could not be saved).
    std::function<bool()> AntesDeMudarLinha;

    // Puts the list on the cursor's current row.
    void sincronizar();
    void setFixedColour(const QColor &colour);

signals:
    // Enter or a double click on a row.
    void activada();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aoMudarLinha(const QModelIndex &actual);

    db::QueryCursor &m_cursor;
    ModeloTabela *m_model = nullptr;
    QTableView *m_view = nullptr;
    QLabel *m_cabecalho = nullptr;
    bool m_aSincronizar = false;
    db::CursorBase::Subscription m_subscription;
};
