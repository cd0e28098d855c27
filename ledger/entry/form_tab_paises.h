#pragma once

#include "core/helpers/instancia_unica.h"
#include "platform/db/cursor_model.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace db
{
class Cursor;
}

// The countries over the database module's cursor, editable in place while
// the dialog allows it. The row being inserted is shown after the last one
// and the row being edited shows its edit buffer.
class ModeloPaises : public db::CursorModel
{
    Q_OBJECT

public:
    ModeloPaises(db::Cursor &cursor, QObject *parent = nullptr);

    void setEditavel(bool editavel);
    bool editavel() const { return m_editavel; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The model row of the row being inserted or edited; -1 when none.
    int linhaEmEdicao() const;

protected:
    QVariant cellData(const QModelIndex &index, int role) const override;

private:
    db::Cursor &m_cursor;
    bool m_editavel = false;
    db::CursorBase::Subscription m_estado;
};

// The maintenance of the countries table of the common database.
class TFormTabPaises : public QDialog
{
    Q_OBJECT

public:
    explicit TFormTabPaises(QWidget *parent = nullptr);

    // The navigator's buttons, in the order they are shown.
    enum class BotaoNavegador { Inserir, Apagar, Emendar, Gravar, Cancelar };

    QLabel *LabelTitulo = nullptr;
    QTableView *DBGridEh_TabPaises = nullptr;
    QToolButton *DBNavigatorPaises[5] = {};
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;

    ModeloPaises *modelo() const { return m_modelo; }
    QToolButton *BotaoDoNavegador(BotaoNavegador botao) const { return DBNavigatorPaises[int(botao)]; }

    // Shows the dialog modally through the interaction seam.
    int Mostrar();

    // Handlers.
    void FormShow();
    void DBNavigatorPaisesClick(BotaoNavegador botao);
    void btnGravarClick();
    void FormClose();

private:
    db::Cursor &paises() const;
    // Posts the pending row through the shared error handlers; false when
    // it stays pending.
    bool gravarPendente();
    void ficarSoDeLeitura();
    void sincronizarCursor();
    void terminarCelula();

    ModeloPaises *m_modelo = nullptr;
    InstanciaUnica<TFormTabPaises> m_instancia;
};

extern TFormTabPaises *FormTabPaises;
