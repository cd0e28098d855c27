/*
 * Builds the login page and takes a login from the typed fields to an open session. Menu items,
 * tool-bar items and speed buttons carry a number and meet in one switch, while "&Continuar" and
 * the Enter key run the login handler. That handler checks the date, lets a LoginService check
 * name and key, records the session in ID, opens the common tables and only then updates the main
 * window and the lock boxes, since those later steps read what ID holds. The main window reaches
 * the page through PedidoDaJanela, and the page tests the globals DM, ID and Form1 for null before
 * it uses them.
 */
#include "core/login/frame_login.h"

#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/dialogs/campo_data.h"
#include "core/helpers/debug_trace.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/login/caixas_bloqueio.h"
#include "core/login/login_service.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/outlook_bar.h"
#include "platform/text/ini_file.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

TFrameLogin *FrameLogin = nullptr;

namespace
{

// The main window reads its view options from this same section, so both must name it alike.
const QString kSistema = QStringLiteral("Sistema e Interface");

} // namespace

TFrameLogin::TFrameLogin(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameLogin"));

    // Menu, tool bar and speed buttons: every item ends in SeleccionarOpcao.
    MenuLogin = new QMenuBar(this);
    MenuLogin->setObjectName(QStringLiteral("MenuLogin"));
    // Keeps the menu inside the page. On a platform with a system-wide menu bar it would otherwise
    // leave the layout and compete with the main window's own menu.
    MenuLogin->setNativeMenuBar(false);
    QMenu *programa = MenuLogin->addMenu(QStringLiteral("&Programa"));
    Item(programa, QStringLiteral("&Sair do programa"), 99);
    QMenu *ajuda = MenuLogin->addMenu(QStringLiteral("&Ajuda"));
    Item(ajuda, QStringLiteral("&Instruções do programa"), 91);
    Item(ajuda, QStringLiteral("Procurar Actualização"), 51);
    Item(ajuda, QStringLiteral("Suporte remoto on-line"), 93);
    QMenu *problemas = MenuLogin->addMenu(QStringLiteral("&Resolução de Problemas"));
    Item(problemas, QStringLiteral("VISUALIZAR - Repor opções por defeito"), 901);
    problemas->addSeparator();
    ItemTemaTremonvalde = Item(problemas, QStringLiteral("TEMAS - Tremonvalde (normal)"), 913);
    ItemTemaTremonvalde->setCheckable(true);
    // The tick starts from the theme in force; 13 is the number that tag 913 applies in
    // SeleccionarOpcao.
    ItemTemaTremonvalde->setChecked(ID && ID->TemaActivo == 13);
    Item(problemas, QStringLiteral("TEMAS - Desactivar Temas"), 999);

    ToolBarLogin = new QToolBar(this);
    ToolBarLogin->setObjectName(QStringLiteral("ToolBarLogin"));
    QAction *instrucoes = Item(ToolBarLogin, QStringLiteral("Instruções           F1"), 92);
    instrucoes->setShortcut(Qt::Key_F1);
    instrucoes->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QAction *sair = Item(ToolBarLogin, QStringLiteral("Sair do programa Ctrl+X         "), 99);
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    sair->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    SpeedButtonAjuda = SpeedButton(QStringLiteral("Ajuda"), 92);
    SpeedButtonAjuda->setObjectName(QStringLiteral("SpeedButtonAjuda"));
    SpeedButtonSair = SpeedButton(QStringLiteral("Sair"), 99);
    SpeedButtonSair->setObjectName(QStringLiteral("SpeedButtonSair"));

    // The three fields.
    PanelLogin = new QGroupBox(QStringLiteral("Inicio de Sessão"), this);
    PanelLogin->setObjectName(QStringLiteral("PanelLogin"));
    RzEditUserName = new QLineEdit(PanelLogin);
    RzEditUserName->setObjectName(QStringLiteral("RzEditUserName"));
    RzEditUserName->setMaxLength(20);
    RzEditPassword = new QLineEdit(PanelLogin);
    RzEditPassword->setObjectName(QStringLiteral("RzEditPassword"));
    RzEditPassword->setMaxLength(20);
    RzEditPassword->setEchoMode(QLineEdit::Password);
    // Upper case as typed.
    connect(RzEditPassword, &QLineEdit::textEdited, this, [this](const QString &texto) {
        const QString maiusculas = texto.toUpper();
        // setText does not emit textEdited, so this handler does not call itself. The cursor is
        // saved because setText moves it to the end, which would disturb typing in the middle of
        // the key.
        if (maiusculas != texto) {
            const int cursor = RzEditPassword->cursorPosition();
            // Upper case can be longer than what was typed: "ß" becomes "SS", so 20 characters may
            // turn into 21 and are cut back to the limit.
            RzEditPassword->setText(maiusculas.left(RzEditPassword->maxLength()));
            RzEditPassword->setCursorPosition(cursor);
        }
    });
    RzDateDataTrab = new CampoData(PanelLogin);
    RzDateDataTrab->setObjectName(QStringLiteral("RzDateDataTrab"));
    // Only a first value: the main window replaces it with the date in ID when it sends
    // PedidoFrame::DataTrabalho.
    RzDateDataTrab->setDate(QDate::currentDate());
    auto *hoje = new QToolButton(PanelLogin);
    hoje->setObjectName(QStringLiteral("ButtonHoje"));
    hoje->setText(QStringLiteral("Hoje"));
    connect(hoje, &QToolButton::clicked, this, [this] { RzDateDataTrab->setDate(QDate::currentDate()); });

    auto *campos = new QFormLayout(PanelLogin);
    // The buddy makes the letter after "&" jump to the field. QFormLayout sets one by itself only
    // for a text beside a single widget, and the date row is a layout of three.
    const auto rotulo = [&](const QString &texto, QWidget *campo) {
        auto *l = new QLabel(texto, PanelLogin);
        l->setBuddy(campo);
        return l;
    };
    campos->addRow(rotulo(QStringLiteral("&Nome do Utilizador"), RzEditUserName), RzEditUserName);
    campos->addRow(rotulo(QStringLiteral("&Palavra Chave"), RzEditPassword), RzEditPassword);
    auto *linhaData = new QHBoxLayout;
    linhaData->addWidget(RzDateDataTrab, 1);
    linhaData->addWidget(RzDateDataTrab->BotaoCalendario());
    linhaData->addWidget(hoje);
    campos->addRow(rotulo(QStringLiteral("&Data de Trabalho"), RzDateDataTrab), linhaData);

    ButtonLogin = new QPushButton(QStringLiteral("&Continuar"), this);
    ButtonLogin->setObjectName(QStringLiteral("ButtonLogin"));
    ButtonLogin->setDefault(true);
    ButtonLogin->setAutoDefault(true);
    connect(ButtonLogin, &QPushButton::clicked, this, &TFrameLogin::ButtonLoginClick);
    // Enter in any field logs in; in the date field, on a date that exists.
    for (QLineEdit *campo : {RzEditUserName, RzEditPassword})
        connect(campo, &QLineEdit::returnPressed, this, &TFrameLogin::ButtonLoginClick);
    connect(RzDateDataTrab, &CampoData::confirmado, this, &TFrameLogin::ButtonLoginClick);

    LabelDatabasesConnectedAtStart = new QLabel(QStringLiteral("DataBases connected at startup !"), this);
    LabelDatabasesConnectedAtStart->setObjectName(QStringLiteral("LabelDatabasesConnectedAtStart"));
    // Shown only when the main window sends PedidoFrame::BasesLigadas with a value other than 0.
    LabelDatabasesConnectedAtStart->setVisible(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(SpeedButtonAjuda);
    botoes->addStretch();
    botoes->addWidget(ButtonLogin);
    botoes->addWidget(SpeedButtonSair);

    // The stretches on the four sides keep the panel and its buttons together in the middle of the
    // page, at their own size, however large the window grows.
    auto *centro = new QVBoxLayout;
    centro->addStretch();
    centro->addWidget(PanelLogin);
    centro->addLayout(botoes);
    centro->addWidget(LabelDatabasesConnectedAtStart);
    centro->addStretch();
    auto *meio = new QHBoxLayout;
    meio->addStretch();
    meio->addLayout(centro);
    meio->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MenuLogin);
    layout->addWidget(ToolBarLogin);
    layout->addLayout(meio, 1);

    // Each call places its second widget right after its first, so the chain has to be built from
    // the name field onwards. The calendar and "Hoje" buttons are left out of this run, and Tab
    // goes from the date to "&Continuar".
    setTabOrder(RzEditUserName, RzEditPassword);
    setTabOrder(RzEditPassword, RzDateDataTrab);
    setTabOrder(RzDateDataTrab, ButtonLogin);

    // Comes last, when the widget pointers are set, so that code reaching the page through the
    // global does not meet a half-built one.
    m_instancia.Tomar(FrameLogin, this);
}

// The menu or tool bar owns the action. What a click runs is the tag captured by the connection;
// the copy in data() is only for reading, and changing it later would not change the item's
// effect. The action is returned so that the caller can add a shortcut or a tick.
QAction *TFrameLogin::Item(QWidget *menu, const QString &texto, int tag)
{
    auto *item = new QAction(texto, menu);
    item->setData(tag);
    menu->addAction(item);
    connect(item, &QAction::triggered, this, [this, tag] { SeleccionarOpcao(tag); });
    return item;
}

// Works as Item does, for a button: the click uses the captured tag and not the "Tag" property.
// The caller still has to place the button in a layout.
QToolButton *TFrameLogin::SpeedButton(const QString &texto, int tag)
{
    auto *b = new QToolButton(this);
    b->setText(texto);
    b->setProperty("Tag", tag);
    connect(b, &QToolButton::clicked, this, [this, tag] { SeleccionarOpcao(tag); });
    return b;
}

void TFrameLogin::MensagemInicioSessao(const QString &texto)
{
    ui::MessageRequest pedido;
    pedido.owner = window();
    pedido.text = texto;
    pedido.type = ui::MessageType::Error;
    pedido.buttons = ui::Button::Ok;
    pedido.caption = QString::fromUtf8(kCaptionInicioSessao);
    pedido.system = true;
    ui::interaction().message(pedido);
}

// Every refusal returns before the session is recorded, so a failed attempt leaves an open
// session, the status bar and the current page as they were.
void TFrameLogin::ButtonLoginClick()
{
    if (!DM || !ID)
        return;
    // Tested before the database is touched, because the date goes into ID further down without
    // another check.
    if (!RzDateDataTrab->date().isValid()) {
        MensagemInicioSessao(QStringLiteral("A data de trabalho não é válida: escreva o dia, o mês e o ano "
                                            "(por exemplo 31/01/2026)."));
        RzDateDataTrab->setFocus();
        return;
    }

    // Lives for this one attempt and works on the data module's own connections and users cursor.
    // Its sessao() means something only after check has returned Ok.
    LoginService servico(DM->DatabaseComum, DM->DatabaseFirma, DM->tbUsers);
    ResultadoLogin resultado;
    try {
        resultado = servico.check(RzEditUserName->text(), RzEditPassword->text());
    } catch (const std::exception &e) {
        // A connection refused by an exclusive lock comes back as AcessoRestrito; other failures
        // arrive here. A db::Error brings its own text, while the rest have only what().
        const auto *erro = dynamic_cast<const db::Error *>(&e);
        MensagemInicioSessao(erro ? erro->message() : QString::fromUtf8(e.what()));
        return;
    }

    switch (resultado) {
    // The focus is not moved, as nothing typed was wrong and the same entry can simply be sent
    // again. The next two cases put it on the field to correct.
    case ResultadoLogin::AcessoRestrito:
        Mensagem(TextoAcessoRestrito(), ui::MessageType::Warning, ui::Button::Ok,
                 QString::fromUtf8(kCaptionAcessoRestrito));
        return;
    case ResultadoLogin::SemUtilizador:
        MensagemInicioSessao(QString::fromUtf8(kTextoSemUtilizador));
        RzEditUserName->setFocus();
        DebugTrace(QString());
        return;
    case ResultadoLogin::ChaveErrada:
        MensagemInicioSessao(QString::fromUtf8(kTextoChaveErrada));
        RzEditPassword->setFocus();
        DebugTrace(QString());
        return;
    case ResultadoLogin::Ok:
        break;
    }

    // Another user's login ends the session that was open, as "Mudar de
    // utilizador" does, whichever road led back to this page (the working
    // date's road keeps the session): nothing the previous user opened
    // stays open for the next.
    if (Form1 && SessaoIniciada(*ID) && ID->NumeroUtilizador != servico.sessao().NumeroUtilizador)
        Form1->TerminarSessao();
    // Until this line ID still describes the old user, which the comparison above needs: with user
    // 2 in ID, a login of user 3 ends the session first and one of user 2 keeps it.
    RegistarSessao(*ID, servico.sessao());
    {
        // "&Continuar" cannot be pressed again while the common files open
        // (and, on an older file, are upgraded). A failed upgrade has been
        // reported there; the login goes on.
        DesactivacaoTemporaria continuar(ButtonLogin);
        // -1 means no company, the same value the main window holds when none is stored.
        OpenComunTables(Form1 ? Form1->FirmaActual : -1);
    }

    // Replaces the date alone and keeps the time of day already in ID.
    ID->DataTrabalho = QDateTime(RzDateDataTrab->date(), ID->DataTrabalho.time());
    if (Form1) {
        Form1->SpStatusUser->setText(LegendaUtilizador(ID->NumeroUtilizador, ID->Posto, ID->Supervisor));
        Form1->SpStatusUser->setToolTip(DicaUtilizador(ID->NomeUtilizador, ID->Posto, ID->NomeComputador));
        Form1->SpStatusData->setText(RzDateDataTrab->text());
        Form1->SpStatusOutlookBar->setVisible(true);

        BloqueioDesenho bloqueio(Form1);
        // FormCreate leaves -1, so no page was open before. PaginaGuardada is set before the
        // option runs, so that it already names a page by then.
        if (Form1->PaginaGuardada == -1) {
            Form1->MAIN_Notebook->setCurrentIndex(0);
            Form1->MAIN_Outlook->SetGroupIndex(0);
            Form1->PaginaGuardada = TForm1::TAB_FIRMAS;
            Form1->ExecutarOpcao(10);
        } else {
            Form1->MostrarPagina(Form1->PaginaGuardada);
            // The companies page goes without tool bar and side bar. On the other pages both
            // return, though MostrarMenuLateral still respects a side bar the user has hidden.
            if (Form1->PaginaGuardada != TForm1::TAB_FIRMAS) {
                Form1->MAIN_TOOLBAR->setVisible(true);
                Form1->MostrarMenuLateral();
            }
        }
    }

    // Runs for ordinary users too: the false passed for them switches off the boxes a supervisor
    // had enabled before.
    ActivarCaixasBloqueio(ID->Supervisor);

    // The flag belongs to the page and not to the user: once one supervisor has been reminded,
    // another without a key is not.
    if (servico.sessao().Supervisor && servico.sessao().ChaveVazia && !m_supervisorSemChaveLembrado) {
        m_supervisorSemChaveLembrado = true;
        Mensagem(TextoSupervisorSemChave(servico.sessao().NomeUtilizador), ui::MessageType::Warning, ui::Button::Ok,
                 QString::fromUtf8(kCaptionSupervisorSemChave));
    }
}

void TFrameLogin::AbrirTopicoAjuda(const QString &topico)
{
    ::AbrirTopicoAjuda(topico, window());
}

void TFrameLogin::RepararVisualizacao()
{
    if (!ID)
        return;
    // Set before AplicarOpcoesVisualizar is called, because that method compares ID with what is
    // on screen and acts only on the differences.
    ID->MostrarMenuLateral = true;
    ID->MostrarAbas = true;
    ID->MostrarBarraFerramentas = true;
    if (FicheiroConfiguracao) {
        // The write stands before "&& gravado", so the remaining keys are still tried after one
        // fails, and a single message covers them all.
        bool gravado = true;
        for (const char *chave :
             {"Mostrar menu lateral.........", "Mostrar barra de ferramentas.", "Mostrar abas nas janelas....."})
            gravado = FicheiroConfiguracao->writeBool(kSistema, QString::fromUtf8(chave), true) && gravado;
        if (!gravado)
            Mensagem(QStringLiteral("Não foi possível gravar a opção no ficheiro de configuração."),
                     ui::MessageType::Error, ui::Button::Ok);
    }
    if (Form1) {
        // Applying the options may show the side bar, which the login page does not have. Both
        // bars are therefore hidden again afterwards, and the next login brings them back.
        Form1->AplicarOpcoesVisualizar();
        Form1->OcultarMenuLateral();
        Form1->MAIN_TOOLBAR->setVisible(false);
    }
}

void TFrameLogin::SeleccionarOpcao(int tag)
{
    switch (tag) {
    case 51:
        if (Form1)
            Form1->MenuAjuda(51);
        break;
    case 91:
        AbrirTopicoAjuda(QStringLiteral("Apresentacao"));
        break;
    case 92:
        AbrirTopicoAjuda(QStringLiteral("Entrar_no_programa"));
        break;
    case 93:
        // The help menu's remote-support item shows the same dialog.
        if (Form1)
            Form1->MenuAjuda(52);
        break;
    case 99:
        // Closing the main window runs its closeEvent, which stores the last company and year.
        // Without one, the window that holds this page is closed instead.
        if (Form1)
            Form1->close();
        else
            window()->close();
        break;
    case 901:
        RepararVisualizacao();
        break;
    case 913:
    case 999:
        if (Form1)
            Form1->AplicarTema(tag == 913 ? 13 : 99);
        // Qt flips a checkable item on each click, so choosing the theme already in force would
        // remove its tick. Setting it from the tag corrects that, and 999 clears it.
        ItemTemaTremonvalde->setChecked(tag == 913);
        break;
    default:
        break;
    }
}

// Returns true for a request it knows, even when ID is null and nothing could be done, and false
// for the rest. Only BasesLigadas uses valor.
bool TFrameLogin::PedidoDaJanela(PedidoFrame pedido, int valor)
{
    switch (pedido) {
    case PedidoFrame::FocoDataTrabalho:
        RzDateDataTrab->setFocus();
        return true;
    case PedidoFrame::NovoUtilizador:
        // Name and key are emptied so that nothing of the previous user remains; the working date
        // stays.
        RzEditUserName->clear();
        RzEditPassword->clear();
        RzEditUserName->setFocus();
        return true;
    case PedidoFrame::DataTrabalho:
        if (ID)
            RzDateDataTrab->setDate(ID->DataTrabalho.date());
        return true;
    case PedidoFrame::BasesLigadas:
        LabelDatabasesConnectedAtStart->setVisible(valor != 0);
        return true;
    default:
        return false;
    }
}
