/*
 * Builds and runs the page where ledger entries are typed and the journal is browsed, with one tab
 * for normal entries and one for automated ones. The main window gets the frame from a registered
 * factory and then drives it through PedidoDaJanela, whose page requests run FrameEnter and
 * FrameExit. A prepared period arrives through the listener and goes to AplicarPeriodo, which
 * empties the entry fields and sets their limits. The grid and the journal cursor DM->tbPlaMov
 * follow each other: a selected row goes to a handler, and cursor changes come back through the
 * m_diario subscription and DM's signals. DM must therefore exist before the frame is built.
 */
#include "ledger/entry/frame_lancamentos.h"

#include "core/companies/abertura_firma.h"
#include "core/database/tdm.h"
#include "core/helpers/debug_trace.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/tecla_ajuda.h"
#include "ledger/entry/campo_dia.h"
#include "ledger/entry/dialogo_entrada.h"
#include "ledger/entry/frame_lancamentos_contexto.h"
#include "ledger/entry/lancamento_no_diario.h"
#include "ledger/entry/modelo_lancamentos.h"
#include "ledger/entry/modelos_automatizados.h"
#include "ledger/journal/dias_periodo.h"
#include "platform/db/cursor.h"
#include "platform/db/statement.h"
#include "platform/ui/cached_panel_style.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/kept_backdrop.h"
#include "platform/ui/uniform_table_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// Stays null until a frame is built, so the period listener tests it before use.
TFrameLancamentos *FrameLancamentos = nullptr;

const QString TFrameLancamentos::kDialogoFiltrar = QStringLiteral("TFormLancamentosFiltrar");
const QString TFrameLancamentos::kDialogoEmendar = QStringLiteral("TFormLancamentosEmendar");
const QString TFrameLancamentos::kDialogoApagar = QStringLiteral("TFormLancamentosApagar");
const QString TFrameLancamentos::kDialogoOpcoes = QStringLiteral("TFormLancamentosOpcoes");

namespace
{

// Fixes a label's size to `texto` in bold, the widest it shows: a new
// text at every line typed then does not lay the panel out again.
void fixarTamanhoNegrito(QLabel *l, const QString &texto)
{
    // The text is measured with a bold copy, so the label's own font stays as it was. The height
    // is the size hint at the time of the call, with 2 pixels of spare width.
    QFont negrito = l->font();
    negrito.setBold(true);
    l->setFixedSize(QFontMetrics(negrito).horizontalAdvance(texto) + 2, l->sizeHint().height());
}

// An amount's label, right-aligned, with room for an amount of billions in
// bold, as an amount left to post shows.
void reservarValor(QLabel *l)
{
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fixarTamanhoNegrito(l, QStringLiteral("-999.999.999,99"));
}

const QString kTextoBloqueado =
    QStringLiteral("O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês.");

} // namespace

using namespace entrada;

// The listener goes through the global pointer and captures no frame. A period prepared before the
// page is built is passed over, and a rebuilt frame needs no second registration.
void RegistarFrameLancamentos()
{
    RegistarFrame(TForm1::TAB_LANCAMENTOS, [](QWidget *pagina) { return new TFrameLancamentos(pagina); });
    RegistarOuvintePeriodo(QStringLiteral("TFrameLancamentos"), [](const PreparacaoPeriodo &p) {
        if (FrameLancamentos)
            FrameLancamentos->AplicarPeriodo(p);
    });
}

TFrameLancamentos::TFrameLancamentos(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameLancamentos"));
    DefinirTopicoAjuda(this, QStringLiteral("Lancamentos_Normais"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TabControlLancamentos = new QTabWidget(this);
    TabControlLancamentos->setObjectName(QStringLiteral("TabControlLancamentos"));
    SpLabelFrameLancamentosTabIcon = CriarIconeAba(TabControlLancamentos, "SpLabelFrameLancamentosTabIcon");
    TabControlLancamentos->addTab(new QWidget, QString());
    // Page 0 is empty and disabled, so normal entries are page 1 and automated ones page 2. The
    // Aba request in PedidoDaJanela uses these same numbers, so adding or moving a tab changes
    // what its callers get.
    TabControlLancamentos->setTabEnabled(0, false);
    TabControlLancamentos->addTab(criarAbaNormais(), QStringLiteral("Lançamentos Normais"));
    PaginaAutomatizados = criarAbaAutomatizados();
    TabControlLancamentos->addTab(PaginaAutomatizados, QStringLiteral("Lançamentos Automatizados"));
    TabControlLancamentos->setCurrentIndex(1);
    layout->addWidget(TabControlLancamentos);
    // Done last, when both tabs are built: the listener reaches the frame through this pointer and
    // writes straight into their fields.
    m_instancia.Tomar(FrameLancamentos, this);
}

TFrameLancamentos::~TFrameLancamentos()
{
    // The subscription's callback works on the grid and the entry fields, so it is dropped here,
    // before the other members and the child widgets are destroyed.
    m_diario.reset();
}

// --- building ---------------------------------------------------------------

QLineEdit *TFrameLancamentos::criarCampoComSelector(const char *nome, int tamanho, int tag, const QString &dica)
{
    // The tag tells EditSelPropertiesButtonClick which field asked. It equals the field's place in
    // m_campos plus one, as the Tag property set in criarNovoDocumento: EditGer is at 3 and has 4,
    // EditCus is at 7 and has 8. Reordering the fields means changing both.
    return CampoComSelector(nome, tamanho, dica,
                            [this, tag] { Protegido([&] { EditSelPropertiesButtonClick(tag); }); });
}

void TFrameLancamentos::ajustarLarguraDoCampo(QLineEdit *campo)
{
    // The accounts as wide as the codes of a chart run (ten characters,
    // longer ones scroll), the amount as wide as billions; the
    // description takes the rest.
    QString amostra;
    // The field is recognised by comparing pointers, so the members must be assigned before this
    // is called. EditDes matches none of them and keeps its free width.
    if (campo == EditGer || campo == EditAna || campo == EditCus)
        amostra = QString(10, QLatin1Char('0'));
    else if (campo == EditVal)
        amostra = QStringLiteral("-999.999.999,99");
    else
        return;
    // Its own width for seventeen x's (Qt's), its margins and selector
    // button kept, in the font and the look it has now.
    const QFontMetrics fm = campo->fontMetrics();
    // With an x of 7 pixels, a size hint of 150 and a sample of 80, the frame and button take 150
    // - 119 = 31, and the result is 31 + 80 + 1 = 112.
    const int largura =
        campo->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x')) + fm.horizontalAdvance(amostra) + 1;
    // An account field may still shrink below this width in a narrow window. The amount gets it as
    // its minimum too, which fixes its width so that the figures are not cut.
    campo->setMaximumWidth(largura);
    if (campo == EditVal)
        campo->setMinimumWidth(largura);
}

// Lays out the entry row. The order of m_campos decides the column, the Tag and the tab order of
// the fields, and the captions and spans below are read by the same index, so the three lists must
// stay in step.
QWidget *TFrameLancamentos::criarNovoDocumento()
{
    auto *corpo = new QWidget;
    auto *grelha = new QGridLayout(corpo);
    grelha->setContentsMargins(4, 4, 4, 4);
    grelha->setHorizontalSpacing(4);

    EditDat = new CampoDia;
    EditDat->setObjectName(QStringLiteral("EditDat"));
    LabelDataLanca = new QLabel;
    LabelDataLanca->setObjectName(QStringLiteral("LabelDataLanca"));
    auto *data = new QWidget;
    auto *dataLayout = new QHBoxLayout(data);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    dataLayout->addWidget(EditDat);
    dataLayout->addWidget(LabelDataLanca);

    EditInt = new QSpinBox;
    EditInt->setObjectName(QStringLiteral("EditInt"));
    // Values set from code do not count as typed: the textEdited signal connected below comes from
    // the user's editing only, so a setValue leaves m_numeroProposto as it is.
    EditInt->setRange(0, 999999999);
    // A number the user types, even the one proposed, is the user's: the
    // line joins that document on purpose.
    if (auto *digitos = EditInt->findChild<QLineEdit *>())
        connect(digitos, &QLineEdit::textEdited, this, [this] { m_numeroProposto.reset(); });
    EditDia = new QComboBox;
    EditDia->setObjectName(QStringLiteral("EditDia"));
    EditGer = criarCampoComSelector("EditGer", 15, 4, QStringLiteral("Mostrar Plano de Contas (Ctrl+Enter)"));
    EditVal = new QLineEdit;
    EditVal->setObjectName(QStringLiteral("EditVal"));
    EditVal->setAlignment(Qt::AlignRight);
    setValor(Money());
    EditDes = criarCampoComSelector("EditDes", 30, 6, QStringLiteral("Mostrar Códigos de Movimentos (Ctrl+Enter)"));
    EditAna = criarCampoComSelector("EditAna", 15, 7, QStringLiteral("Mostrar Plano de Contas (Ctrl+Enter)"));
    EditCus = criarCampoComSelector("EditCus", 15, 8, QStringLiteral("Mostrar Centros de Custo (Ctrl+Enter)"));
    EditDC = new QComboBox;
    EditDC->setObjectName(QStringLiteral("EditDC"));
    EditDC->addItems({QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("+"), QStringLiteral("-")});
    // Adding items to an empty combo box selects the first one. Clearing the selection keeps D
    // from standing there as if the user had chosen it.
    EditDC->setCurrentIndex(-1);

    // The date's place first holds the container with the field and its label, so that the grid
    // lays out the two together. EditDat itself takes the place further down, before tags and
    // filters are set.
    m_campos = {data, EditInt, EditDia, EditGer, EditVal, EditDes, EditAna, EditCus, EditDC};
    const char *legendas[9] = {"Data",      "Nº Interno",      "Diário",          "Conta Geral", "Valor",
                               "Descrição", "Conta Analítica", "Centro de Custo", "D/C"};
    // Grid columns taken by each field, 17 in total. The date is in column 0, the number in 1, the
    // diary in 2 and 3, and the description in 8 to 11, the only columns that stretch.
    const int larguras[9] = {1, 1, 2, 2, 2, 4, 2, 2, 1};
    int coluna = 0;
    for (int i = 0; i < 9; ++i) {
        // The description takes the room the other fields leave, as its
        // column of the grid does.
        for (int c = coluna; c < coluna + larguras[i]; ++c)
            grelha->setColumnStretch(c, m_campos[std::size_t(i)] == EditDes ? 1 : 0);
        // A caption of two words may take two lines, so that the row fits
        // the window at the size it opens with.
        auto *legenda = new QLabel(QString::fromUtf8(legendas[i]));
        legenda->setWordWrap(true);
        grelha->addWidget(legenda, 0, coluna, 1, larguras[i], Qt::AlignBottom);
        grelha->addWidget(m_campos[std::size_t(i)], 1, coluna, 1, larguras[i]);
        // Fields change at every key: each paints alone.
        ui::KeptBackdrop::install(m_campos[std::size_t(i)]);
        if (auto *linha = qobject_cast<QLineEdit *>(m_campos[std::size_t(i)]))
            linha->setStyle(ui::CachedPanelStyle::instance());
        coluna += larguras[i];
    }
    // From here on the list must hold the field and not its container: the Tag, the event filter
    // and the tab order belong on the widget that receives the keys.
    m_campos[0] = EditDat;
    // Runs after the loop above has set the fields' style, since the width is worked out from the
    // size hint under that style.
    for (QLineEdit *campo : {EditGer, EditVal, EditAna, EditCus})
        ajustarLarguraDoCampo(campo);
    for (int i = 0; i < 9; ++i) {
        QWidget *campo = m_campos[std::size_t(i)];
        campo->setProperty("Tag", i + 1);
        campo->installEventFilter(this);
        // Adding the fields to the grid has already made them children of the same widget.
        // setTabOrder needs that, as it links only widgets of one window.
        if (i > 0)
            setTabOrder(m_campos[std::size_t(i - 1)], campo);
    }

    auto *ajuda = new QHBoxLayout;
    auto *texto = new QLabel(QStringLiteral(
        "Para terminar o documento, pode usar as teclas MAIS (+) para debito, MENOS (-) para crédito e DIVIDIR ( / ) "
        "para contrapartida com valor automatico (no teclado numérico)."));
    texto->setWordWrap(true);
    btnAjuda = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QString());
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    // Without focus of its own, the button leaves the cursor in the field being filled, and
    // clicking it does not count as leaving that field.
    btnAjuda->setFocusPolicy(Qt::NoFocus);
    connect(btnAjuda, &QPushButton::clicked, this,
            [this] { AbrirTopicoAjuda(QStringLiteral("Lancamentos_Normais"), this); });
    ajuda->addWidget(texto, 1);
    ajuda->addWidget(btnAjuda);
    // After the loop coluna is 17, the total of the spans, so the help row runs under the whole
    // entry row.
    grelha->addLayout(ajuda, 2, 0, 1, coluna);
    return corpo;
}

QWidget *TFrameLancamentos::criarDocumentoCorrente()
{
    // The labels start at kSemNada. They are filled later by mostrarTotaisDocumento and
    // mostrarDescricoes, on signals from DM, and emptied by labelsVazios.
    NxFlipPanelDocCorrente = new QGroupBox(QStringLiteral("Informação do Documento corrente"));
    auto *g = new QGridLayout(NxFlipPanelDocCorrente);
    // Descriptions are cut to the panel; amounts are always whole.
    const auto etiqueta = [](const char *nome, bool descricao) {
        QLabel *l = descricao ? new ui::ElidedLabel(kSemNada) : new QLabel(kSemNada);
        l->setObjectName(QLatin1String(nome));
        l->setTextFormat(Qt::PlainText); // descriptions as they were typed
        return l;
    };
    LabelGer = etiqueta("LabelGer", true);
    LabelAna = etiqueta("LabelAna", true);
    LabelCus = etiqueta("LabelCus", true);
    LabelDeb = etiqueta("LabelDeb", false);
    LabelCre = etiqueta("LabelCre", false);
    LabelDif = etiqueta("LabelDif", false);
    LabelDat = etiqueta("LabelDat", false);
    LabelDia = etiqueta("LabelDia", true);
    for (QLabel *l : {LabelDeb, LabelCre, LabelDif})
        reservarValor(l);
    // One line each, so that a description has the panel's width.
    const struct {
        const char *legenda;
        QLabel *valor;
    } linhas[] = {{"Ct. Geral:", LabelGer},      {" Analítica:", LabelAna},      {"C. Custo:", LabelCus},
                  {"Debitos do Doc:", LabelDeb}, {"Créditos do Doc:", LabelCre}, {"Por Lançar:", LabelDif}};
    int i = 0;
    for (const auto &l : linhas) {
        auto *legenda = new QLabel(QString::fromUtf8(l.legenda));
        // Marks the captions of the first three rows, the descriptions. pintarEtiquetas finds them
        // again by this property, so a new description row must come before the amounts or the
        // limit of 3 must change.
        legenda->setProperty("legendaDescricao", i < 3);
        if (l.valor == LabelDif) {
            LabelDifTxt = legenda;
            LabelDifTxt->setObjectName(QStringLiteral("LabelDifTxt"));
            // Bold while an amount is left to post, at its bold size always.
            fixarTamanhoNegrito(legenda, legenda->text());
        }
        g->addWidget(legenda, i, 0);
        // Amounts keep their size at the cell's right edge.
        if (l.valor == LabelDeb || l.valor == LabelCre || l.valor == LabelDif)
            g->addWidget(l.valor, i, 1, Qt::AlignRight);
        else
            g->addWidget(l.valor, i, 1);
        ++i;
    }
    // i has passed the six rows of the table and is 6, so the date and the diary share a seventh
    // row.
    g->addWidget(LabelDat, i, 0);
    g->addWidget(LabelDia, i, 1);
    // They change at every line: each paints alone.
    for (QLabel *l : {LabelGer, LabelAna, LabelCus, LabelDeb, LabelCre, LabelDif, LabelDifTxt, LabelDat, LabelDia})
        ui::KeptBackdrop::install(l);
    g->setColumnStretch(1, 1);
    g->setVerticalSpacing(1);
    return NxFlipPanelDocCorrente;
}

QWidget *TFrameLancamentos::criarTotaisNaData()
{
    NxFlipPanelLancaNaData = new QGroupBox(QStringLiteral("Valor dos lançamentos na data"));
    auto *g = new QGridLayout(NxFlipPanelLancaNaData);
    LabelTotalDeLancamentos = new QLabel;
    LabelTotalDeLancamentos->setObjectName(QStringLiteral("LabelTotalDeLancamentos"));
    LabelTotalDebitos = new QLabel;
    LabelTotalDebitos->setObjectName(QStringLiteral("LabelTotalDebitos"));
    LabelTotalCreditos = new QLabel;
    LabelTotalCreditos->setObjectName(QStringLiteral("LabelTotalCreditos"));
    for (QLabel *l : {LabelTotalDebitos, LabelTotalCreditos})
        reservarValor(l);
    btnCalcular = new QPushButton(QStringLiteral("Calcular"));
    btnCalcular->setObjectName(QStringLiteral("btnCalcular"));
    // The totals are worked out on request by this click, so nothing connected here refreshes them
    // when the journal moves.
    connect(btnCalcular, &QPushButton::clicked, this, [this] { Protegido([&] { CalcularTotaisLancados(); }); });
    g->addWidget(LabelTotalDeLancamentos, 0, 0);
    g->addWidget(btnCalcular, 0, 1, Qt::AlignRight);
    g->addWidget(new QLabel(QStringLiteral("Total de Debitos:")), 1, 0);
    g->addWidget(LabelTotalDebitos, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Total de Créditos:")), 2, 0);
    g->addWidget(LabelTotalCreditos, 2, 1);
    g->setVerticalSpacing(1);
    return NxFlipPanelLancaNaData;
}

// Builds the page from top to bottom: the new document, then the grid beside the scrolling panel.
// The entry fields come first because the journal subscription and the focus connection made
// further down work on them.
QWidget *TFrameLancamentos::criarAbaNormais()
{
    auto *aba = new QWidget;
    auto *layout = new QVBoxLayout(aba);

    // The locked-period text lies where the new-document panel is.
    NxFlipPanelNovoDocumento = new QGroupBox(QStringLiteral("Novo Documento"));
    NxFlipPanelNovoDocumento->setObjectName(QStringLiteral("NxFlipPanelNovoDocumento"));
    auto *novo = new QVBoxLayout(NxFlipPanelNovoDocumento);
    novo->setContentsMargins(0, 0, 0, 0);
    novo->addWidget(criarNovoDocumento());
    NxPanel3 = new QLabel(kTextoBloqueado);
    NxPanel3->setObjectName(QStringLiteral("NxPanel3"));
    NxPanel3->setAlignment(Qt::AlignCenter);
    NxPanel3->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // AplicarPeriodo later shows either this text or the entry panel, according to whether the
    // period is locked, and never both.
    NxPanel3->hide();
    layout->addWidget(NxFlipPanelNovoDocumento);
    layout->addWidget(NxPanel3);

    auto *meio = new QHBoxLayout;
    DBGridEhLancamentos = new ui::UniformTableView;
    DBGridEhLancamentos->setObjectName(QStringLiteral("DBGridEhLancamentos"));
    DBGridEhLancamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEhLancamentos->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid only shows the journal. Double clicks are connected to a handler below instead of
    // opening a cell editor.
    DBGridEhLancamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhLancamentos->verticalHeader()->setDefaultSectionSize(19);
    DBGridEhLancamentos->verticalHeader()->hide();
    m_modelo = new ModeloLancamentos(DM->tbPlaMov, this);
    // Must come before the connection to currentRowChanged: setModel gives the view a new
    // selection model, and a connection made to the earlier one would not hear of later row
    // changes.
    DBGridEhLancamentos->setModel(m_modelo);
    for (int i = 0; i < m_modelo->columns().size(); ++i)
        DBGridEhLancamentos->setColumnWidth(i, m_modelo->columns().at(i).width);
    // The description takes the room the other columns leave, so that they
    // all show side by side.
    for (int i = 0; i < m_modelo->columns().size(); ++i)
        if (m_modelo->columns().at(i).field == QLatin1String("MovDes"))
            DBGridEhLancamentos->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Stretch);
    // Bold, as the titles of a grid whose whole rows are selected.
    QFont titulos = DBGridEhLancamentos->horizontalHeader()->font();
    titulos.setBold(true);
    DBGridEhLancamentos->horizontalHeader()->setFont(titulos);
    DBGridEhLancamentos->installEventFilter(this);
    // This is the way from grid to journal. The opposite way is the subscription below, where a
    // cursor change calls sincronizarGrelha, so a change to either handler has to allow for the
    // other being set off by it.
    connect(DBGridEhLancamentos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) { Protegido([&] { aoMudarLinhaDaGrelha(actual.row()); }); });
    connect(DBGridEhLancamentos, &QTableView::doubleClicked, this,
            [this] { Protegido([&] { DBGridEhLancamentosDblClick(); }); });
    // Scrolling, a new row set and inserted rows bring the grid back to the cursor's row; other
    // kinds of change do not. The subscription lives as long as m_diario holds it.
    m_diario = DM->tbPlaMov.subscribe([this](db::CursorChange change) {
        if (change == db::CursorChange::Scrolled || change == db::CursorChange::RowSet ||
            change == db::CursorChange::RowsInserted)
            sincronizarGrelha();
        // The journal read again (F5, the page come back, a road of the
        // program ended) may hold lines of the number proposed.
        if (change == db::CursorChange::RowSet)
            proporNumeroLivre();
    });
    // The database module reads the current document as the journal moves.
    connect(DM, &TDM::TotaisDocumentoCalculados, this, &TFrameLancamentos::mostrarTotaisDocumento);
    connect(DM, &TDM::DescricoesDocumentoActualizadas, this, &TFrameLancamentos::mostrarDescricoes);
    meio->addWidget(DBGridEhLancamentos, 1);

    auto *painel = new QWidget;
    auto *lado = new QVBoxLayout(painel);
    lado->setContentsMargins(0, 0, 0, 0);
    lado->addWidget(criarDocumentoCorrente());
    lado->addWidget(criarTotaisNaData());
    GroupBoxErros = new QGroupBox(QStringLiteral(" Erros "));
    auto *erros = new QHBoxLayout(GroupBoxErros);
    SpeedButtonErroAnterior = new QPushButton(QStringLiteral("Anterior"));
    SpeedButtonErroSeguinte = new QPushButton(QStringLiteral("Seguinte"));
    SpeedButtonErroLocalizar = new QPushButton(QStringLiteral("Localizar"));
    // The number is the argument of IrParaErro: 1 for the previous error, 2 for the next and 0 to
    // locate.
    const std::pair<QPushButton *, int> botoesErro[] = {
        {SpeedButtonErroAnterior, 1}, {SpeedButtonErroSeguinte, 2}, {SpeedButtonErroLocalizar, 0}};
    for (const auto &[b, tag] : botoesErro) {
        b->setProperty("Tag", tag);
        erros->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tag] { Protegido([&] { IrParaErro(tag); }); });
    }
    SpeedButtonErroAnterior->setObjectName(QStringLiteral("SpeedButtonErroAnterior"));
    SpeedButtonErroSeguinte->setObjectName(QStringLiteral("SpeedButtonErroSeguinte"));
    SpeedButtonErroAnterior->setEnabled(false);
    SpeedButtonErroSeguinte->setEnabled(false);
    lado->addWidget(GroupBoxErros);

    auto *botoes = new QGridLayout;
    btnFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    btnFiltrar->setCheckable(true);
    BtnEmendarDoc = new QPushButton(QStringLiteral("&Emendar"));
    BtnEmendarDoc->setObjectName(QStringLiteral("BtnEmendarDoc"));
    BtnApagarDoc = new QPushButton(QStringLiteral("Apagar"));
    BtnApagarDoc->setObjectName(QStringLiteral("BtnApagarDoc"));
    btnOpcoes = new QPushButton(QStringLiteral("Opções"));
    btnOpcoes->setObjectName(QStringLiteral("btnOpcoes"));
    const std::pair<QPushButton *, int> botoesAccao[] = {
        {btnFiltrar, 1}, {BtnEmendarDoc, 2}, {BtnApagarDoc, 3}, {btnOpcoes, 4}};
    for (const auto &[b, tag] : botoesAccao) {
        b->setProperty("Tag", tag);
        b->setAutoDefault(false);
        // Tags 1 to 4 fill two columns row by row: tag 2 goes to row 0, column 1, and tag 3 gives
        // (3 - 1) / 2 = 1 and (3 - 1) % 2 = 0, so row 1, column 0.
        botoes->addWidget(b, (tag - 1) / 2, (tag - 1) % 2);
        // The filter button keeps its own down state: the click shows
        // what it now is, the handler decides what that means.
        connect(b, &QPushButton::clicked, this, [this, tag] { Protegido([&] { botoesDosLancamentos(tag); }); });
    }
    lado->addLayout(botoes);
    lado->addWidget(criarFiltros());
    lado->addStretch();
    // The panel keeps one width whatever the descriptions and amounts it
    // shows, and its groups keep their height: a window too short for
    // them scrolls the panel instead of pressing them onto each other.
    for (QWidget *w : painel->findChildren<QGroupBox *>())
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PainelDireito = new QScrollArea;
    PainelDireito->setObjectName(QStringLiteral("PainelDireito"));
    PainelDireito->setFrameShape(QFrame::NoFrame);
    PainelDireito->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PainelDireito->setWidgetResizable(true);
    PainelDireito->setWidget(painel);
    // Measured once the panel has its full contents. The scroll bar's width is added because there
    // is no horizontal scrolling: with a hint of 260 and a bar of 17 the area is 277 wide, and the
    // vertical bar can appear without covering the contents.
    PainelDireito->setFixedWidth(painel->sizeHint().width() +
                                 style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PainelDireito));
    meio->addWidget(PainelDireito);
    layout->addLayout(meio, 1);

    // The signal covers the whole application, so both ends of a focus change are compared with
    // the panel. Moving between two of its fields runs neither handler. When focus goes to no
    // widget, as on switching to another program, depois is null and the exit handler runs.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *depois) {
        const auto dentro = [this](QWidget *w) { return w && NxFlipPanelNovoDocumento->isAncestorOf(w); };
        if (dentro(depois) && !dentro(antes))
            NxFlipPanelNovoDocumentoEnter();
        else if (dentro(antes) && !dentro(depois))
            NxFlipPanelNovoDocumentoExit();
        // Only a move inside this window leaves the field: a message box or
        // the picker over it does not, nor another program's window.
        if (antes == EditGer && depois && depois != EditGer && depois->window() == EditGer->window() &&
            !m_semSaidaDaConta)
            Protegido([&] { DocumentoExit(); });
    });
    return aba;
}

// --- periods -----------------------------------------------------------------

void TFrameLancamentos::carregarDiarios()
{
    // Refills the diary boxes of both tabs, keeping in each the diary that was chosen there.
    for (QComboBox *diarios : {EditDia, ComboBoxAutoDiario}) {
        // The choice is remembered by diary code and not by position, as rows may have been added
        // or removed. Code 1 stands in when nothing was chosen.
        const int escolhido = diarios->currentIndex() >= 0 ? diarios->currentData().toInt() : 1;
        diarios->clear();
        // The box stays empty when the common database is not connected. FrameEnter tries again
        // when it finds EditDia without items.
        if (!DM || !DM->DatabaseComum.Connected())
            continue;
        db::Statement q(DM->DatabaseComum.database(),
                        QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
        while (q.step())
            diarios->addItem(QString::number(q.asInteger(0)) + QStringLiteral("  ") + q.asString(1).trimmed(),
                             int(q.asInteger(0)));
        // findData gives -1 for a code no longer in the table, and max turns that into the first
        // row. If diary 5 was chosen and has gone, the box shows the lowest code.
        diarios->setCurrentIndex(std::max(0, diarios->findData(escolhido)));
    }
}

// Starts the page afresh for a period. The period is kept in m_periodo so that FrameEnter can
// apply it again, which means p must not refer to the object m_periodo holds: the first line
// replaces it.
void TFrameLancamentos::AplicarPeriodo(const PreparacaoPeriodo &p)
{
    m_periodo = std::make_unique<PreparacaoPeriodo>(p);
    // Remembers which opening of the company file the fields belong to. FrameEnter compares it
    // with the current value to notice that the file was opened again.
    m_ligacaoDoPeriodo = DM->DatabaseFirma.Ligacoes();
    GuardarPeriodo(p.contexto.MesActual, p.contexto.AnoActual);
    m_modelo->setMesActual(p.contexto.MesActual);
    LabelDataLanca->setText(p.dataLancamento);
    // The largest day is the month's real length in the working year.
    const int maximo = UltimoDiaDoPeriodo(p.contexto.AnoActual, p.contexto.MesActual);
    EditDat->setUltimoDia(maximo);
    // The day asked for is cut to the month's length: day 31 in a month of 30 days becomes 30.
    EditDat->setValue(std::min(p.dia, maximo));
    m_firmaActual = p.contexto.FirmaActual;
    EditAutoDia->setRange(1, maximo);
    EditAutoDia->setValue(maximo);
    EditInt->setValue(0);
    // Goes with the zero above: a proposal left from the earlier period would still be taken for
    // the number now in the field.
    m_numeroProposto.reset();
    carregarDiarios();
    // carregarDiarios keeps the diary chosen before, so the entry field is set back to diary 1
    // here, or to the first row when there is no such code. The automated tab's box keeps its
    // choice.
    EditDia->setCurrentIndex(std::max(0, EditDia->findData(1)));
    EditGer->clear();
    EditAna->clear();
    EditCus->clear();
    EditDes->clear();
    setValor(Money());
    EditDC->setCurrentIndex(-1);
    CodigoDescricao = 0;
    labelsVazios();

    NxFlipPanelNovoDocumento->setVisible(!p.bloqueado);
    NxPanel3->setVisible(p.bloqueado);
    // A locked month can still be browsed: amending and deleting are turned off, while the filter
    // and options buttons are left as they are.
    BtnEmendarDoc->setEnabled(!p.bloqueado);
    BtnApagarDoc->setEnabled(!p.bloqueado);
    // m_lancamento survives a change of month within the same file but is dropped when the file
    // has been opened, since it was made against the one before.
    if (p.ficheiroAberto)
        m_lancamento.reset();
    seguirPeriodo(p.contexto.MesActual, p.ficheiroAberto);
    AbrirGruposAutomaticos();
}

// --- frame ------------------------------------------------------------------------------

void TFrameLancamentos::NxFlipPanelNovoDocumentoEnter()
{
    // Empties the descriptions of the journal's line, so that they are not taken for those of the
    // line about to be typed.
    labelsVazios();
    pintarEtiquetas(true);
}

void TFrameLancamentos::NxFlipPanelNovoDocumentoExit()
{
    pintarEtiquetas(false);
}

void TFrameLancamentos::pintarEtiquetas(bool azul)
{
    // An empty style sheet takes the blue away and gives the labels back their inherited colour.
    const QString estilo = azul ? QStringLiteral("color: blue;") : QString();
    for (QLabel *l : {LabelGer, LabelAna, LabelCus})
        l->setStyleSheet(estilo);
    for (QLabel *l : NxFlipPanelDocCorrente->findChildren<QLabel *>())
        if (l->property("legendaDescricao").toBool())
            l->setStyleSheet(estilo);
}

// Refreshes the page when it is shown. The journal is ordered and read first and the period
// applied again if needed. The document panel comes after that, because AplicarPeriodo empties its
// labels and would wipe what had just been shown.
void TFrameLancamentos::FrameEnter()
{
    db::Cursor &d = DM->tbPlaMov;
    const QStringList ordem{QStringLiteral("MovMes"), QStringLiteral("MovNint")};
    // The journal shows what others posted while the page was away (or
    // up to the F5 that brought it again); the program's own roads read
    // it again as they end. The order, when it changes, reads it anew.
    if (d.indexFields() != ordem)
        d.setIndexFields(ordem);
    else
        DM->LerDiarioSeOutrosEscreveram();
    if (DM->DatabaseFirma.Connected())
        for (db::Cursor *c : {&DM->tbSelPlaGer, &DM->tbSelPlaAna, &DM->tbSelPlaCus})
            if (!c->isOpen())
                c->open();
    // The company file was opened again while the page was away (a
    // restored copy): what the fields proposed belongs to the file before.
    if (m_periodo && DM->DatabaseFirma.Connected() && DM->DatabaseFirma.Ligacoes() != m_ligacaoDoPeriodo) {
        // The copy is needed: AplicarPeriodo replaces m_periodo, and a reference to the old object
        // would dangle for the rest of that call.
        PreparacaoPeriodo p = *m_periodo;
        // Set even if the stored period came from a mere change of month, so that AplicarPeriodo
        // also drops m_lancamento.
        p.ficheiroAberto = true;
        AplicarPeriodo(p);
    }
    // The document panel shows the line the journal now stands on, of
    // whichever file is open.
    DM->ActualizarDocumentoCorrente(true);
    if (DM->DatabaseComum.Connected() && !DM->tbSelTabLan.isOpen())
        DM->tbSelTabLan.open();
    CodigoDescricao = 0;
    // Catches the case where the common database was not yet connected when the period was
    // applied.
    if (EditDia->count() == 0)
        carregarDiarios();
    // The maximum is the month's last day, set by AplicarPeriodo, so a day chosen on an earlier
    // visit is not kept.
    EditAutoDia->setValue(EditAutoDia->maximum());
    AbrirGruposAutomaticos();
    if (ID && ID->ModoDevelop)
        DebugTrace(QStringLiteral(" - FrameLancamentos Enter"));
}

void TFrameLancamentos::FrameExit()
{
    if (ID && ID->ModoDevelop)
        DebugTrace(QStringLiteral(" - FrameLancamentos Exit - Droping NewTableAutoLan"));
    // The automated lines do not outlast the visit; FrameEnter calls AbrirGruposAutomaticos when
    // the page is shown again.
    m_linhasAuto->setLinhas({});
}

// Answers the main window's requests. True means the frame dealt with the request, false that it
// does not know it or cannot meet it now.
bool TFrameLancamentos::PedidoDaJanela(PedidoFrame pedido, int valor)
{
    switch (pedido) {
    case PedidoFrame::Aba:
        // A number outside 0 to 2 changes nothing but is still answered with true.
        if (valor >= 0 && valor <= 2)
            TabControlLancamentos->setCurrentIndex(valor);
        return true;
    case PedidoFrame::MostrarAbas:
        TabControlLancamentos->tabBar()->setVisible(valor != 0);
        return true;
    case PedidoFrame::FocoPrincipal:
        return FocarGrelhaLancamentos();
    case PedidoFrame::FocoDia:
        // In a locked period the entry panel is hidden, so the day field cannot take the focus and
        // the request is declined.
        if (!NovoDocumentoAberto())
            return false;
        IrParaCampo(EditDat);
        return true;
    case PedidoFrame::ProcurarErros:
        Protegido([&] { LocalizarErros(); });
        return true;
    case PedidoFrame::PaginaMostrada:
        FrameEnter();
        return true;
    case PedidoFrame::PaginaOcultada:
        FrameExit();
        return true;
    case PedidoFrame::Tema:
        IconeAbaSegundoTema(SpLabelFrameLancamentosTabIcon);
        // The header's colour comes from ID, so without it the header keeps the look it has.
        if (ID)
            DBGridEhLancamentos->horizontalHeader()->setStyleSheet(
                QStringLiteral("QHeaderView::section { background-color: %1; }").arg(ID->CorGrelhaFixa.name()));
        return true;
    default:
        return false;
    }
}
