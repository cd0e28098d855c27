#pragma once

#include "core/helpers/instancia_unica.h"
#include "platform/db/cursor_base.h"

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db
{
class Cursor;
class CursorModel;
} // namespace db

// The users dialog: the list of users with incremental search by name and
// a detail panel. Only a supervisor may insert, edit or delete. A key is
// never shown: editing a user shows an empty key field; saving without
// typing one keeps the stored key, typing one replaces it, and the box
// "Chave de acesso vazia" sets an empty key on purpose.
class TFormTabUsers : public QDialog
{
    Q_OBJECT

public:
    explicit TFormTabUsers(QWidget *parent = nullptr);
    ~TFormTabUsers() override;

    QGroupBox *PanelLista = nullptr;    // "Lista de Utilizadores"
    QGroupBox *PanelDetalhes = nullptr; // "Detalhes do Utilizador"
    QTableView *DBGridEh_Users = nullptr;
    QLineEdit *EditNome = nullptr;
    QLineEdit *EditChave = nullptr;
    QCheckBox *CheckBoxSuper = nullptr;
    QCheckBox *CheckBoxChaveVazia = nullptr;
    QPushButton *BtnInserir = nullptr; // Tag 1
    QPushButton *BtnEmendar = nullptr; // Tag 2
    QPushButton *BtnApagar = nullptr;
    QPushButton *btnGravar = nullptr;   // Tag 1
    QPushButton *btnCancelar = nullptr; // Tag 2
    QPushButton *btnAjuda = nullptr;
    QPushButton *btnSair = nullptr;

    void FormShow();
    void FormClose();
    // Insert (Tag 1) or edit (Tag 2) the current user.
    void BtnInserirClick(int tag);
    // Save (Tag 1) or cancel (Tag 2) the insert or edit.
    void btnGravarClick(int tag);
    void BtnApagarClick();
    void btnAjudaClick();

    // The search text typed into the grid so far.
    const QString &TextoProcura() const { return m_procura; }

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    db::Cursor *Utilizadores() const;
    bool AbrirUtilizadores();
    void LigarGrelha();
    void MostrarRegistoActual();
    void SeleccionarLinhaActual();
    void ModoEdicao(bool editando, bool novo);
    void FimDeEdicao();
    void Procurar(const QString &texto);

    db::CursorModel *m_modelo = nullptr;
    db::CursorBase::Subscription m_subscricao;
    db::Cursor *m_ligado = nullptr;
    QString m_procura;
    QTimer m_fimProcura;
    bool m_editando = false;
    bool m_aSincronizar = false;
    InstanciaUnica<TFormTabUsers> m_instancia;
};

// The one users dialog; null outside its lifetime.
extern TFormTabUsers *FormTabUsers;
