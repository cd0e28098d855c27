/*
 * Shows the three account charts as tab pages, each with a grid over a browsing cursor and buttons
 * to insert, amend, delete and print accounts. A tag of 1 to 3 ties everything together: it picks
 * the page, the chart, the cursor and the grid, and equals the tab index because an icon tab
 * occupies index 0. A button passes its tag to a handler, which acts on the cursor held by the
 * database module, runs the dialog needed and gives the focus back to the grid. Reports open
 * through callbacks set from outside. Keyboard focus entering or leaving the tab control resets
 * the general chart to account order.
 */
#include "ledger/charts/frame_planos.h"

#include "core/database/tdm.h"
#include "core/dialogs/form_apagar_item.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/helpers/debug_trace.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "ledger/charts/apagar_conta.h"
#include "ledger/charts/estrutura_plano.h"
#include "ledger/charts/form_plano_inserir.h"
#include "ledger/charts/grelha_plano.h"
#include "platform/db/cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TFramePlanos *FramePlanos = nullptr;
// Empty until assigned from outside; the handlers test these two before calling, since calling an
// empty std::function throws. The indexes differ: this one receives tag - 1 (0 to 2), the next
// receives the tag itself (1 to 3).
std::function<void(int)> TFramePlanos::AbrirMapaPlanos;
std::function<void(int)> TFramePlanos::AbrirSaldosEvolutivos;

namespace
{

// Tags other than 2 and 3 fall back to the general chart, so a wrong tag is not detected here;
// callers that take a number from outside check it with tagValido first.
Chart chartDoTag(int tag)
{
    return tag == 2 ? Chart::Analitico : tag == 3 ? Chart::Custos : Chart::Geral;
}

bool tagValido(int tag)
{
    return tag >= 1 && tag <= 3;
}

} // namespace

// Hands over a factory rather than a frame. The page passed to it becomes the frame's Qt parent
// and so owns it.
void RegistarFramePlanos()
{
    RegistarFrame(TForm1::TAB_PLANOS, [](QWidget *pagina) { return new TFramePlanos(pagina); });
}

// Builds the pages before connecting any signal, so adding tabs does not run the tab handler on a
// half-built frame. DM must already exist, because criarAba binds the grids to its cursors.
TFramePlanos::TFramePlanos(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FramePlanos"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TabControlPlanos = new QTabWidget(this);
    SpLabelFramePlanosTabIcon = CriarIconeAba(TabControlPlanos, "SpLabelFramePlanosTabIcon");
    TabControlPlanos->setProperty("Tag", 100);
    // The icon tab holds an empty widget and is disabled. It must stay first: it shifts the charts
    // to indexes 1 to 3, which the code uses as tags without conversion.
    auto *icone = new QWidget;
    TabControlPlanos->addTab(icone, QString());
    TabControlPlanos->setTabEnabled(0, false);
    TabControlPlanos->addTab(criarAba(1), QStringLiteral("Plano Geral"));
    TabControlPlanos->addTab(criarAba(2), QStringLiteral("Plano Analítico"));
    TabControlPlanos->addTab(criarAba(3), QStringLiteral("Centros de Custo"));
    layout->addWidget(TabControlPlanos);
    connect(TabControlPlanos, &QTabWidget::currentChanged, this,
            [this](int tab) { TabControlPlanosActiveTabChange(tab); });
    // focusChanged reports every focus move in the application, so aoMudarFoco has to filter them.
    // Naming this frame as the context drops the connection when the frame is destroyed.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *antes, QWidget *depois) { aoMudarFoco(antes, depois); });
    // Comes last, so that whoever reaches the frame through FramePlanos finds its pages and grids
    // in place.
    m_instancia.Tomar(FramePlanos, this);
}

// Returns a reference into the database module, not a copy: moving or editing it here shows in
// whatever else uses that cursor, the account dialog included.
db::Cursor &TFramePlanos::cursorDoPlano(int tag) const
{
    return tag == 2 ? DM->tbPlaAna : tag == 3 ? DM->tbPlaCus : DM->tbPlaGer;
}

// Unlike cursorDoPlano, gives null for a tag outside 1 to 3; focarGrelha relies on this to ignore
// the icon tab.
GrelhaPlano *TFramePlanos::GrelhaDoPlano(int tag) const
{
    return tag == 1 ? DBGridEhTabPlaGer : tag == 2 ? DBGridEhTabPlaAna : tag == 3 ? DBGridEhTabPlaCus : nullptr;
}

// Builds one chart's page and stores its grid and buttons in the members for that tag. The page is
// created without a parent; addTab in the constructor takes ownership of it.
QWidget *TFramePlanos::criarAba(int tag)
{
    using Kind = db::CursorColumn::Kind;
    const Chart chart = chartDoTag(tag);
    const ChartInfo &c = chartInfo(chart);
    auto *pagina = new QWidget;
    auto *layout = new QVBoxLayout(pagina);

    // Type, code and description exist in all three charts under different field names, so the
    // names come from chartInfo. The chart's own columns are appended after them.
    QList<db::CursorColumn> colunas{{QLatin1String(c.typeField), QStringLiteral("T"), 24, Qt::AlignCenter},
                                    {QLatin1String(c.codeField), QStringLiteral("Conta"), 110},
                                    {QLatin1String(c.descField), QStringLiteral("Descrição"), 320}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    if (chart == Chart::Geral)
        colunas << db::CursorColumn{QStringLiteral("PlaAna"), QStringLiteral("Analítica"), 100}
                << db::CursorColumn{QStringLiteral("PlaCus"), QStringLiteral("C. Custo"), 100}
                << db::CursorColumn{QStringLiteral("PlaDAI"), QStringLiteral("DAI"), 50}
                << db::CursorColumn{QStringLiteral("TotalDebitos"), QStringLiteral("Total de Debitos"), 110, direita,
                                    Kind::Money}
                << db::CursorColumn{QStringLiteral("TotalCreditos"), QStringLiteral("Total de Creditos"), 110, direita,
                                    Kind::Money};
    else if (chart == Chart::Analitico)
        colunas << db::CursorColumn{QStringLiteral("AnaGer"), QStringLiteral("Conta Geral"), 100};

    auto *grelha =
        new GrelhaPlano(cursorDoPlano(tag), chart, colunas, EstiloGrelhaPlano::Planos,
                        chart == Chart::Custos ? QStringLiteral("Centros de Custo") : QStringLiteral("Contas"), pagina);
    grelha->Tag = tag;
    connect(grelha, &GrelhaPlano::activada, this, [this, tag] { btnSaldosEvolutivos(tag); });
    // These columns are declared with the rest and merely hidden. The check box below later swaps
    // the two totals with PlaAna and PlaCus; PlaDAI is not part of that swap.
    if (chart == Chart::Geral) {
        for (const char *f : {"PlaDAI", "TotalDebitos", "TotalCreditos"})
            grelha->setColumnVisible(QLatin1String(f), false);
        DBGridEhTabPlaGer = grelha;
    } else if (chart == Chart::Analitico) {
        DBGridEhTabPlaAna = grelha;
    } else {
        DBGridEhTabPlaCus = grelha;
    }

    auto *botoes = new QHBoxLayout;
    // Makes a button that calls the given member function with this page's tag, so one handler
    // serves the three charts. The click lambda copies tag and accao, because both are gone once
    // criarAba returns.
    const auto botao = [&](const QString &texto, auto accao) {
        auto *b = new QPushButton(texto, pagina);
        b->setProperty("Tag", tag);
        connect(b, &QPushButton::clicked, this, [this, tag, accao] { (this->*accao)(tag); });
        botoes->addWidget(b);
        return b;
    };
    // The button arrays are zero-based while tags start at 1: tag 3 fills index 2.
    const int i = tag - 1;
    BtnIns[i] = botao(QStringLiteral("&Inserir"), &TFramePlanos::InserirConta);
    BtnEme[i] = botao(QStringLiteral("&Emendar"), &TFramePlanos::EmendarConta);
    BtnApa[i] = botao(QStringLiteral("Apagar"), &TFramePlanos::ApagarConta);
    BtnImp[i] = botao(QStringLiteral("Imprimir"), &TFramePlanos::BtnImprimirClick);
    btnSalEvo[i] = botao(QStringLiteral("&Saldos Evolutivos"), &TFramePlanos::btnSaldosEvolutivos);
    botoes->addStretch();

    // Stays null for the analytic and cost centre charts, whose pages then get no options row.
    QHBoxLayout *opcoes = nullptr;
    if (chart == Chart::Geral) {
        RadioGroupGer = new QGroupBox(QStringLiteral(" Ordenar por "), pagina);
        auto *lo = new QHBoxLayout(RadioGroupGer);
        RadioGroupGerConta = new QRadioButton(QStringLiteral("&Conta"), RadioGroupGer);
        RadioGroupGerDescricao = new QRadioButton(QStringLiteral("&Descrição"), RadioGroupGer);
        RadioGroupGerConta->setChecked(true);
        lo->addWidget(RadioGroupGerConta);
        lo->addWidget(RadioGroupGerDescricao);
        // Uses clicked, not toggled: the setChecked calls made on entering and leaving the tab
        // control emit no clicked, so they do not run RadioGroupGerClick.
        for (QRadioButton *r : {RadioGroupGerConta, RadioGroupGerDescricao})
            connect(r, &QRadioButton::clicked, this, [this] { RadioGroupGerClick(); });
        CheckBoxMostrarValoresGeral =
            new QCheckBox(QStringLiteral("Mostrar valores em vez das contas Analíticas e C. Custo"), pagina);
        connect(CheckBoxMostrarValoresGeral, &QCheckBox::clicked, this, [this] { CheckBoxMostrarValoresGeralClick(); });
        // The order and the columns on a row of their own: beside the
        // buttons they would not fit a laptop's screen.
        opcoes = new QHBoxLayout;
        opcoes->addWidget(RadioGroupGer);
        opcoes->addWidget(CheckBoxMostrarValoresGeral);
        opcoes->addStretch();
    }

    // The navigator: first and last only.
    auto *primeiro = new QPushButton(QStringLiteral("|<"), pagina);
    auto *ultimo = new QPushButton(QStringLiteral(">|"), pagina);
    connect(primeiro, &QPushButton::clicked, this, [this, tag] {
        if (cursorDoPlano(tag).isOpen())
            cursorDoPlano(tag).first();
    });
    connect(ultimo, &QPushButton::clicked, this, [this, tag] {
        if (cursorDoPlano(tag).isOpen())
            cursorDoPlano(tag).last();
    });
    botoes->addWidget(primeiro);
    botoes->addWidget(ultimo);

    layout->addWidget(grelha);
    if (opcoes)
        layout->addLayout(opcoes);
    layout->addLayout(botoes);
    return pagina;
}

// Answers the main window's requests; the result tells whether the request is one this frame
// knows, not whether it changed anything. Aba with a value of 7, for example, does nothing and
// still returns true.
bool TFramePlanos::PedidoDaJanela(PedidoFrame pedido, int valor)
{
    switch (pedido) {
    case PedidoFrame::Aba:
        // Selecting a tab emits currentChanged at once, so the side bar handler runs before the
        // grid takes the focus. Value 0 passes this test but not tagValido, so no grid is focused.
        if (valor >= 0 && valor <= 3)
            TabControlPlanos->setCurrentIndex(valor);
        if (tagValido(valor))
            focarGrelha(valor);
        return true;
    case PedidoFrame::MostrarAbas:
        TabControlPlanos->tabBar()->setVisible(valor != 0);
        return true;
    case PedidoFrame::FocoPrincipal:
        focarGrelha(TabControlPlanos->currentIndex());
        return true;
    case PedidoFrame::Tema:
        IconeAbaSegundoTema(SpLabelFramePlanosTabIcon);
        for (int tag = 1; tag <= 3; ++tag)
            if (ID)
                GrelhaDoPlano(tag)->setFixedColour(ID->CorGrelhaFixa);
        return true;
    default:
        return false;
    }
}

void TFramePlanos::focarGrelha(int tag)
{
    if (GrelhaPlano *g = GrelhaDoPlano(tag))
        g->grelha()->setFocus();
}

// The dialog and the open cursor are checked before insert(), so the cursor is not left in insert
// state with no dialog to finish it. The type is written after insert() because it belongs to the
// new row. The dialog's result is not needed: the focus returns to the grid either way.
void TFramePlanos::InserirConta(int tag)
{
    TFormPlanoInserir *dialogo = DialogoDoPlano(chartDoTag(tag));
    db::Cursor &c = cursorDoPlano(tag);
    if (!dialogo || !c.isOpen())
        return;
    c.insert();
    c.setString(QLatin1String(chartInfo(chartDoTag(tag)).typeField), QStringLiteral("M"));
    dialogo->setWindowTitle(QStringLiteral(" Nova conta ..."));
    dialogo->Mostrar();
    focarGrelha(tag);
}

// Amends the account under the cursor; an empty chart has none, so the method returns early. The
// dialog opens only once edit() has succeeded.
void TFramePlanos::EmendarConta(int tag)
{
    TFormPlanoInserir *dialogo = DialogoDoPlano(chartDoTag(tag));
    db::Cursor &c = cursorDoPlano(tag);
    if (!dialogo || !c.isOpen() || c.isEmpty())
        return;
    for (;;) {
        try {
            c.edit();
            break;
        } catch (const db::Error &e) {
            // The shared error handler decides what follows. The two Refresh answers reload the
            // cursor, and the two Retry answers loop back to edit(). So RefreshRetry reloads and
            // tries again, RefreshAbort reloads and leaves, and any remaining answer leaves at
            // once without opening the dialog.
            const DataAction accao = DM->TableEditError(e, NomeDoCursorDoPlano(chartDoTag(tag)));
            if (accao == DataAction::RefreshAbort || accao == DataAction::RefreshRetry)
                c.refresh();
            if (accao != DataAction::Retry && accao != DataAction::RefreshRetry) {
                focarGrelha(tag);
                return;
            }
        }
    }
    dialogo->setWindowTitle(QStringLiteral(" Emendar conta ..."));
    dialogo->Mostrar();
    focarGrelha(tag);
}

// Runs in three stages: AvaliarApagarConta judges the account, the user confirms, and the row is
// removed. Every way out gives the focus back to the grid.
void TFramePlanos::ApagarConta(int tag)
{
    db::Cursor &c = cursorDoPlano(tag);
    if (!c.isOpen() || c.isEmpty()) {
        focarGrelha(tag);
        return;
    }
    const Chart chart = chartDoTag(tag);
    const ChartInfo &info = chartInfo(chart);
    const QString code = c.asString(QLatin1String(info.codeField));
    const QString descricao = c.asString(QLatin1String(info.descField));
    const DecisaoApagarConta decisao = AvaliarApagarConta(c.database(), chart, code);

    // Shows the decision's warning, if it has a title and the warning form exists. It only
    // informs: the switch below decides whether the deletion goes on, even when nothing was shown.
    const auto avisar = [&] {
        if (!FormAvisoRed || decisao.tituloAviso.isEmpty())
            return;
        FormAvisoRed->LabelTitle2->setText(decisao.tituloAviso);
        FormAvisoRed->LimparMemo();
        for (const QString &linha : decisao.linhasAviso)
            FormAvisoRed->AdicionarLinha(linha);
        FormAvisoRed->Mostrar();
    };

    switch (decisao.resultado) {
    case DecisaoApagarConta::Resultado::RecusaClasse:
        Mensagem(QString::fromUtf8(kTextoNaoPodeApagar), ui::MessageType::Error, ui::Button::Ok,
                 QStringLiteral("Atenção"));
        focarGrelha(tag);
        return;
    case DecisaoApagarConta::Resultado::RecusaAviso:
        avisar();
        focarGrelha(tag);
        return;
    // The warning here does not replace the question: the user reads it and is then still asked to
    // confirm.
    case DecisaoApagarConta::Resultado::Confirmar:
        avisar();
        break;
    }

    // Without the confirmation form nobody can be asked, so nothing is deleted.
    if (!FormApagarItem) {
        focarGrelha(tag);
        return;
    }
    FormApagarItem->resize(500, FormApagarItem->height());
    FormApagarItem->LabelItem->setText(QStringLiteral("Conta: ") + code);
    FormApagarItem->LabelQuestion->setText(QStringLiteral("Deseja apagar esta conta ?"));
    FormApagarItem->LabelDesc->setText(descricao);
    if (FormApagarItem->Mostrar() == ui::ModalResult::Yes) {
        for (;;) {
            try {
                // Takes no account code: the removal goes through the same cursor that code and
                // descricao were read from. Code added between those reads and this call must not
                // move the cursor, or the user would confirm one account and lose another.
                c.remove();
                BeepAviso();
                break;
            } catch (const db::Error &e) {
                const DataAction accao = DM->TableDeleteError(e, NomeDoCursorDoPlano(chart));
                if (accao == DataAction::RefreshAbort || accao == DataAction::RefreshRetry)
                    c.refresh();
                // Same retry rules as in EmendarConta, with break instead of return so that the
                // focus line after the loop still runs.
                if (accao != DataAction::Retry && accao != DataAction::RefreshRetry)
                    break;
            }
        }
    }
    focarGrelha(tag);
}

void TFramePlanos::opcaoNaoDisponivel(int tag)
{
    AvisarOpcaoNaoDisponivel(this, tag);
}

void TFramePlanos::BtnImprimirClick(int tag)
{
    if (AbrirMapaPlanos)
        AbrirMapaPlanos(tag - 1);
    else
        opcaoNaoDisponivel(tag);
}

void TFramePlanos::btnSaldosEvolutivos(int tag)
{
    if (AbrirSaldosEvolutivos)
        AbrirSaldosEvolutivos(tag);
    else
        opcaoNaoDisponivel(tag);
}

void TFramePlanos::RadioGroupGerClick()
{
    const bool porDescricao = RadioGroupGerDescricao->isChecked();
    // Account order is applied even to a closed cursor, description order only to an open one. The
    // grid is synchronised after the ordering, then its current column moves to the sort field.
    if (DM->tbPlaGer.isOpen() || !porDescricao)
        OrdenarPlano(DM->tbPlaGer, Chart::Geral, porDescricao);
    DBGridEhTabPlaGer->sincronizar();
    DBGridEhTabPlaGer->setColunaActual(porDescricao ? QStringLiteral("PlaDes") : QStringLiteral("PlaCon"));
    // The focus moves only when the general chart is the page in view; otherwise it would go to a
    // grid on a hidden page.
    if (TabControlPlanos->currentIndex() == 1)
        focarGrelha(1);
}

void TFramePlanos::CheckBoxMostrarValoresGeralClick()
{
    const bool valores = CheckBoxMostrarValoresGeral->isChecked();
    DBGridEhTabPlaGer->setColumnVisible(QStringLiteral("PlaAna"), !valores);
    DBGridEhTabPlaGer->setColumnVisible(QStringLiteral("PlaCus"), !valores);
    DBGridEhTabPlaGer->setColumnVisible(QStringLiteral("TotalDebitos"), valores);
    DBGridEhTabPlaGer->setColumnVisible(QStringLiteral("TotalCreditos"), valores);
    focarGrelha(1);
}

// Puts the general chart back in account order, then reloads the three cursors so the grids show
// current data. Button, ordering and current column are set together to keep them in agreement.
void TFramePlanos::TabControlPlanosEnter()
{
    RadioGroupGerConta->setChecked(true);
    OrdenarPlano(DM->tbPlaGer, Chart::Geral, false);
    DBGridEhTabPlaGer->setColunaActual(QStringLiteral("PlaCon"));
    for (db::Cursor *c : {&DM->tbPlaGer, &DM->tbPlaAna, &DM->tbPlaCus})
        if (c->isOpen() && c->state() == db::CursorState::Browse)
            c->refresh();
    DebugTrace(QStringLiteral("TabControlPlanosEnter ") + QString::number(TabControlPlanos->currentIndex()));
}

// Restores account order on the way out, because the cursor belongs to the database module and
// outlives the visit to this page.
void TFramePlanos::TabControlPlanosExit()
{
    RadioGroupGerConta->setChecked(true);
    OrdenarPlano(DM->tbPlaGer, Chart::Geral, false);
    DebugTrace(QStringLiteral("TabControlPlanosExit ") + QString::number(TabControlPlanos->currentIndex()));
}

void TFramePlanos::TabControlPlanosActiveTabChange(int tab)
{
    try {
        // The tab can change while another main page is showing; the side bar then belongs to that
        // page and is left alone.
        if (!Form1 || Form1->PaginaActiva() != TForm1::TAB_PLANOS)
            return;
        // Side bar items count from 0, so tab 1 selects item 0 and tab 3 item 2. The other three
        // groups get -1 to leave a single choice marked across the side bar.
        Form1->RzRadioGroupPrincipal2->SetItemIndex(tab - 1);
        Form1->RzRadioGroupPrincipal1->SetItemIndex(-1);
        Form1->RzRadioGroupPrincipal3->SetItemIndex(-1);
        Form1->RzRadioGroupPrincipal4->SetItemIndex(-1);
    } catch (const std::exception &) {
        // Keeping the side bar in step is cosmetic: the tab changes anyway.
        if (ID && ID->ModoDevelop)
            Mensagem(QStringLiteral("ERRO: TabControlActiveTabChange ") + QString::number(tab),
                     ui::MessageType::Warning, ui::Button::Ok);
    }
}

void TFramePlanos::aoMudarFoco(QWidget *antes, QWidget *depois)
{
    // The tab control is entered and left with the keyboard focus; the
    // dialogs it opens are windows of their own and do not count.
    const auto dentro = [this](QWidget *w) {
        return w && (w == TabControlPlanos || TabControlPlanos->isAncestorOf(w));
    };
    const auto janelaPrincipal = [this](QWidget *w) { return w && w->window() == window(); };
    // Entry needs the focus to come from outside the tab control, either from this window or from
    // nowhere (null). Exit needs a target in this window. Going from a page button to a dialog
    // therefore triggers neither, since the dialog has its own window, and a chosen description
    // order survives opening it. Losing the focus to nothing is no exit either.
    if (!dentro(antes) && dentro(depois) && (!antes || janelaPrincipal(antes)))
        TabControlPlanosEnter();
    else if (dentro(antes) && !dentro(depois) && janelaPrincipal(depois))
        TabControlPlanosExit();
}
