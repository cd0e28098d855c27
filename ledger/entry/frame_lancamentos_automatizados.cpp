// Tab 2, the automated entries: a template group is chosen, its lines are
// proposed with their amounts, and the whole group is posted as one
// document (LancamentosAutomatizados holds the work).
#include "ledger/entry/frame_lancamentos.h"

#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/id/tid.h"
#include "core/main_window/radio_group.h"
#include "ledger/entry/dialogo_entrada.h"
#include "ledger/entry/editor_valor_grelha.h"
#include "ledger/entry/frame_lancamentos_contexto.h"
#include "ledger/entry/lancamento_no_diario.h"
#include "ledger/entry/lancamentos_automatizados.h"
#include "ledger/entry/modelos_automatizados.h"
#include "ledger/journal/dias_periodo.h"
#include "platform/db/cursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace entrada;

namespace
{

// Both grids of the tab are built here so that they select alike, one whole row at a time. The
// model is set before the caller connects anything, because setModel gives a view a new selection
// model and a connection made to an earlier one would miss the row changes.
QTableView *grelha(const char *nome, QAbstractItemModel *modelo)
{
    auto *g = new QTableView;
    g->setObjectName(QLatin1String(nome));
    g->setModel(modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(19);
    return g;
}

bool teclaEnter(const QKeyEvent *tecla)
{
    // Qt tells the main keyboard's key (Key_Return) from the numeric keypad's (Key_Enter); both
    // have to count, as entry is often done on the keypad.
    return tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
}

} // namespace

// Builds and wires the page without reading any data; AbrirGruposAutomaticos fills it later.
// TabControlLancamentos must exist before this runs, because its currentChanged signal is
// connected below.
QWidget *TFrameLancamentos::criarAbaAutomatizados()
{
    auto *aba = new QWidget;
    aba->setObjectName(QStringLiteral("PaginaAutomatizados"));
    auto *layout = new QVBoxLayout(aba);

    m_gruposAuto = new ModeloGruposAutomaticos(this);
    DBGridEhLancaAutTit = grelha("DBGridEhLancaAutTit", m_gruposAuto);
    DBGridEhLancaAutTit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhLancaAutTit->setColumnWidth(0, 60);
    DBGridEhLancaAutTit->setColumnWidth(2, 80);
    DBGridEhLancaAutTit->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGridEhLancaAutTit->installEventFilter(this);
    // The signal comes when the row changes, not when the user moves between columns of the same
    // group, so amounts already typed in the lines survive such moves.
    connect(DBGridEhLancaAutTit->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Protegido([&] { dsQ_LancaAutoTitDataChange(); }); });
    connect(DBGridEhLancaAutTit, &QTableView::doubleClicked, this, [this] { DBGridEhLancaAutDet->setFocus(); });
    auto *nota = new QLabel(
        QStringLiteral("Escolha o lançamento automatizado e prima Enter para passar aos detalhes do lançamento."));
    nota->setWordWrap(true);
    layout->addWidget(nota);
    layout->addWidget(DBGridEhLancaAutTit, 2);

    NxGroupHeaderLancaAutoDetalhes = new QLabel;
    NxGroupHeaderLancaAutoDetalhes->setTextFormat(Qt::PlainText); // it names the group as typed
    NxGroupHeaderLancaAutoDetalhes->setObjectName(QStringLiteral("NxGroupHeaderLancaAutoDetalhes"));
    NxGroupHeaderLancaAutoDetalhes->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(NxGroupHeaderLancaAutoDetalhes);

    m_linhasAuto = new ModeloLinhasAutomaticas(this);
    DBGridEhLancaAutDet = grelha("DBGridEhLancaAutDet", m_linhasAuto);
    // Typing on a cell opens its editor at once, without a double click first. The model's flags
    // still decide which cells can be edited.
    DBGridEhLancaAutDet->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed);
    // One width for each of the columns 0 to 4. The Descricao column is set to stretch just after,
    // so its own width gives way to whatever space the others leave.
    const int larguras[] = {110, 110, 240, 60, 130};
    for (int i = 0; i < 5; ++i)
        DBGridEhLancaAutDet->setColumnWidth(i, larguras[i]);
    DBGridEhLancaAutDet->horizontalHeader()->setSectionResizeMode(ModeloLinhasAutomaticas::Descricao,
                                                                  QHeaderView::Stretch);
    // An amount the lines do not take is refused as the entry fields refuse one.
    DBGridEhLancaAutDet->setItemDelegateForColumn(
        ModeloLinhasAutomaticas::Valor,
        new EditorValorGrelha(
            [](const QString &texto) { return ModeloLinhasAutomaticas::ValorDaCelula(texto).has_value(); },
            DBGridEhLancaAutDet));
    // A double click on a column that cannot be changed goes on to the number.
    connect(DBGridEhLancaAutDet, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // An editable cell is left alone here, since the same double click has already opened its
        // editor and moving the focus away would close it.
        if (!(m_linhasAuto->flags(i) & Qt::ItemIsEditable))
            DBGridEhLancaAutDetDblClick();
    });
    layout->addWidget(DBGridEhLancaAutDet, 3);
    auto *legenda = new QLabel(QStringLiteral(
        "As células com fundo vermelho indicam contas erradas: o grupo só pode ser lançado depois de corrigidas. "
        "Os valores com fundo amarelo têm de ser introduzidos à mão."));
    legenda->setWordWrap(true);
    layout->addWidget(legenda);

    auto *campos = new QGridLayout;
    EditAutoNint = new QSpinBox;
    EditAutoNint->setObjectName(QStringLiteral("EditAutoNint"));
    EditAutoNint->setRange(0, 999999999);
    EditAutoDia = new QSpinBox;
    EditAutoDia->setObjectName(QStringLiteral("EditAutoDia"));
    // The range is the same for every month, so 31 can stand here in February; the day goes into
    // the document as typed and is handed to Verificar with the rest.
    EditAutoDia->setRange(1, 31);
    ComboBoxAutoDiario = new QComboBox;
    ComboBoxAutoDiario->setObjectName(QStringLiteral("ComboBoxAutoDiario"));
    CheckBoxConfirmar = new QCheckBox(QStringLiteral("&Marque para confirmar"));
    CheckBoxConfirmar->setObjectName(QStringLiteral("CheckBoxConfirmar"));
    btnAutoLanca = new QPushButton(QStringLiteral("&Efectuar lançamentos"));
    btnAutoLanca->setObjectName(QStringLiteral("btnAutoLanca"));
    // Starts disabled because the confirmation box starts unticked; the two are kept in step by
    // CheckBoxConfirmarClick.
    btnAutoLanca->setEnabled(false);
    btnAutoLanca->setAutoDefault(false);
    const std::pair<const char *, QWidget *> linhas[] = {
        {"Nº Interno", EditAutoNint}, {"Dia", EditAutoDia}, {"Diário", ComboBoxAutoDiario}};
    // Captions go in row 0 and fields in row 1. The three fields take columns 0 to 2, the check
    // box 3 and the button 4, which leaves coluna at 5: an empty column that takes the spare width
    // and keeps the fields together on the left.
    int coluna = 0;
    for (const auto &[legendaCampo, campo] : linhas) {
        campos->addWidget(new QLabel(QString::fromUtf8(legendaCampo)), 0, coluna);
        campos->addWidget(campo, 1, coluna++);
        campo->installEventFilter(this);
    }
    campos->addWidget(CheckBoxConfirmar, 1, coluna++);
    campos->addWidget(btnAutoLanca, 1, coluna++);
    campos->setColumnStretch(coluna, 1);
    layout->addLayout(campos);
    // Only now are the fields in the page's window, where a tab order holds.
    QWidget::setTabOrder(EditAutoNint, EditAutoDia);
    QWidget::setTabOrder(EditAutoDia, ComboBoxAutoDiario);
    QWidget::setTabOrder(ComboBoxAutoDiario, CheckBoxConfirmar);
    QWidget::setTabOrder(CheckBoxConfirmar, btnAutoLanca);

    // Back from the journal's tab, where lines may have been posted: the
    // settling amounts follow the balances (what was typed stays when
    // they did not move).
    connect(TabControlLancamentos, &QTabWidget::currentChanged, this, [this](int indice) {
        // Index 2 is this page; arriving at the other tabs needs no reading of balances.
        if (indice == 2)
            Protegido([&] { seguirSaldosAutomaticos(); });
    });
    // The signal is toggled rather than clicked, so the button also follows when the program
    // itself unticks the box for a new proposal.
    connect(CheckBoxConfirmar, &QCheckBox::toggled, this, [this] { CheckBoxConfirmarClick(); });
    connect(btnAutoLanca, &QPushButton::clicked, this, [this] { Protegido([&] { btnAutoLancaClick(); }); });
    return aba;
}

// Leads the user through the tab with Enter: from the groups to the lines, then along the number,
// the day and the journal. The lines grid, the check box and the button are not taken here, so
// Enter keeps its usual meaning on them.
bool TFrameLancamentos::LancaAutoKeyDown(QObject *alvo, QKeyEvent *tecla)
{
    if (!teclaEnter(tecla))
        return false;
    if (alvo == DBGridEhLancaAutTit) {
        DBGridEhLancaAutDet->setFocus();
        return true;
    }
    if (alvo == EditAutoNint || alvo == EditAutoDia || alvo == ComboBoxAutoDiario) {
        // Shift+Enter goes back. The move follows the tab order set in criarAbaAutomatizados, so
        // Enter on ComboBoxAutoDiario lands on CheckBoxConfirmar.
        focusNextPrevChild(!(tecla->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

void TFrameLancamentos::DBGridEhLancaAutDetDblClick()
{
    IrParaCampo(EditAutoNint);
}

void TFrameLancamentos::CheckBoxConfirmarClick()
{
    btnAutoLanca->setEnabled(CheckBoxConfirmar->isChecked());
}

void TFrameLancamentos::AbrirGruposAutomaticos()
{
    // With either file closed, both grids are emptied; calling the handler with no group also
    // clears the heading and unticks the confirmation.
    if (!DM || !DM->DatabaseComum.Connected() || !DM->DatabaseFirma.Connected()) {
        m_gruposAuto->setGrupos({});
        dsQ_LancaAutoTitDataChange();
        return;
    }
    // The code is remembered, not the row, since the list may come back with rows added or gone.
    // It must be read before setGrupos, which replaces the list that grupoAutoEscolhido points
    // into. With nothing chosen it is -1.
    const int escolhido = grupoAutoEscolhido() ? grupoAutoEscolhido()->AT_Codigo : -1;
    LancamentosAutomatizados automaticos(Firma(), DM->DatabaseComum.database(), LimiteIntermedias());
    m_gruposAuto->setGrupos(automaticos.Grupos(m_firmaActual));
    // Row 0 is the fallback when the chosen group is no longer listed. With codes 3, 5 and 9 and 5
    // chosen, the row is 1; if 5 has gone, the first group is taken.
    int linha = 0;
    for (int i = 0; i < m_gruposAuto->grupos().size(); ++i)
        if (m_gruposAuto->grupos().at(i).AT_Codigo == escolhido)
            linha = i;
    if (m_gruposAuto->rowCount() > 0)
        DBGridEhLancaAutTit->setCurrentIndex(m_gruposAuto->index(linha, 0));
    // Also when the row stays the same: the amounts follow the balances.
    dsQ_LancaAutoTitDataChange();
}

const GrupoAutomatico *TFrameLancamentos::grupoAutoEscolhido() const
{
    // The row is -1 while nothing is chosen, which gives a null pointer. A pointer returned goes
    // into the model's own list, so callers use it at once and must not keep it across a
    // setGrupos.
    const int linha = DBGridEhLancaAutTit->currentIndex().row();
    return linha >= 0 && linha < m_gruposAuto->grupos().size() ? &m_gruposAuto->grupos().at(linha) : nullptr;
}

// The one place where lines are proposed. It replaces the lines in the grid, amounts typed by hand
// included, so it is called only when the group, the balances or the posted documents give a
// reason.
void TFrameLancamentos::dsQ_LancaAutoTitDataChange()
{
    // A new proposal has to be confirmed anew. The button is disabled directly as well, because
    // unticking a box that is already unticked emits no signal.
    btnAutoLanca->setEnabled(false);
    CheckBoxConfirmar->setChecked(false);
    const GrupoAutomatico *grupo = grupoAutoEscolhido();
    if (!grupo || !DM || !DM->DatabaseFirma.Connected() || !DM->DatabaseComum.Connected()) {
        m_linhasAuto->setLinhas({});
        NxGroupHeaderLancaAutoDetalhes->clear();
        return;
    }
    LancamentosAutomatizados automaticos(Firma(), DM->DatabaseComum.database(), LimiteIntermedias());
    m_linhasAuto->setLinhas(automaticos.Linhas(grupo->AT_Codigo, MesActual()));
    NxGroupHeaderLancaAutoDetalhes->setText(QStringLiteral("  Detalhes do lançamento Nº ") +
                                            QString::number(grupo->AT_Codigo) + QStringLiteral("  ::  ") +
                                            grupo->AT_Descricao + QStringLiteral("  ::"));
}

void TFrameLancamentos::seguirSaldosAutomaticos()
{
    // Without lines there is nothing that could be out of date, and without both files nothing to
    // compare them with.
    if (m_linhasAuto->linhas().isEmpty() || !DM || !DM->DatabaseFirma.Connected() || !DM->DatabaseComum.Connected())
        return;
    LancamentosAutomatizados automaticos(Firma(), DM->DatabaseComum.database(), LimiteIntermedias());
    // The proposal is made again only if a balance moved, since doing so discards typed amounts
    // and the confirmation.
    if (automaticos.SaldosMudaram(m_linhasAuto->linhas(), MesActual()))
        dsQ_LancaAutoTitDataChange();
}

// Posts the proposed lines as one document. The document is gathered and checked first, with
// nothing written; then the hiding views are taken off and the lines are posted with the grid held
// still. The result is reported last, and only a success renews the proposal and changes the tab.
void TFrameLancamentos::btnAutoLancaClick()
{
    if (!DM || !DM->DatabaseFirma.Connected() || !DM->DatabaseComum.Connected())
        return;
    DocumentoAutomatico documento;
    documento.mes = MesActual();
    documento.dia = EditAutoDia->value();
    // Journal 1 is used when the list has no choice, for instance when it is empty.
    documento.diario = ComboBoxAutoDiario->currentIndex() >= 0 ? ComboBoxAutoDiario->currentData().toInt() : 1;
    documento.nint = EditAutoNint->value();
    documento.dataLancamento = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    // A locked period is passed on as part of the document, so that Verificar can answer for it
    // with the other impediments.
    documento.bloqueado = !NovoDocumentoAberto();
    // A copy of the lines is taken, so that what is posted is exactly what was checked, even after
    // the question below has been on screen.
    const QList<LinhaAutomatica> linhas = m_linhasAuto->linhas();

    LancamentosAutomatizados automaticos(Firma(), DM->DatabaseComum.database(), LimiteIntermedias());
    const Verificacao v = automaticos.Verificar(linhas, documento);
    switch (v.impedimento) {
    case Impedimento::Nenhum:
        break;
    // The only impediment the user may pass over: Yes goes on to the posting, and any other answer
    // leaves everything as it was.
    case Impedimento::LinhasIgnoradas:
        if (Mensagem(v.mensagem, v.tipo, ui::Button::Yes | ui::Button::No) != ui::ModalResult::Yes)
            return;
        break;
    // Both concern the internal number, so the user is taken straight to the field to change it.
    case Impedimento::SemNumero:
    case Impedimento::NumeroExistente:
        Mensagem(v.mensagem, v.tipo, ui::Button::Ok);
        IrParaCampo(EditAutoNint);
        return;
    // Whatever else Verificar reports stops the posting, including an impediment added later
    // without a case of its own.
    default:
        Mensagem(v.mensagem, v.tipo, ui::Button::Ok);
        return;
    }

    // Done only once the checks have passed, so that a refused document leaves the user's view as
    // it was.
    retirarVistasQueEscondem();
    ResultadoAutomatico r;
    {
        db::Cursor &diario = DM->tbPlaMov;
        // The inner block ends before the messages below, so the grid is painting again by the
        // time a message box waits over it.
        RepinturaSuspensa suspensa(diario);
        try {
            r = automaticos.Lancar(linhas, documento);
        } catch (...) {
            // The journal is read again so that the grid agrees with the file after the failure.
            // The error is then passed on to Protegido, which shows it.
            if (diario.isOpen())
                diario.refresh();
            throw;
        }
        // The order of these tests matters: placeInsertedRows does the work of bringing the new
        // rows into the cursor, so it must run even without a filter and has to stay before
        // FiltroActivo. A result of 0 for rows that exist means that none of them shows.
        if (r.lancado && diario.isOpen() && diario.placeInsertedRows(r.ids) == 0 && !r.ids.isEmpty() &&
            FiltroActivo()) {
            // A view of another journal or number hides the new document.
            RetirarFiltro();
            // The view selector goes back to its first item, so that it does not go on naming a
            // view that was just taken off.
            SpTBXRadioGroupOpcoes->SetItemIndex(0);
        }
        // Placed while painting is still suspended, so the grid appears once, already at its final
        // line.
        if (r.lancado && diario.isOpen())
            NaUltimaLinhaDoDocumento(diario, documento.mes, documento.nint);
    }
    if (!r.lancado) {
        // The lines, the number and the confirmation stay as they are, so the user can correct
        // what the report names and try again.
        Mensagem(r.relatorio, ui::MessageType::Error, ui::Button::Ok);
        return;
    }
    Mensagem(r.Resumo(), ui::MessageType::Information, ui::Button::Ok);
    // What was settled is settled: the amounts follow the new balances.
    dsQ_LancaAutoTitDataChange();
    // Shows the journal, where the cursor already stands on the new document.
    TabControlLancamentos->setCurrentIndex(1);
}
