#include "core/users/form_tab_users.h"

#include "core/database/tdm.h"
#include "core/dialogs/form_apagar_item.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "core/main_window/tecla_ajuda.h"
#include "core/users/regras_utilizadores.h"
#include "platform/db/cursor.h"
#include "platform/db/cursor_model.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <memory>

TFormTabUsers *FormTabUsers = nullptr;

namespace
{

const QString kNome = QStringLiteral("uNome");
const QString kClasse = QStringLiteral("TFormTabUsers");

// The list's model: the supervisor column reads "Sim" / "Não".
class ModeloUtilizadores : public db::CursorModel
{
public:
    using db::CursorModel::CursorModel;

protected:
    QVariant cellData(const QModelIndex &index, int role) const override
    {
        if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::CheckStateRole)) {
            if (role == Qt::CheckStateRole)
                return {};
            const QVariant valor = db::CursorModel::cellData(index, Qt::EditRole);
            return db::cursor_values::toBool(valor) ? QStringLiteral("Sim") : QStringLiteral("Não");
        }
        return db::CursorModel::cellData(index, role);
    }
};

QString mensagemDe(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const db::Error *>(&e))
        return erro->message();
    return QString::fromUtf8(e.what());
}

} // namespace

TFormTabUsers::TFormTabUsers(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTabUsers"));
    DefinirTopicoAjuda(this, QStringLiteral("Chaves_de_acesso"));
    setWindowTitle(QStringLiteral("PelkoSNC"));
    setModal(true);

    PanelLista = new QGroupBox(QStringLiteral("Lista de Utilizadores"), this);
    DBGridEh_Users = new QTableView(PanelLista);
    DBGridEh_Users->setObjectName(QStringLiteral("DBGridEh_Users"));
    DBGridEh_Users->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh_Users->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh_Users->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh_Users->verticalHeader()->setVisible(false);
    DBGridEh_Users->horizontalHeader()->setStretchLastSection(true);
    DBGridEh_Users->installEventFilter(this);
    auto *lista = new QVBoxLayout(PanelLista);
    lista->addWidget(DBGridEh_Users);

    PanelDetalhes = new QGroupBox(QStringLiteral("Detalhes do Utilizador"), this);
    EditNome = new QLineEdit(PanelDetalhes);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditNome->setMaxLength(20);
    EditChave = new QLineEdit(PanelDetalhes);
    EditChave->setObjectName(QStringLiteral("EditChave"));
    EditChave->setMaxLength(20);
    EditChave->setEchoMode(QLineEdit::Password);
    CheckBoxSuper = new QCheckBox(QStringLiteral("Direitos de Supervisor"), PanelDetalhes);
    CheckBoxSuper->setObjectName(QStringLiteral("CheckBoxSuper"));
    CheckBoxChaveVazia = new QCheckBox(QStringLiteral("Chave de acesso vazia"), PanelDetalhes);
    CheckBoxChaveVazia->setObjectName(QStringLiteral("CheckBoxChaveVazia"));
    // An empty key chosen on purpose leaves nothing to type.
    connect(CheckBoxChaveVazia, &QCheckBox::toggled, this, [this](bool vazia) {
        if (vazia)
            EditChave->clear();
        EditChave->setReadOnly(vazia || !m_editando);
    });
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), PanelDetalhes);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), PanelDetalhes);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(1); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnGravarClick(2); });

    auto *detalhes = new QGridLayout(PanelDetalhes);
    auto *rotuloNome = new QLabel(QStringLiteral("Nome do Utilizador"), PanelDetalhes);
    rotuloNome->setBuddy(EditNome);
    auto *rotuloChave = new QLabel(QStringLiteral("Chave de Acesso"), PanelDetalhes);
    rotuloChave->setBuddy(EditChave);
    detalhes->addWidget(rotuloNome, 0, 0);
    detalhes->addWidget(EditNome, 0, 1);
    detalhes->addWidget(rotuloChave, 1, 0);
    detalhes->addWidget(EditChave, 1, 1);
    detalhes->addWidget(CheckBoxChaveVazia, 2, 1);
    detalhes->addWidget(CheckBoxSuper, 3, 1);
    auto *gravar = new QHBoxLayout;
    gravar->addStretch();
    gravar->addWidget(btnGravar);
    gravar->addWidget(btnCancelar);
    detalhes->addLayout(gravar, 4, 0, 1, 2);

    BtnInserir = new QPushButton(QStringLiteral("&Inserir"), this);
    BtnInserir->setObjectName(QStringLiteral("BtnInserir"));
    BtnEmendar = new QPushButton(QStringLiteral("&Emendar"), this);
    BtnEmendar->setObjectName(QStringLiteral("BtnEmendar"));
    BtnApagar = new QPushButton(QStringLiteral("Apagar"), this);
    BtnApagar->setObjectName(QStringLiteral("BtnApagar"));
    btnAjuda = new QPushButton(QStringLiteral("Aj&uda"), this);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    connect(BtnInserir, &QPushButton::clicked, this, [this] { BtnInserirClick(1); });
    connect(BtnEmendar, &QPushButton::clicked, this, [this] { BtnInserirClick(2); });
    connect(BtnApagar, &QPushButton::clicked, this, &TFormTabUsers::BtnApagarClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormTabUsers::btnAjudaClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *b : {BtnInserir, BtnEmendar, BtnApagar, btnGravar, btnCancelar, btnAjuda, btnSair})
        b->setAutoDefault(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BtnInserir);
    botoes->addWidget(BtnEmendar);
    botoes->addWidget(BtnApagar);
    botoes->addStretch();
    botoes->addWidget(btnAjuda);
    botoes->addWidget(btnSair);

    auto *corpo = new QHBoxLayout;
    corpo->addWidget(PanelLista, 1);
    corpo->addWidget(PanelDetalhes, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(corpo, 1);
    layout->addLayout(botoes);
    resize(620, 360);

    m_fimProcura.setSingleShot(true);
    m_fimProcura.setInterval(1500);
    connect(&m_fimProcura, &QTimer::timeout, this, [this] { m_procura.clear(); });

    m_instancia.Tomar(FormTabUsers, this, kClasse, AccaoDialogoModal(this));
}

TFormTabUsers::~TFormTabUsers()
{
    m_subscricao.reset();
    if (m_modelo)
        m_modelo->setCursor(nullptr);
}

db::Cursor *TFormTabUsers::Utilizadores() const
{
    return DM ? &DM->tbUsers : nullptr;
}

bool TFormTabUsers::AbrirUtilizadores()
{
    db::Cursor *utilizadores = Utilizadores();
    if (!utilizadores)
        return false;
    // The login opens the list and it stays open; the dialog opens it
    // again only when something closed it since.
    try {
        if (!utilizadores->isOpen()) {
            DM->DatabaseComum.Connect();
            utilizadores->open();
        }
    } catch (const std::exception &e) {
        Mensagem(mensagemDe(e), ui::MessageType::Error, ui::Button::Ok);
        return false;
    }
    return true;
}

void TFormTabUsers::LigarGrelha()
{
    db::Cursor *utilizadores = Utilizadores();
    if (m_ligado == utilizadores)
        return;
    m_ligado = utilizadores;
    if (!m_modelo) {
        m_modelo = new ModeloUtilizadores(*utilizadores,
                                          {{kNome, QStringLiteral("Nome do Utilizador"), 160},
                                           {QStringLiteral("uIsSupervisor"), QStringLiteral("Supervisor"), 80,
                                            Qt::AlignCenter, db::CursorColumn::Kind::Bool}},
                                          this);
        DBGridEh_Users->setModel(m_modelo);
        connect(DBGridEh_Users->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &actual) {
                    db::Cursor *u = Utilizadores();
                    if (m_aSincronizar || m_editando || !u || !u->isOpen() || !actual.isValid())
                        return;
                    m_aSincronizar = true;
                    u->setRecNo(db::CursorModel::recNoOfRow(actual.row()));
                    m_aSincronizar = false;
                    MostrarRegistoActual();
                });
    } else {
        m_modelo->setCursor(utilizadores);
    }
    m_subscricao = utilizadores->subscribe([this](db::CursorChange mudanca) {
        if (mudanca == db::CursorChange::State || m_editando)
            return;
        SeleccionarLinhaActual();
        MostrarRegistoActual();
    });
}

void TFormTabUsers::SeleccionarLinhaActual()
{
    db::Cursor *u = Utilizadores();
    if (!u || !u->isOpen() || m_aSincronizar || !DBGridEh_Users->selectionModel())
        return;
    m_aSincronizar = true;
    const int linha = db::CursorModel::rowOfRecNo(u->recNo());
    if (linha >= 0)
        DBGridEh_Users->selectRow(linha);
    else
        DBGridEh_Users->clearSelection();
    m_aSincronizar = false;
}

void TFormTabUsers::MostrarRegistoActual()
{
    db::Cursor *u = Utilizadores();
    const bool comLinha = u && u->isOpen() && !u->isEmpty();
    EditNome->setText(comLinha ? u->asString(kNome) : QString());
    CheckBoxSuper->setChecked(comLinha && u->asBool(QStringLiteral("uIsSupervisor")));
}

void TFormTabUsers::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormTabUsers::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    if (ID && ID->CorGrelhaFixa.isValid())
        DBGridEh_Users->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }").arg(ID->CorGrelhaFixa.name()));
    if (AbrirUtilizadores()) {
        LigarGrelha();
        SeleccionarLinhaActual();
    }
    MostrarRegistoActual();
    ModoEdicao(false, false);
    DBGridEh_Users->setFocus();
}

void TFormTabUsers::ModoEdicao(bool editando, bool novo)
{
    m_editando = editando;
    const bool supervisor = ID && ID->Supervisor;
    btnGravar->setEnabled(editando);
    btnCancelar->setEnabled(editando);
    EditNome->setReadOnly(!(editando && novo));
    EditChave->setReadOnly(!editando);
    CheckBoxSuper->setAttribute(Qt::WA_TransparentForMouseEvents, !editando);
    CheckBoxSuper->setFocusPolicy(editando ? Qt::StrongFocus : Qt::NoFocus);
    CheckBoxChaveVazia->setChecked(false);
    CheckBoxChaveVazia->setEnabled(editando && !novo);
    for (QWidget *w :
         {static_cast<QWidget *>(BtnInserir), static_cast<QWidget *>(BtnEmendar), static_cast<QWidget *>(BtnApagar)})
        w->setEnabled(supervisor && !editando);
    for (QWidget *w :
         {static_cast<QWidget *>(EditNome), static_cast<QWidget *>(EditChave), static_cast<QWidget *>(CheckBoxSuper)})
        w->setEnabled(supervisor);
    // The current row must not move under an edit.
    DBGridEh_Users->setEnabled(!editando);
}

void TFormTabUsers::BtnInserirClick(int tag)
{
    db::Cursor *u = Utilizadores();
    if (!ID || !ID->Supervisor || !u || !u->isOpen() || m_editando)
        return;
    if (tag == 2 && u->isEmpty()) {
        BeepAviso();
        DBGridEh_Users->setFocus();
        return;
    }

    if (tag == 1) {
        u->append();
    } else {
        for (;;) {
            try {
                u->edit();
                break;
            } catch (const db::Error &e) {
                const DataAction accao = DM->TableEditError(e, QStringLiteral("tbUsers"));
                if (accao == DataAction::Retry)
                    continue;
                if (accao == DataAction::RefreshRetry) {
                    u->refresh();
                    continue;
                }
                if (accao == DataAction::RefreshAbort)
                    u->refresh();
                DBGridEh_Users->setFocus();
                return;
            }
        }
    }

    ModoEdicao(true, tag == 1);
    EditChave->clear();
    if (tag == 1) {
        EditNome->clear();
        CheckBoxSuper->setChecked(false);
        EditNome->setFocus();
    } else {
        EditChave->setFocus();
    }
}

void TFormTabUsers::btnGravarClick(int tag)
{
    db::Cursor *u = Utilizadores();
    if (!u || !m_editando)
        return;

    if (tag == 1) {
        DadosUtilizador dados;
        dados.nome = EditNome->text();
        dados.chave = EditChave->text();
        dados.chaveVazia = CheckBoxChaveVazia->isChecked();
        dados.supervisor = CheckBoxSuper->isChecked();
        for (;;) {
            try {
                switch (GravarUtilizador(*u, dados)) {
                case ResultadoGravacao::Gravado:
                    break;
                case ResultadoGravacao::NomeVazio:
                    Mensagem(QString::fromUtf8(kTextoNomeVazio), ui::MessageType::Warning, ui::Button::Ok);
                    EditNome->setFocus();
                    return;
                case ResultadoGravacao::UltimoSupervisor:
                    Mensagem(QString::fromUtf8(kTextoUltimoSupervisorRetirar), ui::MessageType::Warning,
                             ui::Button::Ok);
                    CheckBoxSuper->setFocus();
                    return;
                }
                break;
            } catch (const db::Error &e) {
                // The row stays being edited until it is saved another way
                // or cancelled.
                const DataAction accao = DM->TablePostError(e, QStringLiteral("tbUsers"));
                if (accao == DataAction::Retry)
                    continue;
                if (accao == DataAction::RefreshAbort || accao == DataAction::RefreshRetry) {
                    u->cancel();
                    u->refresh();
                    break;
                }
                (u->state() == db::CursorState::Insert ? EditNome : EditChave)->setFocus();
                return;
            } catch (const std::exception &e) {
                Mensagem(mensagemDe(e), ui::MessageType::Error, ui::Button::Ok);
                return;
            }
        }
    } else {
        u->cancel();
    }
    FimDeEdicao();
}

void TFormTabUsers::FimDeEdicao()
{
    EditChave->clear();
    ModoEdicao(false, false);
    SeleccionarLinhaActual();
    MostrarRegistoActual();
    DBGridEh_Users->setFocus();
}

void TFormTabUsers::BtnApagarClick()
{
    db::Cursor *u = Utilizadores();
    if (!ID || !ID->Supervisor || !u || !u->isOpen() || m_editando)
        return;

    if (u->isEmpty()) {
        BeepAviso();
    } else if (NomeProtegido(u->asString(kNome))) {
        std::unique_ptr<TFormAvisoRed> local;
        TFormAvisoRed *aviso = FormAvisoRed;
        if (!aviso) {
            local = std::make_unique<TFormAvisoRed>(this);
            aviso = local.get();
        }
        aviso->LabelTitle2->setText(QStringLiteral("Registo protegido"));
        aviso->LabelTitle3->setText(QString());
        aviso->LimparMemo();
        aviso->AdicionarLinha(
            QStringLiteral("Os utilizadores <b>Supervisor</b> e <b>Normal</b> não podem ser apagados."));
        aviso->AdicionarLinha(QStringLiteral("<br><br>"));
        aviso->AdicionarLinha(QStringLiteral("No entanto, pode alterar a chave de acesso para esses utilizadores."));
        aviso->Mostrar();
    } else if (EUltimoSupervisor(*u)) {
        Mensagem(QString::fromUtf8(kTextoUltimoSupervisorApagar), ui::MessageType::Warning, ui::Button::Ok);
    } else {
        std::unique_ptr<TFormApagarItem> local;
        TFormApagarItem *confirmacao = FormApagarItem;
        if (!confirmacao) {
            local = std::make_unique<TFormApagarItem>(this);
            confirmacao = local.get();
        }
        confirmacao->resize(400, confirmacao->height());
        confirmacao->LabelItem->setText(QStringLiteral("Utilizador:"));
        confirmacao->LabelQuestion->setText(QStringLiteral("Deseja apagar este utilizador ?"));
        confirmacao->LabelDesc->setText(u->asString(kNome));
        if (confirmacao->Mostrar() == ui::ModalResult::Yes) {
            for (;;) {
                try {
                    if (ApagarUtilizador(*u) == ResultadoApagar::UltimoSupervisor)
                        Mensagem(QString::fromUtf8(kTextoUltimoSupervisorApagar), ui::MessageType::Warning,
                                 ui::Button::Ok);
                    else
                        BeepAviso();
                    break;
                } catch (const db::Error &e) {
                    const DataAction accao = DM->TableDeleteError(e, QStringLiteral("tbUsers"));
                    if (accao == DataAction::Retry)
                        continue;
                    if (accao == DataAction::RefreshAbort || accao == DataAction::RefreshRetry)
                        u->refresh();
                    break;
                }
            }
        }
    }
    DBGridEh_Users->setFocus();
}

void TFormTabUsers::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Chaves_de_acesso"), this);
}

void TFormTabUsers::FormClose()
{
    db::Cursor *u = Utilizadores();
    if (u && u->isOpen() && u->state() != db::CursorState::Browse)
        u->cancel();
    if (m_editando)
        FimDeEdicao();
    m_procura.clear();
}

void TFormTabUsers::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFormTabUsers::Procurar(const QString &texto)
{
    db::Cursor *u = Utilizadores();
    if (!u || !u->isOpen())
        return;
    db::LocateOptions opcoes;
    opcoes.caseInsensitive = true;
    opcoes.partialKey = true;
    if (u->locate({kNome}, {texto}, opcoes))
        SeleccionarLinhaActual();
    else
        BeepAviso();
}

bool TFormTabUsers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh_Users && event->type() == QEvent::KeyPress && !m_editando) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->key() == Qt::Key_Backspace && !m_procura.isEmpty()) {
            m_procura.chop(1);
            m_fimProcura.start();
            if (!m_procura.isEmpty())
                Procurar(m_procura);
            return true;
        }
        const QString texto = tecla->text();
        const bool imprimivel = !texto.isEmpty() && texto.at(0).isPrint() &&
                                !(tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (imprimivel) {
            m_procura += texto;
            m_fimProcura.start();
            Procurar(m_procura);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
