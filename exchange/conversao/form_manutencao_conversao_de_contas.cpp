/*
 * Lets the user match the POC accounts of a company-year to SNC accounts on one page and then
 * rewrite its books with that table on another. The class holds the widgets and decides which of
 * them are enabled, while the tables, the cursor and the runs themselves are reached through
 * m_dados. Mostrar() asks for supervisor access, FormShow() opens the tables, and the bulk
 * commands of the first page go through ComandoEmMassa(). On the second page btnPrepararClick()
 * must find no errors before btnImportar is enabled. A run that was applied then has to be ended
 * by btnConcluirClick() or BtnSairClick(), because reject() refuses to close before that.
 */
#include "exchange/conversao/form_manutencao_conversao_de_contas.h"

#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/dialogs/acesso_supervisor.h"
#include "core/dialogs/form_a_calcular.h"
#include "core/dialogs/form_apagar_item.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/helpers/file_copy.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/tecla_ajuda.h"
#include "exchange/conversao/aplicar_conversao.h"
#include "exchange/conversao/tabela_conversao.h"
#include "ledger/charts/apagar_conta.h"
#include "ledger/charts/form_plano_inserir.h"
#include "ledger/charts/grelha_plano.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

// Null until a dialog is constructed: the constructor hands this pointer to m_instancia together
// with itself. Code that reads it must be ready for null.
TFormManutencaoConversaoDeContas *FormManutencaoConversaoDeContas = nullptr;

namespace
{

// The key under which RegistarConversaoDeContas() registers the dialog. Whoever opens it by name
// has to use exactly this text.
const QString kClasse = QStringLiteral("TFormManutencaoConversaoDeContas");

// Shows the run log: Delphi's colour names of the entries become HTML's.
QString ParaHtml(const QStringList &notas)
{
    // The newline between entries is only white space in HTML; the visible line breaks come from
    // the <br> inside the entries themselves.
    QString html = notas.join(QLatin1Char('\n'));
    // The quotes are part of the text searched for, so only an attribute such as color="clred"
    // changes and a plain clred in a message stays as it is.
    html.replace(QLatin1String("\"clred\""), QLatin1String("\"red\""));
    html.replace(QLatin1String("\"clgreen\""), QLatin1String("\"green\""));
    return html;
}

// The run log as a progress's notes.
class NotasDoDialogo final : public ui::Progress
{
public:
    // The function given here runs once for each note, on the caller's stack, so whatever it
    // captures must outlive this object. Both users in this dialog make it a local of the click
    // handler and capture the dialog.
    explicit NotasDoDialogo(std::function<void(const QString &)> escrever) : m_escrever(std::move(escrever)) {}
    // Range and position are ignored because the bars are driven by ui::WidgetProgress objects of
    // their own; this one carries text alone.
    void setRange(qint64, qint64) override {}
    void setPosition(qint64) override {}
    void note(const QString &linha) override { m_escrever(linha); }

private:
    std::function<void(const QString &)> m_escrever;
};

// The widget passed as dono becomes the Qt parent and deletes the button, so the pointers kept by
// the dialog are never deleted by hand. The same holds for Caixa() and Barra().
QPushButton *Botao(QWidget *dono, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter pressed in
    // another field could then click it. Here such a click might start a bulk command.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *Caixa(QWidget *dono, const char *nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, dono);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QProgressBar *Barra(QWidget *dono, const char *nome)
{
    auto *b = new QProgressBar(dono);
    b->setObjectName(QLatin1String(nome));
    // A new QProgressBar has no valid value yet; setting 0 makes it start as an empty bar at 0%.
    b->setValue(0);
    return b;
}

} // namespace

// --- the dialog ------------------------------------------------------------------

TFormManutencaoConversaoDeContas::TFormManutencaoConversaoDeContas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormManutencaoConversaoDeContas"));
    setWindowTitle(QStringLiteral("Manutenção e conversão de contas do POC para o SNC"));
    // A stacked widget has no tabs to click, so the user changes page only through the buttons
    // that call SeleccionarAba(), which also puts the steps back to their start.
    PageControl = new QStackedWidget(this);
    TabSheetTabela = new QWidget(PageControl);
    TabSheetTabela->setObjectName(QStringLiteral("TabSheetTabela"));
    TabSheetTabela->setWindowTitle(QStringLiteral("Tabela de Conversão do POC para SNC"));
    TabSheetImportar = new QWidget(PageControl);
    TabSheetImportar->setObjectName(QStringLiteral("TabSheetImportar"));
    TabSheetImportar->setWindowTitle(QStringLiteral("Importar"));
    PageControl->addWidget(TabSheetTabela);
    PageControl->addWidget(TabSheetImportar);
    // F1 on either page opens its help.
    DefinirContextoAjuda(TabSheetTabela, 1880);
    DefinirContextoAjuda(TabSheetImportar, 1870);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);

    // Both pages are built before the dialog is ever shown. FormShow() relies on it: it clears the
    // log, which is a widget of the second page, while the first is in front.
    criarPaginaTabela();
    criarPaginaImportar();
    resize(1100, 700);
    // Taken last, so that code reaching the dialog through the global pointer finds its widgets
    // already created.
    m_instancia.Tomar(FormManutencaoConversaoDeContas, this);
}

// Creates the widgets of the first page, then arranges them in layouts, then connects them. The
// initial ticks are set before the connections exist, so building the page starts no command.
void TFormManutencaoConversaoDeContas::criarPaginaTabela()
{
    QWidget *p = TabSheetTabela;
    DBGridEhConverte = new QTableView(p);
    DBGridEhConverte->setObjectName(QStringLiteral("DBGridEhConverte"));
    // The address is kept for the life of the dialog, so m_dados must go on using this same model
    // object. setModel() takes no ownership of it.
    ModeloConverte = &m_dados.Modelo();
    DBGridEhConverte->setModel(ModeloConverte);
    PrepararVistaDeLista(DBGridEhConverte, ModeloConversao::Colunas());
    // A single click does not open the editor, it only selects the row and looks up its SNC
    // account. A double click does both: it starts editing and runs the doubleClicked handler
    // connected below.
    DBGridEhConverte->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
    LabelRodapeConverte = new QLabel(p);
    LabelRodapeConverte->setObjectName(QStringLiteral("LabelRodapeConverte"));

    // Shows the chart held by m_dados, not a copy made by this class. Handlers that add, delete or
    // look up an account there call sincronizar() to bring the grid up to date.
    DBGridEhPlaGer = new GrelhaPlano(m_dados.PlanoSnc(), Chart::Geral,
                                     {{QStringLiteral("PlaTip"), QStringLiteral("Tipo"), 36, Qt::AlignCenter},
                                      {QStringLiteral("PlaCon"), QStringLiteral("Conta"), 80},
                                      {QStringLiteral("PlaDes"), QStringLiteral("Descrição"), 240}},
                                     EstiloGrelhaPlano::Planos, QStringLiteral("Contas"), p);
    DBGridEhPlaGer->setObjectName(QStringLiteral("DBGridEhPlaGer"));

    btnCalcularEquivAuto = Botao(p, "btnCalcularEquivAuto", QStringLiteral("Calcular equivalências automáticas"));
    btnVerificarEstrutura = Botao(p, "btnVerificarEstrutura", QStringLiteral("Verificar Estrutura"));
    CheckBoxConflitosAuto = Caixa(p, "CheckBoxConflitosAuto", QStringLiteral("Resolver conflitos automaticamente"));
    CheckBoxConflitosAuto->setChecked(true);
    SpTBXCheckBoxImportarSemMov =
        Caixa(p, "SpTBXCheckBoxImportarSemMov", QStringLiteral("Importar contas sem movimentos"));
    SpTBXCheckBoxImportar21e22 =
        Caixa(p, "SpTBXCheckBoxImportar21e22", QStringLiteral("Importar 21 e 22 sem movimentos"));
    SpTBXCheckBoxImportar21e22->setChecked(true);

    SpTBXRadioGroupMostrarOcultar = new QGroupBox(QStringLiteral(" Mostrar "), p);
    SpTBXRadioGroupMostrarOcultar->setObjectName(QStringLiteral("SpTBXRadioGroupMostrarOcultar"));
    m_mostrar = new QButtonGroup(this);
    auto *escolhas = new QVBoxLayout(SpTBXRadioGroupMostrarOcultar);
    // The button id is the number of the choice, which idClicked passes on to MostrarOcultar(). Id
    // 0 is the choice the other methods go back to, and kMostrarConflitos is compared with the
    // same numbers.
    for (int i = 0; i < kEscolhasMostrar; ++i) {
        auto *r = new QRadioButton(CaptionMostrar(i), SpTBXRadioGroupMostrarOcultar);
        m_mostrar->addButton(r, i);
        escolhas->addWidget(r);
    }
    m_mostrar->button(0)->setChecked(true);

    const QString casos[] = {QStringLiteral("Maiúsculas e Minúsculas"),
                             QStringLiteral("Só primeira letra em maiúscula"), QStringLiteral("tudo em minúsculas"),
                             QStringLiteral("TUDO EM MAIÚSCULAS")};
    // Tags count from 1 and the captions from 0, so tag 1 takes casos[0] and tag 4 takes casos[3].
    // The tag is captured by value, because the loop variable is gone by the time a button is
    // clicked.
    for (int tag = 1; tag <= 4; ++tag) {
        QPushButton *b = Botao(p, "BotaoCase", casos[tag - 1]);
        b->setObjectName(QStringLiteral("BotaoCase%1").arg(tag));
        BotoesCase << b;
        connect(b, &QPushButton::clicked, this, [this, tag] { ChangeCase(tag); });
    }
    btnNovaContaSnc = Botao(p, "btnNovaContaSnc", QStringLiteral("Nova Conta SNC"));
    btnApagarContaSNC = Botao(p, "btnApagarContaSNC", QStringLiteral("Apagar Conta SNC"));
    BtnCopias = Botao(p, "BtnCopias", QStringLiteral("Copias de Segurança"));
    btnImportarPlanoSNC = Botao(p, "btnImportarPlanoSNC", QStringLiteral("Importar Plano de Contas"));
    btnImportarPlanoSNC->setToolTip(QStringLiteral("Importar o Plano de Contas SNC de outra firma já aberta"));
    btnImportarMovimentosPOC = Botao(p, "btnImportarMovimentosPOC", QStringLiteral("Reimportar Movimentos"));
    btnSeguinte = Botao(p, "btnSeguinte", QStringLiteral("Preparar para importar"));
    btnCancelar1 = Botao(p, "btnCancelar1", QStringLiteral("Cancelar Conversão"));
    btnAjuda1 = Botao(p, "btnAjuda1", QStringLiteral("Ajuda"));
    btnResolverConflito = Botao(p, "btnResolverConflito", QStringLiteral(" |<  Resolver conflito"));
    // Disabled until MostrarOcultar() shows the choice kMostrarConflitos, the one view in which
    // this button is enabled.
    btnResolverConflito->setEnabled(false);
    SpTBXSpeedButton13 = Botao(p, "SpTBXSpeedButton13", QStringLiteral("Copiar Conta e Descrição >|"));

    auto *navegador = new QHBoxLayout;
    // The position in this array is the number NavegarConverte() receives: 0 and 1 for the two
    // ends, 2 for Gravar and 3 for Cancelar. Changing the order of the captions changes what the
    // buttons do.
    const QString navegar[] = {QStringLiteral("|<"), QStringLiteral(">|"), QStringLiteral("Gravar"),
                               QStringLiteral("Cancelar")};
    for (int i = 0; i < 4; ++i) {
        QPushButton *b = Botao(p, "DBNavigatorConverte", navegar[i]);
        b->setObjectName(QStringLiteral("DBNavigatorConverte%1").arg(i));
        DBNavigatorConverte << b;
        navegador->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { NavegarConverte(i); });
    }
    navegador->addStretch();
    navegador->addWidget(LabelRodapeConverte);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(DBGridEhConverte, 1);
    esquerda->addLayout(navegador);
    auto *meio = new QVBoxLayout;
    meio->addWidget(btnResolverConflito);
    meio->addWidget(SpTBXSpeedButton13);
    meio->addStretch();
    auto *direita = new QVBoxLayout;
    direita->addWidget(new QLabel(QStringLiteral("Plano de Contas SNC actual"), p));
    direita->addWidget(DBGridEhPlaGer, 1);
    auto *casosLayout = new QGridLayout;
    // Two buttons to a row: i = 0 and 1 fill row 0, and the fourth, i = 3, lands in row 1, column
    // 1.
    for (int i = 0; i < BotoesCase.size(); ++i)
        casosLayout->addWidget(BotoesCase.at(i), i / 2, i % 2);
    direita->addLayout(casosLayout);
    auto *contas = new QHBoxLayout;
    contas->addWidget(btnNovaContaSnc);
    contas->addWidget(btnApagarContaSNC);
    direita->addLayout(contas);
    auto *grelhas = new QHBoxLayout;
    // Spare width is shared 3 to 2 between the conversion table and the SNC chart; the middle
    // column of buttons has no stretch and keeps the width it needs.
    grelhas->addLayout(esquerda, 3);
    grelhas->addLayout(meio);
    grelhas->addLayout(direita, 2);

    auto *comandos = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btnCalcularEquivAuto, btnVerificarEstrutura,
                                                       CheckBoxConflitosAuto, SpTBXCheckBoxImportarSemMov,
                                                       SpTBXCheckBoxImportar21e22, SpTBXRadioGroupMostrarOcultar})
        comandos->addWidget(w);
    comandos->addStretch();
    auto *topo = new QHBoxLayout;
    topo->addLayout(comandos);
    topo->addLayout(grelhas, 1);

    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnAjuda1, BtnCopias, btnImportarPlanoSNC, btnImportarMovimentosPOC})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btnSeguinte);
    botoes->addWidget(btnCancelar1);
    // The one layout installed on the page itself. The others were created without a parent and
    // pass to the layout they are added to.
    auto *pagina = new QVBoxLayout(p);
    pagina->addLayout(topo, 1);
    pagina->addLayout(botoes);

    connect(btnCalcularEquivAuto, &QPushButton::clicked, this,
            &TFormManutencaoConversaoDeContas::btnCalcularEquivAutoClick);
    connect(btnVerificarEstrutura, &QPushButton::clicked, this,
            &TFormManutencaoConversaoDeContas::btnVerificarEstruturaClick);
    // The handlers hang on clicked, which setChecked() does not emit. That lets the two boxes
    // untick each other from code without starting a second bulk command.
    connect(SpTBXCheckBoxImportarSemMov, &QCheckBox::clicked, this,
            &TFormManutencaoConversaoDeContas::SpTBXCheckBoxImportarSemMovClick);
    connect(SpTBXCheckBoxImportar21e22, &QCheckBox::clicked, this,
            &TFormManutencaoConversaoDeContas::SpTBXCheckBoxImportar21e22Click);
    // idClicked is likewise emitted for a click and not for setChecked(), so MostrarOcultar() can
    // move the radio button itself without being called again.
    connect(m_mostrar, &QButtonGroup::idClicked, this, &TFormManutencaoConversaoDeContas::MostrarOcultar);
    connect(btnNovaContaSnc, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::btnNovaContaSncClick);
    connect(btnApagarContaSNC, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::btnApagarContaSNCClick);
    connect(BtnCopias, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::BtnCopiasClick);
    connect(btnImportarPlanoSNC, &QPushButton::clicked, this,
            &TFormManutencaoConversaoDeContas::btnImportarPlanoSNCClick);
    connect(btnImportarMovimentosPOC, &QPushButton::clicked, this,
            &TFormManutencaoConversaoDeContas::btnImportarMovimentosPOCClick);
    connect(btnSeguinte, &QPushButton::clicked, this, [this] { SeleccionarAba(1); });
    connect(btnCancelar1, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::BtnSairClick);
    connect(btnAjuda1, &QPushButton::clicked, this, [this] { Ajuda(1); });
    connect(btnResolverConflito, &QPushButton::clicked, this,
            &TFormManutencaoConversaoDeContas::btnResolverConflitoClick);
    connect(SpTBXSpeedButton13, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::CopiarDados);
    // Rows of the view count from 0 and records of the table from 1, so a click on the top row
    // goes to record 1. This holds because the view shows the model directly, with no sorting
    // proxy between them.
    connect(DBGridEhConverte, &QTableView::clicked, this, [this](const QModelIndex &i) {
        m_dados.Tabela().setRecNo(i.row() + 1);
        MostrarContaSnc(false);
    });
    // Qt sends clicked for the first press of a double click, so the plain lookup has already run
    // by the time this one repeats it with maisProxima true.
    connect(DBGridEhConverte, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        m_dados.Tabela().setRecNo(i.row() + 1);
        MostrarContaSnc(true);
    });
    // A reset of the model can change the number of rows, so the footer is written again without
    // each caller having to remember it.
    connect(ModeloConverte, &QAbstractItemModel::modelReset, this, &TFormManutencaoConversaoDeContas::actualizarRodape);
}

// Builds the four numbered steps, the options, the log and the buttons of the second page. The
// enabled state of those buttons is not settled here but in SeleccionarAba(), each time the page
// is entered.
void TFormManutencaoConversaoDeContas::criarPaginaImportar()
{
    QWidget *p = TabSheetImportar;
    // The grid layout is created with the box as its parent and so installs itself there; linha()
    // fetches it back through layout().
    const auto grupo = [p](const QString &titulo) {
        auto *g = new QGroupBox(titulo, p);
        new QGridLayout(g);
        return g;
    };
    // Adds a row below those the group already has, as step 3 does three times. The cast is valid
    // only for a box made by grupo(), which has a grid layout; the NOTAS box has another kind. A
    // null barra leaves the second column empty, as for the two options.
    const auto linha = [](QGroupBox *g, QCheckBox *caixa, QProgressBar *barra) {
        auto *l = static_cast<QGridLayout *>(g->layout());
        const int r = l->rowCount();
        l->addWidget(caixa, r, 0);
        if (barra)
            l->addWidget(barra, r, 1);
    };
    CheckBoxVerEstrutura =
        Caixa(p, "CheckBoxVerEstrutura", QStringLiteral("Verificar estrutura da tabela de conversão"));
    ProgressBarVerEstrutura = Barra(p, "ProgressBarVerEstrutura");
    CheckBoxCopia = Caixa(p, "CheckBoxCopia", QStringLiteral("Efectuar uma cópia de segurança"));
    ProgressBarCopia = Barra(p, "ProgressBarCopia");
    CheckBoxMovimentos = Caixa(p, "CheckBoxMovimentos", QStringLiteral("Actualização do ficheiro de movimentos"));
    ProgressBarMovimentos = Barra(p, "ProgressBarMovimentos");
    CheckBoxPlanoGer = Caixa(p, "CheckBoxPlanoGer", QStringLiteral("Actualização do plano de contas geral"));
    ProgressBarPlanoGer = Barra(p, "ProgressBarPlanoGer");
    CheckBoxPlanoAna = Caixa(p, "CheckBoxPlanoAna", QStringLiteral("Actualização do plano de contas analítico"));
    ProgressBarPlanoAna = Barra(p, "ProgressBarPlanoAna");
    CheckBoxLimparAcu = Caixa(p, "CheckBoxLimparAcu", QStringLiteral("Limpar acumulados dos planos"));
    ProgressBarLimparAcu = Barra(p, "ProgressBarLimparAcu");
    CheckBoxReintegrar = Caixa(p, "CheckBoxReintegrar", QStringLiteral("Reintegração de movimentos"));
    ProgressBarReintegrar = Barra(p, "ProgressBarReintegrar");
    // Ticked by the program as the steps complete, never by the user.
    for (QCheckBox *c : {CheckBoxVerEstrutura, CheckBoxCopia, CheckBoxMovimentos, CheckBoxPlanoGer, CheckBoxPlanoAna,
                         CheckBoxLimparAcu, CheckBoxReintegrar})
        c->setAttribute(Qt::WA_TransparentForMouseEvents), c->setFocusPolicy(Qt::NoFocus);
    // These two are left out of the loop above because they belong to the user. btnImportarClick()
    // reads them once, as the run is being set up.
    CheckBoxImportarMovAna =
        Caixa(p, "CheckBoxImportarMovAna", QStringLiteral("Importar movimentos da Contabilidade Analítica"));
    CheckBoxImportarMovAna->setChecked(true);
    CheckBoxImportarMovCus =
        Caixa(p, "CheckBoxImportarMovCus", QStringLiteral("Importar movimentos dos Centros de Custo"));
    CheckBoxImportarMovCus->setChecked(true);

    QGroupBox *passo1 = grupo(QStringLiteral(" 1º Passo - Verificação de dados "));
    linha(passo1, CheckBoxVerEstrutura, ProgressBarVerEstrutura);
    QGroupBox *passo2 = grupo(QStringLiteral(" 2º Passo - Cópia de segurança "));
    linha(passo2, CheckBoxCopia, ProgressBarCopia);
    QGroupBox *passo3 = grupo(QStringLiteral(" 3º Passo - Actualizar numeros das contas "));
    linha(passo3, CheckBoxMovimentos, ProgressBarMovimentos);
    linha(passo3, CheckBoxPlanoGer, ProgressBarPlanoGer);
    linha(passo3, CheckBoxPlanoAna, ProgressBarPlanoAna);
    QGroupBox *passo4 = grupo(QStringLiteral(" 4º Passo - Reintegrar movimentos"));
    linha(passo4, CheckBoxLimparAcu, ProgressBarLimparAcu);
    linha(passo4, CheckBoxReintegrar, ProgressBarReintegrar);
    QGroupBox *opcoes = grupo(QStringLiteral(" Opções "));
    linha(opcoes, CheckBoxImportarMovAna, nullptr);
    linha(opcoes, CheckBoxImportarMovCus, nullptr);

    HTMLStaticText1 = new QTextBrowser(p);
    HTMLStaticText1->setObjectName(QStringLiteral("HTMLStaticText1"));
    QGroupBox *notas = new QGroupBox(QStringLiteral("NOTAS"), p);
    (new QVBoxLayout(notas))->addWidget(HTMLStaticText1);

    btnPreparar = Botao(p, "btnPreparar", QStringLiteral("Preparar Importação"));
    btnImportar = Botao(p, "btnImportar", QStringLiteral("Importar"));
    btnConcluir = Botao(p, "btnConcluir", QStringLiteral("Concluir a Conversão"));
    btnBack = Botao(p, "btnBack", QStringLiteral("Voltar à tabela de conversão"));
    btnCancelar2 = Botao(p, "btnCancelar2", QStringLiteral("Cancelar a Conversão"));
    btnAjuda2 = Botao(p, "btnAjuda2", QStringLiteral("Ajuda"));

    auto *passos = new QVBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{passo1, passo2, passo3, passo4, opcoes})
        passos->addWidget(w);
    passos->addStretch();
    auto *corpo = new QHBoxLayout;
    corpo->addLayout(passos, 1);
    corpo->addWidget(notas, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda2);
    botoes->addWidget(btnBack);
    botoes->addStretch();
    for (QPushButton *b : {btnPreparar, btnImportar, btnConcluir, btnCancelar2})
        botoes->addWidget(b);
    auto *pagina = new QVBoxLayout(p);
    pagina->addLayout(corpo, 1);
    pagina->addLayout(botoes);

    connect(btnPreparar, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::btnPrepararClick);
    connect(btnImportar, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::btnImportarClick);
    connect(btnConcluir, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::btnConcluirClick);
    connect(btnBack, &QPushButton::clicked, this, [this] { SeleccionarAba(2); });
    connect(btnCancelar2, &QPushButton::clicked, this, &TFormManutencaoConversaoDeContas::BtnSairClick);
    connect(btnAjuda2, &QPushButton::clicked, this, [this] { Ajuda(2); });
}

// Returns 0 when access is refused, the same value as QDialog::Rejected, so a caller cannot tell a
// refusal from a cancelled dialog. FormShow() is called from here, not from a show event, and so
// runs once for each opening.
int TFormManutencaoConversaoDeContas::Mostrar()
{
    // The conversion rewrites a whole year's journal.
    if (!AcessoSupervisor())
        return 0;
    FormShow();
    const int resultado = ui::interaction().showModal(*this);
    FormClose();
    return resultado;
}

void TFormManutencaoConversaoDeContas::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, false, 0);
    PageControl->setCurrentWidget(TabSheetTabela);
    // If the tables cannot be opened the rest is skipped, yet Mostrar() still shows the dialog.
    // That is why the commands test for an open table before they work.
    if (!m_dados.Abrir())
        return;
    // The opening state is the 21 and 22 box ticked and this one clear. The handler called just
    // below then disables this one, since the two exclude each other.
    SpTBXCheckBoxImportarSemMov->setChecked(false);
    SpTBXCheckBoxImportarSemMov->setEnabled(true);
    SpTBXCheckBoxImportar21e22->setChecked(true);
    // Ticking the box applies it, as a click does.
    SpTBXCheckBoxImportar21e22Click();
    m_mostrar->button(0)->setChecked(true);
    btnResolverConflito->setEnabled(false);
    limparNotas();
    m_dados.NoInicio();
    DBGridEhPlaGer->sincronizar();
    actualizarRodape();
}

// For use after something else may have rewritten the company's file, such as the chart import or
// a conversion run. If reopening fails, the grid and the footer are left untouched.
void TFormManutencaoConversaoDeContas::ReabrirTabelas()
{
    if (!m_dados.Reabrir())
        return;
    DBGridEhPlaGer->sincronizar();
    actualizarRodape();
}

void TFormManutencaoConversaoDeContas::FormClose()
{
    if (DM)
        m_dados.Fechar();
}

// Esc and the window's close button both reach a QDialog through reject(), so refusing here covers
// them. BtnSairClick() calls QDialog::reject() by name to get past this test once the conversion
// has been undone.
void TFormManutencaoConversaoDeContas::reject()
{
    // Only concluding or cancelling ends an applied conversion.
    if (m_dados.AplicadaNaoConcluida())
        return;
    QDialog::reject();
}

// The group is exclusive and starts with button 0 checked, so the -1 that checkedId() gives for no
// choice does not arise.
int TFormManutencaoConversaoDeContas::EscolhaMostrar() const
{
    return m_mostrar->checkedId();
}

// Finds the row again by its account code and not by its number, because a bulk command or another
// choice of rows can move it. It also brings the view's own current cell into line with the cursor
// in m_dados.
void TFormManutencaoConversaoDeContas::voltarAConta(const QString &contaPoc)
{
    if (!m_dados.Tabela().isOpen())
        return;
    const int linha = m_dados.IrParaConta(contaPoc);
    // A negative row means the account is not among the rows shown, for instance when the new
    // choice hides it. The view's selection is then left alone, but the grid still gets the focus.
    if (linha >= 0)
        DBGridEhConverte->setCurrentIndex(
            ModeloConverte->index(linha, ModeloConversao::Coluna(QStringLiteral("PlaConV7"))));
    DBGridEhConverte->setFocus();
}

void TFormManutencaoConversaoDeContas::actualizarRodape()
{
    LabelRodapeConverte->setText(QString::number(m_dados.NumeroDeContas()) + QStringLiteral(" Contas"));
}

// The common frame of the bulk commands: remember the account, go back to showing all, run the
// command, then refresh and return to that account. If 211 was current before, it is current again
// afterwards, provided it is still listed.
void TFormManutencaoConversaoDeContas::ComandoEmMassa(const std::function<void(db::Database &)> &comando)
{
    if (!m_dados.Aberta())
        return;
    // Read before the command runs, since the cursor may stand elsewhere afterwards.
    const QString conta = m_dados.ContaPocActual();
    // This only moves the radio button; MostrarOcultar() is not called by it. The conflict button
    // goes off with it, as it belongs to the conflicts view.
    m_mostrar->button(0)->setChecked(true);
    btnResolverConflito->setEnabled(false);
    try {
        // Lives only inside the try block, so it is destroyed before a catch handler opens its
        // message box.
        EsperaACalcular espera;
        m_dados.EmMassa(comando);
    } catch (const db::Error &e) {
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
    }
    // Reached after a failed command too, so that the grids show what the tables hold now and not
    // what was expected of them.
    DBGridEhPlaGer->sincronizar();
    voltarAConta(conta);
    actualizarRodape();
}

void TFormManutencaoConversaoDeContas::btnCalcularEquivAutoClick()
{
    ComandoEmMassa([](db::Database &firma) { CalcularEquivalenciasAutomaticas(firma); });
}

void TFormManutencaoConversaoDeContas::btnVerificarEstruturaClick()
{
    // The box is read before the command starts and captured by value, so the whole command works
    // with the one setting.
    const bool resolver = CheckBoxConflitosAuto->isChecked();
    ComandoEmMassa([resolver](db::Database &firma) { VerificarEstrutura(firma, resolver); });
}

// Runs for ticking and for unticking, with the new state as the command's argument. From the
// opening state the user first clears the 21 and 22 box, which enables this one; ticking this one
// then clears and disables the other. Unticking enables the other again but does not tick it.
void TFormManutencaoConversaoDeContas::SpTBXCheckBoxImportarSemMovClick()
{
    const bool importar = SpTBXCheckBoxImportarSemMov->isChecked();
    if (importar)
        SpTBXCheckBoxImportar21e22->setChecked(false);
    SpTBXCheckBoxImportar21e22->setEnabled(!importar);
    ComandoEmMassa([importar](db::Database &firma) { ImportarContasSemMovimentos(firma, importar); });
}

// The mirror of the handler above, for the other box. FormShow() also calls it directly, so
// opening the dialog already runs this bulk command with the value true.
void TFormManutencaoConversaoDeContas::SpTBXCheckBoxImportar21e22Click()
{
    const bool importar = SpTBXCheckBoxImportar21e22->isChecked();
    if (importar)
        SpTBXCheckBoxImportarSemMov->setChecked(false);
    SpTBXCheckBoxImportarSemMov->setEnabled(!importar);
    ComandoEmMassa([importar](db::Database &firma) { Importar21e22SemMovimentos(firma, importar); });
}

// Called by a click on a radio button and, with 0, by SeleccionarAba(). The choice replaces the
// rows shown, and the account that was current is looked up again among the new ones.
void TFormManutencaoConversaoDeContas::MostrarOcultar(int escolha)
{
    // Switched off before the test for an open table, so that it cannot stay enabled from an
    // earlier choice when the method leaves early.
    btnResolverConflito->setEnabled(false);
    if (!m_dados.Tabela().isOpen())
        return;
    const QString conta = m_dados.ContaPocActual();
    m_dados.MostrarEscolha(escolha);
    // Needed when the call comes from code: the radio button has not moved then and would show a
    // choice other than the rows on screen.
    if (m_mostrar->checkedId() != escolha)
        m_mostrar->button(escolha)->setChecked(true);
    btnResolverConflito->setEnabled(escolha == kMostrarConflitos);
    voltarAConta(conta);
    actualizarRodape();
}

void TFormManutencaoConversaoDeContas::ChangeCase(int tag)
{
    m_dados.MudarCaixaDaDescricao(tag);
}

void TFormManutencaoConversaoDeContas::btnNovaContaSncClick()
{
    // The form is tested first, so NovaContaSnc() is not called when there is no form in which to
    // fill in the new account.
    if (!FormPlanoGerInserir || !m_dados.NovaContaSnc())
        return;
    FormPlanoGerInserir->setWindowTitle(QStringLiteral(" Nova conta ..."));
    FormPlanoGerInserir->Mostrar();
    DBGridEhPlaGer->sincronizar();
}

// The decision is worked out before the user is asked anything. Two of its results are refusals
// with different displays, and only what is left over reaches the confirmation.
void TFormManutencaoConversaoDeContas::btnApagarContaSNCClick()
{
    const std::optional<ContaSncAApagar> conta = m_dados.ContaSncAApagarActual();
    if (!conta)
        return;
    const DecisaoApagarConta &decisao = conta->decisao;
    if (decisao.resultado == DecisaoApagarConta::Resultado::RecusaClasse) {
        Mensagem(QString::fromUtf8(kTextoNaoPodeApagar), ui::MessageType::Warning, ui::Button::Ok,
                 QStringLiteral("Atenção"));
        return;
    }
    // An account with movements stays: the charts would no longer agree
    // with the journal.
    if (decisao.resultado == DecisaoApagarConta::Resultado::RecusaAviso) {
        // The form only explains the refusal. The return stands outside this test, so the account
        // is kept even when the form does not exist.
        if (FormAvisoRed) {
            FormAvisoRed->LabelTitle2->setText(decisao.tituloAviso);
            FormAvisoRed->LimparMemo();
            for (const QString &l : decisao.linhasAviso)
                FormAvisoRed->AdicionarLinha(l);
            FormAvisoRed->Mostrar();
        }
        return;
    }
    if (!FormApagarItem)
        return;
    FormApagarItem->resize(500, FormApagarItem->height());
    FormApagarItem->LabelItem->setText(QStringLiteral("Conta: ") + conta->codigo);
    FormApagarItem->LabelQuestion->setText(QStringLiteral("Deseja apagar esta conta ?"));
    FormApagarItem->LabelDesc->setText(conta->descricao);
    // The order of the two conditions matters: ApagarContaSnc() is called only after a Yes, and
    // the beep follows only when it returns true.
    if (FormApagarItem->Mostrar() == ui::ModalResult::Yes && m_dados.ApagarContaSnc())
        BeepAviso();
    DBGridEhPlaGer->sincronizar();
}

void TFormManutencaoConversaoDeContas::BtnCopiasClick()
{
    // The backups dialog can also restore the open company-year's file, so the table may hold
    // other data when it returns. It is read again whether or not anything was restored.
    ExecutarOpcaoRegistada(QStringLiteral("TfmBackupsTBX"));
    m_dados.LerTabelaDeNovo();
    actualizarRodape();
}

void TFormManutencaoConversaoDeContas::btnImportarPlanoSNCClick()
{
    // The chart may have been replaced while that dialog was open, so both tables are reopened and
    // not merely read again.
    ExecutarOpcaoRegistada(QStringLiteral("TFormPoc2sncImportarPlano"));
    ReabrirTabelas();
}

void TFormManutencaoConversaoDeContas::btnImportarMovimentosPOCClick()
{
    ExecutarOpcaoRegistada(QStringLiteral("TFormPoc2sncImportarMov"));
}

// Only one direction can be settled here. An SNC account of type M facing a POC account of another
// type can be turned into type I, if the user agrees. An SNC account that is not M facing a POC
// account of type M brings the warning and changes nothing. A row falls under one case at most.
void TFormManutencaoConversaoDeContas::btnResolverConflitoClick()
{
    std::optional<ConflitoDaLinha> conflito = m_dados.ConflitoActual();
    if (!conflito)
        return;
    // The message's default button is No, so pressing Enter without reading leaves the SNC chart
    // as it is.
    if (conflito->tipoSnc == QLatin1String("M") && conflito->tipoPoc != QLatin1String("M") &&
        MensagemBotaoDefeito(QStringLiteral("Deseja converter o TIPO de conta do \r\nPlano SNC para \"Tipo I\" "
                                            "(intermédia) ?"),
                             ui::MessageType::Confirmation, ui::Button::Yes | ui::Button::No, QStringLiteral("Atenção"),
                             ui::Button::No) == ui::ModalResult::Yes) {
        m_dados.TornarContaSncIntermedia(conflito->codigoSnc);
        conflito->tipoSnc = QStringLiteral("I");
    }
    if (conflito->tipoSnc != QLatin1String("M") && conflito->tipoPoc == QLatin1String("M"))
        Mensagem(QStringLiteral("Não pode converter de forma automatica as\r\n\"Contas Intermédias\" em \"Contas de "
                                "Movimento\"."),
                 ui::MessageType::Warning, ui::Button::Ok);
}

// Needs a current row. When CopiarContaEDescricao() returns false the user is told that the SNC
// column is already filled, and the method leaves without moving the view.
void TFormManutencaoConversaoDeContas::CopiarDados()
{
    if (!m_dados.TemLinha())
        return;
    const QString conta = m_dados.ContaPocActual();
    if (!m_dados.CopiarContaEDescricao()) {
        Mensagem(QStringLiteral("Não pode copiar se a coluna do SNC já estiver preenchida."), ui::MessageType::Warning,
                 ui::Button::Ok);
        return;
    }
    voltarAConta(conta);
}

// The grid follows only when the lookup returns true; otherwise it stays on the account it was
// showing.
void TFormManutencaoConversaoDeContas::MostrarContaSnc(bool maisProxima)
{
    if (m_dados.MostrarContaSnc(maisProxima))
        DBGridEhPlaGer->sincronizar();
}

// The button acts on the cursor in m_dados, which is separate from the view's current cell. Going
// back to the account now current brings the two together; with no row left there is nothing to
// select.
void TFormManutencaoConversaoDeContas::NavegarConverte(int botao)
{
    m_dados.Navegar(botao);
    if (m_dados.TemLinha())
        voltarAConta(m_dados.ContaPocActual());
}

// --- second page ---------------------------------------------------------

void TFormManutencaoConversaoDeContas::SeleccionarAba(int tag)
{
    // The tag tells which page the button is on, not which page to show: 1 comes from the table
    // and leads to the import page, 2 comes from the import page and leads back.
    if (tag == 2) {
        PageControl->setCurrentWidget(TabSheetTabela);
        return;
    }
    PageControl->setCurrentWidget(TabSheetImportar);
    // The import starts from the table with no choice of rows in force, whatever the user had been
    // looking at on the first page.
    MostrarOcultar(0);
    reporPassos(true);
    // The table may have been edited since the last check, so entering the page discards that
    // check: Importar stays off until Preparar succeeds again. An applied run cannot be lost this
    // way, because btnBack remains disabled after it.
    btnImportar->setEnabled(false);
    btnConcluir->setEnabled(false);
    btnPreparar->setEnabled(true);
    btnBack->setEnabled(true);
    btnCancelar2->setEnabled(true);
}

// Clears the boxes and bars of the steps. With comVerificacao false the pair of step 1 is skipped,
// for a caller that deals with the check separately, as BtnSairClick() does.
void TFormManutencaoConversaoDeContas::reporPassos(bool comVerificacao)
{
    const std::pair<QCheckBox *, QProgressBar *> passos[] = {
        {CheckBoxMovimentos, ProgressBarMovimentos},     {CheckBoxPlanoGer, ProgressBarPlanoGer},
        {CheckBoxPlanoAna, ProgressBarPlanoAna},         {CheckBoxLimparAcu, ProgressBarLimparAcu},
        {CheckBoxReintegrar, ProgressBarReintegrar},     {CheckBoxCopia, ProgressBarCopia},
        {CheckBoxVerEstrutura, ProgressBarVerEstrutura},
    };
    for (const auto &[caixa, barra] : passos) {
        if (!comVerificacao && caixa == CheckBoxVerEstrutura)
            continue;
        caixa->setChecked(false);
        barra->setValue(0);
    }
}

// Keeps the raw entries in m_notas and rebuilds the whole page from them for each note, so the
// work grows with the length of the log.
void TFormManutencaoConversaoDeContas::escreverNota(const QString &entrada)
{
    m_notas << entrada;
    HTMLStaticText1->setHtml(ParaHtml(m_notas));
    // setHtml() puts the cursor back at the start, so moving it to the end has to come afterwards
    // for the newest entry to be in view.
    HTMLStaticText1->moveCursor(QTextCursor::End);
}

// Both must be emptied: with only the browser cleared, the next escreverNota() would bring the old
// entries back from m_notas.
void TFormManutencaoConversaoDeContas::limparNotas()
{
    m_notas.clear();
    HTMLStaticText1->clear();
}

void TFormManutencaoConversaoDeContas::btnPrepararClick()
{
    if (!m_dados.FicheiroLigado())
        return;
    m_mostrar->button(0)->setChecked(true);
    ProgressBarVerEstrutura->setValue(0);
    CheckBoxVerEstrutura->setChecked(false);
    // Withdrawn before the check starts, so a check that finds errors or throws leaves the import
    // disabled without further work.
    btnImportar->setEnabled(false);
    limparNotas();
    NotasDoDialogo notas([this](const QString &e) { escreverNota(e); });
    ui::WidgetProgress barra(ProgressBarVerEstrutura);
    try {
        const ResultadoVerificacaoConversao r = m_dados.Verificar(notas, &barra);
        // ok() means no errors at all. A check stopped past the limit of 25 carries 26, so it
        // fails the same test and needs no look at abortada.
        if (r.ok()) {
            CheckBoxVerEstrutura->setChecked(true);
            btnImportar->setEnabled(true);
        }
    } catch (const db::Error &e) {
        // The log is HTML, so the message is escaped; a < in the database's text would otherwise
        // be read as the start of a tag.
        escreverNota(QStringLiteral("<br><b>   Erro:</b> ") + e.message().toHtmlEscaped());
    }
}

// Runs steps 2 to 4. Everything that can still be declined comes before the buttons are disabled,
// so leaving early keeps the page as it was after the check.
void TFormManutencaoConversaoDeContas::btnImportarClick()
{
    if (!m_dados.AbrirExclusivo())
        return;
    if (Form1) {
        try {
            // For a year already marked as converted this holds a warning with the number of lines
            // a new run would treat as POC lines; otherwise it is empty and nothing is asked. The
            // default answer is No.
            const std::optional<QString> pergunta =
                m_dados.PerguntaAntesDeAplicar(Form1->FirmaActual, Form1->AnoActual);
            if (pergunta && MensagemBotaoDefeito(*pergunta, ui::MessageType::Warning, ui::Button::Yes | ui::Button::No,
                                                 QString(), ui::Button::No) != ui::ModalResult::Yes)
                return;
        } catch (const db::Error &e) {
            Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
            return;
        }
    }
    OpcoesConversao opcoes;
    opcoes.importarMovAna = CheckBoxImportarMovAna->isChecked();
    opcoes.importarMovCus = CheckBoxImportarMovCus->isChecked();
    // Left empty without Form1, so that Aplicar() is told there is no known year instead of being
    // given an invented one.
    std::optional<ManutencaoConversao::AnoDaConversao> anoDaConversao;
    if (Form1)
        anoDaConversao = ManutencaoConversao::AnoDaConversao{Form1->FirmaActual, Form1->AnoActual};
    // Disabled for the whole run, so that events handled meanwhile cannot start a second run, a
    // check or a cancellation on top of it.
    for (QPushButton *b : {btnPreparar, btnCancelar2, btnBack, btnImportar})
        b->setEnabled(false);

    // Declared outside the try block because p keeps their addresses, which must stay valid until
    // Aplicar() returns.
    ui::WidgetProgress copia(ProgressBarCopia), movimentos(ProgressBarMovimentos), planoGer(ProgressBarPlanoGer),
        planoAna(ProgressBarPlanoAna), limpar(ProgressBarLimparAcu), reintegrar(ProgressBarReintegrar);
    // Filled by position, in the order of the fields of ProgressosConversao. Since six of them
    // have the same type, a field inserted or moved in the struct would swap bars without any
    // complaint from the compiler.
    ProgressosConversao p{&copia, &movimentos, &planoGer, &planoAna, &limpar, &reintegrar, {}};
    // AplicarConversao() calls this once a run has stopped and before it puts the file back, so
    // the restore waits until the message is closed.
    p.aoAbortar = [] {
        Mensagem(QStringLiteral("A operação foi abortada.\r\n\r\nIrão ser repostos os valores anteriores."),
                 ui::MessageType::Warning, ui::Button::Ok);
    };
    NotasDoDialogo notas([this](const QString &e) { escreverNota(e); });
    const int limite = Form1 ? Form1->TamanhoMaximoIntermedias : 10;
    ResultadoConversao r;
    // Separates a run that threw before it could give a result from one that stopped and returned.
    // After an exception r keeps its defaults, so every step box below is cleared.
    bool correu = false;
    try {
        r = m_dados.Aplicar(opcoes, anoDaConversao, limite, notas, p);
        correu = true;
    } catch (const db::Error &e) {
        // A refusal because someone else has the file open gets a text of its own; other database
        // errors are shown as they came.
        Mensagem(e.kind() == db::Error::Kind::ExclusiveRefused ? QString::fromUtf8(kTextoAcessoExclusivo) : e.message(),
                 ui::MessageType::Error, ui::Button::Ok);
    } catch (const FileCopyError &e) {
        // The copy could not be made: nothing was written.
        Mensagem(QString::fromLocal8Bit(e.what()), ui::MessageType::Error, ui::Button::Ok);
    } catch (const ErroPeriodoBloqueado &e) {
        Mensagem(QString::fromUtf8(e.what()), ui::MessageType::Error, ui::Button::Ok);
    }
    CheckBoxCopia->setChecked(r.copia);
    CheckBoxMovimentos->setChecked(r.movimentos);
    CheckBoxPlanoGer->setChecked(r.planoGer);
    CheckBoxPlanoAna->setChecked(r.planoAna);
    CheckBoxLimparAcu->setChecked(r.limparAcu);
    CheckBoxReintegrar->setChecked(r.reintegrar);
    if (correu && r.aplicada) {
        // From here there are two ways on, concluding or cancelling. Preparar, Importar and Voltar
        // stay disabled, so nothing else on the page can touch the books until one is chosen.
        btnConcluir->setEnabled(true);
        btnCancelar2->setEnabled(true);
    } else {
        // Back to the state after the check, which must be run again.
        if (correu) {
            CheckBoxVerEstrutura->setChecked(false);
            ProgressBarVerEstrutura->setValue(0);
        }
        btnConcluir->setEnabled(false);
        // Stays off after either kind of failure. Even where an exception left the step 1 box
        // ticked, Preparar has to be run again to enable it.
        btnImportar->setEnabled(false);
        for (QPushButton *b : {btnPreparar, btnBack, btnCancelar2})
            b->setEnabled(true);
    }
    // AplicarConversao() works on the file through a connection of its own, so the page's tables
    // are opened again whether the run was applied, was stopped or threw.
    ReabrirTabelas();
}

// Marks the year as converted and closes the dialog. An error or a false result shows a message
// and returns before accept(), so the dialog stays open and the user can try again or cancel.
void TFormManutencaoConversaoDeContas::btnConcluirClick()
{
    // Without Form1 both numbers are -1. ConcluirConversao() looks for the row by company and year
    // and gives false when it updates none.
    const int firma = Form1 ? Form1->FirmaActual : -1;
    const int ano = Form1 ? Form1->AnoActual : -1;
    bool feito = false;
    try {
        feito = m_dados.Concluir(firma, ano);
    } catch (const db::Error &e) {
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
        return;
    }
    if (!feito) {
        Mensagem(QStringLiteral("Erro na conclusão da importação"), ui::MessageType::Error, ui::Button::Ok);
        return;
    }
    accept();
}

// Serves the cancel buttons of both pages. With nothing applied it just closes; with an applied
// conversion waiting, the file is first put back, and the dialog closes only if that succeeds.
void TFormManutencaoConversaoDeContas::BtnSairClick()
{
    if (m_dados.AplicadaNaoConcluida()) {
        Mensagem(QStringLiteral("A importação foi anulada pelo utilizador.\r\n\r\nIrão ser repostos os valores "
                                "anteriores."),
                 ui::MessageType::Warning, ui::Button::Ok);
        reporPassos(false);
        CheckBoxVerEstrutura->setChecked(false);
        ProgressBarVerEstrutura->setValue(0);
        // Lets the cleared boxes and the closed message be painted before the copy starts, as the
        // copy runs in this same thread.
        QCoreApplication::processEvents();
        ui::WidgetProgress copia(ProgressBarCopia);
        try {
            // A failure here can be a database error or a file copy error, hence the catch of
            // their common base class. The cast then picks message() for the first and what() for
            // the others.
            m_dados.Anular(&copia);
        } catch (const std::exception &e) {
            // The applied conversion stays, and with it the way back.
            const auto *erro = dynamic_cast<const db::Error *>(&e);
            Mensagem(erro ? erro->message() : QString::fromLocal8Bit(e.what()), ui::MessageType::Error, ui::Button::Ok);
            ReabrirTabelas();
            // Leaves before the buttons are reset, so btnConcluir and btnCancelar2 are still
            // enabled from the run and the cancellation can be tried again.
            return;
        }
        ProgressBarCopia->setValue(0);
        CheckBoxCopia->setChecked(false);
        btnConcluir->setEnabled(false);
        btnImportar->setEnabled(false);
        for (QPushButton *b : {btnPreparar, btnBack, btnCancelar2})
            b->setEnabled(true);
        QCoreApplication::processEvents();
    }
    // Named with its class on purpose: the override in this dialog would test the applied state
    // again, and this handler has already dealt with it.
    QDialog::reject();
}

void TFormManutencaoConversaoDeContas::Ajuda(int tag)
{
    // Any tag other than 2 opens the topic of the table page.
    AbrirTopicoAjuda(tag == 2 ? QStringLiteral("Conversao_SNC_Final") : QStringLiteral("Conversao_SNC_Tabela"), this);
}

// Must have run before the dialog can be opened by its registered name. Each opening builds a new
// dialog and destroys it on return, so no widget state passes from one to the next. ID is read
// when the option runs and not when it is registered.
void RegistarConversaoDeContas()
{
    RegistarOpcao(kClasse, [] {
        TFormManutencaoConversaoDeContas dialogo(ID ? ID->JanelaPrincipal.data() : nullptr);
        return dialogo.Mostrar();
    });
}
