#pragma once

#include "platform/db/cursor.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QWidget;

// Memos and check boxes bound to fields of an editable table of the
// database module: they show the table's current row, and a change made
// by the user puts the table in edit state (or inserts its first row) and
// writes the field, through the shared error handlers.
class CamposLigados : public QObject
{
    Q_OBJECT

public:
    explicit CamposLigados(db::Cursor &tabela, QObject *parent = nullptr);

    db::Cursor &tabela() const { return m_tabela; }
    void ligar(QPlainTextEdit *memo, const QString &campo);
    void ligar(QCheckBox *caixa, const QString &campo);

    // Shows the current row (empty controls when there is none).
    void carregar();
    // Whether the table holds an edit or a new row not yet saved.
    bool emEdicao() const;
    // Puts the table in edit state (a new row when it has none); false
    // when it cannot be edited now (the user was told).
    bool comecarEdicao();

signals:
    // The user changed a control; the table holds the change.
    void alterado(QWidget *controlo);
    // The table moved to another row, or its rows or stored values changed.
    void linhaMudou();
    void estadoMudou();

private:
    struct Ligacao {
        QWidget *controlo;
        QString campo;
    };
    void escrever(const Ligacao &ligacao);

    db::Cursor &m_tabela;
    QList<Ligacao> m_ligacoes;
    bool m_aCarregar = false;
    db::CursorBase::Subscription m_subscricao;
};

// The text of a stored memo as a memo control holds it ("\n" breaks).
QString TextoParaMemo(const QString &guardado);

// The question about a table's changes not yet saved.
QString TextoEdicaoPendente(const QString &tabela);

// Asks whether to save the pending changes of the table named `tabela`
// and runs `gravar` (Yes) or `cancelar` (No). With `permitirVoltar` the
// user may also go back to them (Cancel). True when nothing is pending
// any longer: saved, dropped, or the user could not go back.
bool ResolverEdicaoPendente(const QString &tabela, bool permitirVoltar, const std::function<bool()> &gravar,
                            const std::function<void()> &cancelar);
