// The dispatcher: every numbered menu item, tool-bar button, side-bar
// group and status-bar item ends here with its Tag.
#include "core/database/table_error_handlers.h"
#include "core/database/tdm.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/login/caixas_bloqueio.h"
#include "core/login/login_service.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/text/ini_file.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <exception>
#include <memory>

namespace
{

// Turns a numeric tag into an action of the main window. ExecutarOpcao checks the session, looks
// the tag up in TabelaOpcoes and calls the handler found there, which switches pages, sends
// requests to a page's frame through PedirAoFrame, or runs a registered dialog by its class name.
// The handlers share m_tagEmCurso, which names the running option in the "not available" notice,
// and PaginaGuardada, the page to come back to. Side-bar handlers read the chosen item of a radio
// group and clear the ticks of other groups, so the order of reading and clearing matters.
const QString kSistema = QStringLiteral("Sistema e Interface");

// The report dialogs of the "&Mapas" menu, Tags 5001 to 5014.
const QStringList kDialogosMapas = {
    QStringLiteral("TFormMapaBalancetes"), QStringLiteral("TFormMapaExtractos"),
    QStringLiteral("TFormMapaDiarios"),    QStringLiteral("TFormMapaIvaMes"),
    QStringLiteral("TFormMapaBalCon"),     QStringLiteral("TFormMapaFluxos"),
    QStringLiteral("TFormMapaDemFun"),     QStringLiteral("TFormMapaDemNat"),
    QStringLiteral("TFormMapaExploracao"), QStringLiteral("TFormMapaIvaAno"),
    QStringLiteral("TFormMapaBalA04"),     QStringLiteral("TFormMapaDemA03"),
    QStringLiteral("TFormMapaDemI05"),     QStringLiteral("TFormMapaRecapitulativo"),
};

// The exchange dialogs, Tags 9801 to 9807.
const QStringList kDialogosExportarImportar = {
    QStringLiteral("TFormExportarSaft"),  QStringLiteral("TFormImportarLomvara"), QStringLiteral("TFormExportarDefir"),
    QStringLiteral("TFormExportarATD"),   QStringLiteral("TFormExportarMov"),     QStringLiteral("TFormImportarMov"),
    QStringLiteral("TFormImportarMovKV"),
};

// Calculators of the usual desktops, in order of preference.
const QStringList kCalculadoras = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                   QStringLiteral("mate-calc"),        QStringLiteral("galculator"),
                                   QStringLiteral("qalculate-gtk"),    QStringLiteral("qalculate-qt"),
                                   QStringLiteral("speedcrunch"),      QStringLiteral("xcalc")};

} // namespace

// Maps inclusive tag ranges to handlers. The ranges do not overlap, so the order of the rows has
// no effect on the result; a new row that overlapped an old one would be decided by position,
// since the first match wins. Tags in the gaps, such as 90 or 93, reach OpcaoNaoDisponivel. The
// table is built on the first call and handed out by reference.
const std::vector<TForm1::EntradaOpcao> &TForm1::TabelaOpcoes()
{
    static const std::vector<EntradaOpcao> tabela = {
        {10, 10, &TForm1::OpcaoFirmas},           {11, 13, &TForm1::OpcaoPlanos},
        {41, 42, &TForm1::OpcaoLancamentos},      {51, 54, &TForm1::OpcaoFimDeAno},
        {61, 61, &TForm1::OpcaoBancos},           {85, 85, &TForm1::OpcaoSupervisor},
        {86, 87, &TForm1::OpcaoDialogo},          {88, 88, &TForm1::OpcaoModelos},
        {89, 89, &TForm1::OpcaoDevelop},          {91, 91, &TForm1::OpcaoCopias},
        {92, 92, &TForm1::OpcaoAparte},           {97, 97, &TForm1::OpcaoAparte},
        {98, 98, &TForm1::OpcaoCalculadora},      {99, 99, &TForm1::OpcaoSair},
        {111, 113, &TForm1::OpcaoGrupoPrincipal}, {121, 123, &TForm1::OpcaoGrupoTabelas},
        {131, 133, &TForm1::OpcaoGrupoMapas},     {141, 144, &TForm1::OpcaoGrupoUtil},
        {194, 194, &TForm1::OpcaoMenuLateral},    {197, 197, &TForm1::OpcaoEcraInteiro},
        {198, 199, &TForm1::OpcaoLogin},          {941, 943, &TForm1::OpcaoVisualizar},
        {1000, 1015, &TForm1::OpcaoPeriodo},      {2000, 2099, &TForm1::OpcaoTabelas},
        {5001, 5014, &TForm1::OpcaoMapas},        {9801, 9807, &TForm1::OpcaoExportarImportar},
    };
    return tabela;
}

// The tag travels in the action's data. An action without numeric data gives 0, which no table row
// covers, so it ends in OpcaoNaoDisponivel once a session is open.
void TForm1::SeleccionarOpcaoClick(QAction *item)
{
    ExecutarOpcao(item->data().toInt());
}

// Closing the program (99) and switching the window size (197) work before login. Tag 198 and 199
// are not in this list, so even the login options need an open session when they come through
// ExecutarOpcao.
bool TForm1::OpcaoSemSessao(int tag)
{
    return tag == 99 || tag == 197;
}

// ID is tested first because it may be null, and SessaoIniciada takes the object itself.
bool TForm1::SessaoAberta() const
{
    return ID && SessaoIniciada(*ID);
}

// Answers an option chosen without a session: it searches the side bar for groups carrying this
// tag, unticks them and beeps. Tags that belong to no group, such as menu items, only get the
// beep.
void TForm1::RecusarSemSessao(int tag)
{
    // A side-bar item chosen meanwhile does not stay ticked.
    for (TRadioGroup *grupo : MAIN_Notebook->findChildren<TRadioGroup *>())
        if (grupo->Tag() == tag)
            grupo->SetItemIndex(-1);
    ui::interaction().play(ui::Sound::BeepDefault);
}

// Called by OpcaoLogin for tag 198. Windows are closed while the session still exists, and only
// then is the session ended and the status bar emptied.
void TForm1::TerminarSessao()
{
    // What the old session opened closes before anybody else can use it.
    QList<QPointer<QWidget>> janelas;
    // The windows are gathered first and closed afterwards, because closing one can destroy
    // others. The QPointer entries become null in that case and the second loop skips them.
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        // The main window stays open, as it has to show the login page next. Hidden windows,
        // popups and tooltips are left alone too.
        const Qt::WindowType tipo = janela->windowType();
        if (janela != this && janela->isVisible() && tipo != Qt::Popup && tipo != Qt::ToolTip)
            janelas << janela;
    }
    for (const QPointer<QWidget> &janela : janelas)
        if (janela)
            janela->close();
    // The leading :: picks the free function; without it the name would resolve to this method.
    if (ID)
        ::TerminarSessao(*ID);
    ActivarCaixasBloqueio(false);
    SpStatusUser->setText(QString());
    SpStatusUser->setToolTip(QStringLiteral("Utilizador e Posto de Trabalho"));
    SpStatusOutlookBar->setVisible(false);
}

// Single entry point for tags, also used by handlers to start another option. OpcaoGrupoUtil, for
// instance, calls it with 199 while 142 is running, so calls can nest and the nested one passes
// the session check again.
void TForm1::ExecutarOpcao(int tag)
{
    if (!SessaoAberta() && !OpcaoSemSessao(tag)) {
        RecusarSemSessao(tag);
        return;
    }
    // The previous tag is kept so that a nested call gives it back: with 199 started from 142,
    // m_tagEmCurso goes 142, 199, 142. A notice shown later by the outer option then still names
    // the right tag.
    const int anterior = m_tagEmCurso;
    m_tagEmCurso = tag;
    try {
        // Starts as the fallback, so a tag without a row needs no separate test after the loop.
        Accao accao = &TForm1::OpcaoNaoDisponivel;
        for (const EntradaOpcao &e : TabelaOpcoes())
            if (tag >= e.de && tag <= e.ate) {
                accao = e.accao;
                break;
            }
        (this->*accao)(tag);
    } catch (const std::exception &e) {
        // The window is where a failure of an option becomes a message;
        // the option's tag is put back all the same.
        MostrarErro(e);
    }
    m_tagEmCurso = anterior;
}

void TForm1::OpcaoNaoDisponivel(int tag)
{
    AvisarOpcaoNaoDisponivel(this, tag);
}

// Runs a registered dialog over the current page, leaving page and side bar as they are. Returns
// false when the class is not registered, after the notice, or when AntesDeAbrirDialogo refuses,
// in which case nothing is said here. The registration test comes first, so that
// AntesDeAbrirDialogo is not run for a dialog that cannot open.
bool TForm1::AbrirDialogo(const QString &classe)
{
    if (!OpcaoRegistada(classe)) {
        OpcaoNaoDisponivel(m_tagEmCurso);
        return false;
    }
    if (!AntesDeAbrirDialogo())
        return false;
    ExecutarOpcaoRegistada(classe);
    return true;
}

// Runs a dialog with the work area emptied and the side bar hidden, then puts both back. The
// registration test must precede the page change, otherwise an unavailable option would leave the
// user on the blank page.
void TForm1::Aparte(const QString &classe)
{
    if (!OpcaoRegistada(classe)) {
        OpcaoNaoDisponivel(m_tagEmCurso);
        return;
    }
    // Has to be read before TAB_CLEAN is shown, or the blank page itself would be remembered.
    PaginaGuardada = PaginaActiva();
    MostrarPagina(TAB_CLEAN);
    OcultarMenuLateral();
    ExecutarOpcaoRegistada(classe);
    MostrarMenuLateral();
    MostrarPagina(PaginaGuardada);
}

// Like Aparte up to the dialog, but afterwards goes to the firm selection instead of the earlier
// page. The side bar stays hidden, and PaginaGuardada keeps the page that was in front for whoever
// reads it later. OpcaoFimDeAno uses it for the year-end dialogs.
void TForm1::AparteSemRetorno(const QString &classe)
{
    if (!OpcaoRegistada(classe)) {
        OpcaoNaoDisponivel(m_tagEmCurso);
        return;
    }
    PaginaGuardada = PaginaActiva();
    MostrarPagina(TAB_CLEAN);
    OcultarMenuLateral();
    ExecutarOpcaoRegistada(classe);
    VoltarAsFirmas();
}

void TForm1::VoltarAsFirmas()
{
    // The guard lives until the method returns, so the whole change of page happens within its
    // scope.
    BloqueioDesenho bloqueio(this);
    MAIN_TOOLBAR->setVisible(false);
    MostrarPagina(TAB_FIRMAS);
    PedirAoFrame(TAB_FIRMAS, PedidoFrame::Aba, 1);
    PedirAoFrame(TAB_FIRMAS, PedidoFrame::FocoPrincipal);
    RzRadioGroupPrincipal4->SetItemIndex(-1);
}

void TForm1::OpcaoFirmas(int)
{
    BloqueioDesenho bloqueio(this);
    PaginaGuardada = PaginaActiva();
    MAIN_TOOLBAR->setVisible(false);
    OcultarMenuLateral();
    MostrarPagina(TAB_FIRMAS);
    PedirAoFrame(TAB_FIRMAS, PedidoFrame::Aba, 1);
    // Item 1 of the group moves the focus to the years instead of the main control. The item must
    // be read before the next line clears it; after that the test would fail every time.
    PedirAoFrame(TAB_FIRMAS,
                 RzRadioGroupPrincipal4->ItemIndex() == 1 ? PedidoFrame::FocoAnos : PedidoFrame::FocoPrincipal);
    RzRadioGroupPrincipal4->SetItemIndex(-1);
}

// Tags 11 to 13 become tabs 1 to 3 and items 0 to 2. Tag 12, for example, asks for tab 2 and ticks
// item 1, the same pairing OpcaoGrupoPrincipal uses for tag 112.
void TForm1::OpcaoPlanos(int tag)
{
    MostrarPagina(TAB_PLANOS);
    PedirAoFrame(TAB_PLANOS, PedidoFrame::Aba, tag - 10);
    MAIN_Outlook->SetGroupIndex(0);
    MAIN_Notebook->setCurrentIndex(0);
    RzRadioGroupPrincipal2->SetItemIndex(tag - 11);
}

void TForm1::OpcaoLancamentos(int tag)
{
    // Must be taken before MostrarPagina, after which the answer would be true in every case.
    const bool jaMostrada = PaginaActiva() == TAB_LANCAMENTOS;
    MAIN_Outlook->SetGroupIndex(0);
    MostrarPagina(TAB_LANCAMENTOS);
    // On the page it shows already, the option shows what others posted
    // meanwhile, as coming back to the page does (F5), and leaves the
    // line being typed as it is.
    if (jaMostrada && DM)
        DM->LerDiarioSeOutrosEscreveram();
    // Tag 41 is tab 1 with item 0, tag 42 is tab 2 with item 3. Items 0 and 3 lead to the same
    // tabs in OpcaoGrupoPrincipal, so the two places have to change together.
    if (tag == 41) {
        PedirAoFrame(TAB_LANCAMENTOS, PedidoFrame::Aba, 1);
        PedirAoFrame(TAB_LANCAMENTOS, PedidoFrame::FocoDia);
        RzRadioGroupPrincipal1->SetItemIndex(0);
    } else {
        PedirAoFrame(TAB_LANCAMENTOS, PedidoFrame::Aba, 2);
        RzRadioGroupPrincipal1->SetItemIndex(3);
    }
    RzRadioGroupPrincipal2->SetItemIndex(-1);
    RzRadioGroupPrincipal3->SetItemIndex(-1);
    RzRadioGroupPrincipal4->SetItemIndex(-1);
}

// Whether next year's file exists decides two of the four options: 51 opens the new year and needs
// the file to be absent, 54 carries the balances over and needs it to be present. In the wrong
// state AvisoAnoExistente explains why. Tags 52 and 53 do not look at the file.
void TForm1::OpcaoFimDeAno(int tag)
{
    const QString relativo = FicheiroAnoSeguinte();
    // The name is resolved against the program folder, so the test does not depend on the current
    // directory when ID is set.
    const QString caminho = ID ? QDir(ID->PastaPrograma).filePath(relativo) : relativo;
    const bool existe = QFileInfo::exists(caminho);
    switch (tag) {
    case 51:
        if (existe)
            AvisoAnoExistente(true);
        else
            AparteSemRetorno(QStringLiteral("TFormFimDeAnoNovo"));
        break;
    case 52:
        AparteSemRetorno(QStringLiteral("TFormFimDeAnoTransferencias811"));
        break;
    case 53:
        AparteSemRetorno(QStringLiteral("TFormFimDeAnoTransferencias818"));
        break;
    default:
        if (existe)
            AparteSemRetorno(QStringLiteral("TFormFimDeAnoSaldos"));
        else
            AvisoAnoExistente(false);
        break;
    }
}

// Explains why a year-end option cannot run: true means next year is already open, false that it
// has yet to be opened. The lines are rich text, so their tags must stay balanced across the
// calls.
void TForm1::AvisoAnoExistente(bool existente)
{
    // Declared outside the if so that a form created here lives until Mostrar has returned. The
    // shared FormAvisoRed is preferred and is not owned here; only the local one is deleted on
    // leaving, which also detaches it from its Qt parent.
    std::unique_ptr<TFormAvisoRed> local;
    TFormAvisoRed *aviso = FormAvisoRed;
    if (!aviso) {
        local = std::make_unique<TFormAvisoRed>(this);
        aviso = local.get();
    }
    const QString ano = QString::number(AnoActual + 1);
    // The shared form may still hold the text of an earlier notice, so title and memo are emptied
    // before anything is added.
    aviso->LabelTitle3->setText(QString());
    aviso->LimparMemo();
    if (existente) {
        aviso->LabelTitle2->setText(QStringLiteral("ANO JÁ EXISTENTE"));
        aviso->AdicionarLinha(QStringLiteral("<b>O ano ") + ano + QStringLiteral(" desta firma já está aberto</b>."));
        aviso->AdicionarLinha(
            QStringLiteral("<br><br>Se desejar voltar a abrir o ano, primeiro tem de o apagar completamente na oção "
                           "própria."));
        aviso->AdicionarLinha(QStringLiteral("<br><br>Para apagar o ano seleccione a <i>aba</i> <b>Manutenção</b> na "
                                             "<i>Selecção de firmas</i>."));
    } else {
        aviso->LabelTitle2->setText(QStringLiteral("ANO NÃO EXISTENTE"));
        aviso->AdicionarLinha(QStringLiteral("<b>O ano de ") + ano +
                              QStringLiteral(" desta firma ainda não foi aberto</b>."));
        aviso->AdicionarLinha(QStringLiteral("<br><br>Para transferir os saldos para o ano seguinte é necessário fazer "
                                             "a <i><b>Abertura do novo ano</b></i> primeiro."));
        aviso->AdicionarLinha(QStringLiteral("<br><br>Para abrir o próximo ano seleccione <b>Fim de ano » Abertura do "
                                             "novo ano</b> no menu principal."));
    }
    aviso->Mostrar();
}

void TForm1::OpcaoBancos(int)
{
    MAIN_Outlook->SetGroupIndex(4);
    MostrarPagina(TAB_BANCOS);
    PedirAoFrame(TAB_BANCOS, PedidoFrame::Aba, 1);
    PedirAoFrame(TAB_BANCOS, PedidoFrame::FocoPrincipal);
}

void TForm1::OpcaoSupervisor(int)
{
    // A missing ID counts as not being Supervisor, so the refusal is also the answer when there is
    // no user data.
    if (ID && ID->Supervisor)
        AbrirDialogo(QStringLiteral("TFormImportarFirmas"));
    else
        Mensagem(QStringLiteral("Esta opção está reservada ao Supervisor"), ui::MessageType::Error, ui::Button::Ok,
                 QStringLiteral("Acesso recusado"));
}

void TForm1::OpcaoDialogo(int tag)
{
    AbrirDialogo(tag == 86 ? QStringLiteral("TFormManutencaoConversaoDeContas") : QStringLiteral("TFormMapaTeste"));
}

void TForm1::OpcaoModelos(int)
{
    MostrarPagina(TAB_MODELOS);
}

void TForm1::OpcaoDevelop(int)
{
    // The developer window exists only in developer mode.
    ExecutarOpcaoRegistada(QStringLiteral("TFormDevelop"));
}

// Same steps as Aparte, except that the side bar stays in view. The side-bar item for the same
// dialog, in OpcaoGrupoUtil, uses AbrirDialogo instead and leaves the page in place.
void TForm1::OpcaoCopias(int)
{
    const QString classe = QStringLiteral("TfmBackupsTBX");
    if (!OpcaoRegistada(classe)) {
        OpcaoNaoDisponivel(m_tagEmCurso);
        return;
    }
    PaginaGuardada = PaginaActiva();
    MostrarPagina(TAB_CLEAN);
    ExecutarOpcaoRegistada(classe);
    MostrarPagina(PaginaGuardada);
}

void TForm1::OpcaoAparte(int tag)
{
    Aparte(tag == 92 ? QStringLiteral("TFormIndexar") : QStringLiteral("TFormTabUsers"));
}

// Goes through kCalculadoras in order and starts the first program found. If that one fails to
// start, the error is shown and the search ends; later names are tried only when earlier ones are
// not installed.
void TForm1::OpcaoCalculadora(int)
{
    LigacoesExternas &desktop = ligacoesExternas();
    for (const QString &nome : kCalculadoras) {
        const QString programa = desktop.ProcurarPrograma(nome);
        if (programa.isEmpty())
            continue;
        if (!desktop.IniciarPrograma(programa, {}))
            Mensagem(QStringLiteral("Não foi possível abrir a calculadora (%1).").arg(programa), ui::MessageType::Error,
                     ui::Button::Ok);
        return;
    }
    Mensagem(QStringLiteral("Não há nenhuma calculadora instalada neste computador."), ui::MessageType::Information,
             ui::Button::Ok);
}

void TForm1::OpcaoSair(int)
{
    // Goes through the normal close event, so the window's close handling still applies and can
    // refuse.
    close();
}

// Carries out the item ticked in one of the main side-bar groups, tag 111, 112 or 113 naming the
// group. The other groups are then cleared, so that a tick remains only in the group just used.
void TForm1::OpcaoGrupoPrincipal(int tag)
{
    switch (tag) {
    case 111:
        switch (RzRadioGroupPrincipal1->ItemIndex()) {
        case 0:
            MostrarPagina(TAB_LANCAMENTOS);
            PedirAoFrame(TAB_LANCAMENTOS, PedidoFrame::Aba, 1);
            PedirAoFrame(TAB_LANCAMENTOS, PedidoFrame::FocoPrincipal);
            break;
        case 1:
            MostrarPagina(TAB_LANCAMENTOS);
            PedirAoFrame(TAB_LANCAMENTOS, PedidoFrame::Aba, 1);
            PedirAoFrame(TAB_LANCAMENTOS, PedidoFrame::ProcurarErros);
            break;
        case 2: {
            MAIN_Outlook->setFocus();
            AbrirTopicoAjuda(QStringLiteral("Apresentacao"));
            // The item stays ticked a moment, then clears itself.
            QPointer<TRadioGroup> grupo(RzRadioGroupPrincipal1);
            // Passing this as context drops the timer if the window is destroyed first. The
            // QPointer covers the group itself disappearing within the second.
            QTimer::singleShot(1000, this, [grupo] {
                if (grupo)
                    grupo->SetItemIndex(-1);
            });
            break;
        }
        case 3:
            MostrarPagina(TAB_LANCAMENTOS);
            PedirAoFrame(TAB_LANCAMENTOS, PedidoFrame::Aba, 2);
            break;
        default:
            break;
        }
        RzRadioGroupPrincipal2->SetItemIndex(-1);
        RzRadioGroupPrincipal3->SetItemIndex(-1);
        RzRadioGroupPrincipal4->SetItemIndex(-1);
        break;
    case 112:
        MostrarPagina(TAB_PLANOS);
        // Items count from 0 and tabs from 1, so item 2 opens tab 3. Tag 113 does the same below.
        PedirAoFrame(TAB_PLANOS, PedidoFrame::Aba, RzRadioGroupPrincipal2->ItemIndex() + 1);
        RzRadioGroupPrincipal1->SetItemIndex(-1);
        RzRadioGroupPrincipal3->SetItemIndex(-1);
        RzRadioGroupPrincipal4->SetItemIndex(-1);
        break;
    default:
        MostrarPagina(TAB_TABELAS);
        PedirAoFrame(TAB_TABELAS, PedidoFrame::Aba, RzRadioGroupPrincipal3->ItemIndex() + 1);
        RzRadioGroupPrincipal1->SetItemIndex(-1);
        RzRadioGroupPrincipal2->SetItemIndex(-1);
        RzRadioGroupPrincipal4->SetItemIndex(-1);
        break;
    }
}

void TForm1::OpcaoGrupoTabelas(int tag)
{
    MostrarPagina(TAB_TABELAS);
    switch (tag) {
    case 121:
        PedirAoFrame(TAB_TABELAS, PedidoFrame::Aba, RzRadioGroupTabelas1->ItemIndex() + 1);
        RzRadioGroupTabelas2->SetItemIndex(-1);
        RzRadioGroupTabelas3->SetItemIndex(-1);
        break;
    case 122: {
        const int item = RzRadioGroupTabelas2->ItemIndex();
        // Items 0 to 2 open tabs 4 to 6, following the three tabs of the first group. Items 3 and
        // 4 share tab 7 and differ in the inner page: item 4 asks for tab 7, then page 1.
        if (item >= 0 && item <= 2) {
            PedirAoFrame(TAB_TABELAS, PedidoFrame::Aba, item + 4);
        } else if (item == 3 || item == 4) {
            PedirAoFrame(TAB_TABELAS, PedidoFrame::Aba, 7);
            PedirAoFrame(TAB_TABELAS, PedidoFrame::PaginaDemonstracoes, item - 3);
        }
        RzRadioGroupTabelas1->SetItemIndex(-1);
        RzRadioGroupTabelas3->SetItemIndex(-1);
        break;
    }
    default:
        // All items of the third group live on tab 8; the item number selects the inner page,
        // which is requested before the tab is brought up.
        PedirAoFrame(TAB_TABELAS, PedidoFrame::PaginaIes, RzRadioGroupTabelas3->ItemIndex());
        PedirAoFrame(TAB_TABELAS, PedidoFrame::Aba, 8);
        RzRadioGroupTabelas1->SetItemIndex(-1);
        RzRadioGroupTabelas2->SetItemIndex(-1);
        break;
    }
}

void TForm1::OpcaoGrupoMapas(int tag)
{
    // The three groups cut kDialogosMapas into runs of 3, 6 and 5 names, in list order. Tag 132
    // with item 2 therefore opens entry 5, TFormMapaFluxos, the same dialog as menu Tag 5006.
    // Reordering the list changes both routes, and a name added at its end needs adding here as
    // well.
    static const QStringList gerais = {kDialogosMapas.at(0), kDialogosMapas.at(1), kDialogosMapas.at(2)};
    static const QStringList principais = {kDialogosMapas.at(3), kDialogosMapas.at(4), kDialogosMapas.at(5),
                                           kDialogosMapas.at(6), kDialogosMapas.at(7), kDialogosMapas.at(8)};
    static const QStringList anuais = {kDialogosMapas.at(9), kDialogosMapas.at(10), kDialogosMapas.at(11),
                                       kDialogosMapas.at(12), kDialogosMapas.at(13)};
    TRadioGroup *grupo = tag == 131 ? RadioGroupMapas1 : tag == 132 ? RadioGroupMapas2 : RadioGroupMapas3;
    const QStringList &dialogos = tag == 131 ? gerais : tag == 132 ? principais : anuais;
    MAIN_PAGE->setFocus();
    const int item = grupo->ItemIndex();
    // An item of -1, meaning nothing ticked, opens no dialog.
    if (item >= 0 && item < dialogos.size())
        AbrirDialogo(dialogos.at(item));
    grupo->SetItemIndex(-1);
}

// Serves the four utility groups. Their items are commands rather than places, so the group used
// is unticked at the end.
void TForm1::OpcaoGrupoUtil(int tag)
{
    switch (tag) {
    case 141:
        MAIN_PAGE->setFocus();
        switch (RadioGroupUtil1->ItemIndex()) {
        case 0:
            AbrirDialogo(QStringLiteral("TfmBackupsTBX"));
            break;
        case 1:
            // Differs from Tag 92, which goes through Aparte: the side bar is hidden here too, but
            // the page in front stays. The registration test keeps the side bar untouched when the
            // dialog is not available.
            if (OpcaoRegistada(QStringLiteral("TFormIndexar"))) {
                OcultarMenuLateral();
                ExecutarOpcaoRegistada(QStringLiteral("TFormIndexar"));
                MostrarMenuLateral();
            } else {
                OpcaoNaoDisponivel(tag);
            }
            break;
        case 2:
            MAIN_Outlook->SetGroupIndex(0);
            MostrarPagina(TAB_LANCAMENTOS);
            RzRadioGroupPrincipal2->SetItemIndex(-1);
            RzRadioGroupPrincipal3->SetItemIndex(-1);
            RzRadioGroupPrincipal4->SetItemIndex(-1);
            // Item 1 is the one OpcaoGrupoPrincipal answers with the search for errors.
            RzRadioGroupPrincipal1->SetItemIndex(1);
            break;
        default:
            break;
        }
        RadioGroupUtil1->SetItemIndex(-1);
        break;
    case 142:
        switch (RadioGroupUtil2->ItemIndex()) {
        case 0:
            // Goes back through the dispatcher instead of calling OpcaoLogin, so m_tagEmCurso is
            // 199 while the login option runs and 142 again afterwards.
            ExecutarOpcao(199);
            break;
        case 1:
            ExecutarOpcao(198);
            break;
        case 2:
            AbrirDialogo(QStringLiteral("TFormTabUsers"));
            break;
        default:
            break;
        }
        RadioGroupUtil2->SetItemIndex(-1);
        break;
    case 143: {
        static const QStringList d = {QStringLiteral("TFormExportarSaft"), QStringLiteral("TFormExportarDefir"),
                                      QStringLiteral("TFormExportarATD")};
        const int item = RadioGroupUtil3->ItemIndex();
        if (item >= 0 && item < d.size())
            AbrirDialogo(d.at(item));
        RadioGroupUtil3->SetItemIndex(-1);
        break;
    }
    default: {
        static const QStringList d = {QStringLiteral("TFormImportarLomvara"), QStringLiteral("TFormImportarMov"),
                                      QStringLiteral("TFormExportarMov")};
        const int item = RadioGroupUtil4->ItemIndex();
        if (item >= 0 && item < d.size())
            AbrirDialogo(d.at(item));
        RadioGroupUtil4->SetItemIndex(-1);
        break;
    }
    }
}

void TForm1::OpcaoMenuLateral(int)
{
    // isHidden tells whether the panel itself was hidden, whereas isVisible would also be false
    // while a parent is not shown. The status-bar button works the other way round: checked means
    // the side bar is away.
    const bool mostrar = MAIN_DockPanel->isHidden();
    MAIN_DockPanel->setVisible(mostrar);
    SpStatusOutlookBar->setChecked(!mostrar);
    update();
}

void TForm1::OpcaoEcraInteiro(int)
{
    // Switches between maximised and normal size; the button is checked while maximised.
    if (isMaximized()) {
        showNormal();
        SpStatusFullScreen->setChecked(false);
    } else {
        showMaximized();
        SpStatusFullScreen->setChecked(true);
    }
    update();
}

// Tag 198 ends the session and asks the login page for a new user. Tag 199 keeps the session and
// only moves the focus to the working date.
void TForm1::OpcaoLogin(int tag)
{
    if (tag == 198)
        TerminarSessao();
    {
        // The inner block ends the guard before the login frame receives its request, so focus is
        // set after the page change is complete.
        BloqueioDesenho bloqueio(this);
        PaginaGuardada = PaginaActiva();
        MAIN_TOOLBAR->setVisible(false);
        MAIN_DockPanel->setVisible(false);
        MostrarPagina(TAB_LOGIN);
    }
    PedirAoFrame(TAB_LOGIN, tag == 199 ? PedidoFrame::FocoDataTrabalho : PedidoFrame::NovoUtilizador);
}

// Flips one of the three view options, applies it and saves it. Without a configuration file the
// change still takes effect, but only for this run and without a message.
void TForm1::OpcaoVisualizar(int tag)
{
    if (!ID)
        return;
    // Only the option the user changed is written; what the view rules
    // force in passing stays a matter of this run.
    QString chave;
    bool valor = false;
    switch (tag) {
    case 941:
        ID->MostrarMenuLateral = !ID->MostrarMenuLateral;
        // Copied before AplicarOpcoesVisualizar runs, so the value written is the user's choice
        // even if the view rules alter the field.
        valor = ID->MostrarMenuLateral;
        // The dots are part of the key. Changing their number would make a new entry and leave the
        // saved one unread.
        chave = QStringLiteral("Mostrar menu lateral.........");
        break;
    case 942:
        ID->MostrarBarraFerramentas = !ID->MostrarBarraFerramentas;
        valor = ID->MostrarBarraFerramentas;
        chave = QStringLiteral("Mostrar barra de ferramentas.");
        break;
    default:
        ID->MostrarAbas = !ID->MostrarAbas;
        valor = ID->MostrarAbas;
        chave = QStringLiteral("Mostrar abas nas janelas.....");
        break;
    }
    AplicarOpcoesVisualizar();
    if (FicheiroConfiguracao && !FicheiroConfiguracao->writeBool(kSistema, chave, valor))
        Mensagem(QStringLiteral("Não foi possível gravar a opção no ficheiro de configuração."), ui::MessageType::Error,
                 ui::Button::Ok);
}

void TForm1::OpcaoPeriodo(int tag)
{
    // The tag goes to the firms frame unchanged, 1000 to 1015, and the frame works out the period.
    // A false answer is reported as an option not available.
    if (!PedirAoFrame(TAB_FIRMAS, PedidoFrame::MudarPeriodo, tag))
        OpcaoNaoDisponivel(tag);
}

void TForm1::OpcaoTabelas(int tag)
{
    MostrarPagina(TAB_TABELAS);
    MAIN_Outlook->SetGroupIndex(1);
    MAIN_Notebook->setCurrentIndex(1);
    // Tags 2001 to 2013 run through the three groups in turn, with 3, 5 and 5 items. Tag 2006
    // ticks item 2 of the second group, which OpcaoGrupoTabelas maps to tab 6. Other tags of the
    // range only bring up the page and its side-bar group.
    if (tag >= 2001 && tag <= 2003)
        RzRadioGroupTabelas1->SetItemIndex(tag - 2001);
    else if (tag >= 2004 && tag <= 2008)
        RzRadioGroupTabelas2->SetItemIndex(tag - 2004);
    else if (tag >= 2009 && tag <= 2013)
        RzRadioGroupTabelas3->SetItemIndex(tag - 2009);
}

void TForm1::OpcaoMapas(int tag)
{
    // The table admits only 5001 to 5014, which gives indexes 0 to 13 and matches the 14 names.
    // QStringList::at needs a valid index, so the range and the list must grow together.
    AbrirDialogo(kDialogosMapas.at(tag - 5001));
}

// Index 0 to 6 follows from Tags 9801 to 9807. The other exchange dialogs go through Aparte, with
// the page emptied and the side bar hidden while they run.
void TForm1::OpcaoExportarImportar(int tag)
{
    // The SAF-T export opens over the page in front, as it does from the
    // side bar: the work area and the side bar stay while it is open.
    if (tag == 9801)
        AbrirDialogo(kDialogosExportarImportar.at(0));
    else
        Aparte(kDialogosExportarImportar.at(tag - 9801));
}
