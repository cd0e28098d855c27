/*
 * Edits the table of countries in a grid laid over a shared cursor. ModeloPaises shows the stored
 * rows, but takes the row being edited from the cursor's edit buffer and adds a row at the end
 * during an insert. TFormTabPaises moves the cursor through its navigator buttons and keeps grid
 * and cursor on the same row. The grid opens read-only, is unlocked once an edit or insert begins,
 * and is locked again by btnGravarClick or on closing. Closing cancels whatever has not been
 * saved.
 */
#include "ledger/entry/form_tab_paises.h"

#include "core/database/tdm.h"
#include "core/dialogs/linha_botoes.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "ledger/entry/dialogo_entrada.h"
#include "platform/db/cursor.h"
#include "platform/db/error.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFormTabPaises *FormTabPaises = nullptr;

namespace
{

// The grid shows the columns in this order, and kColunaCee depends on it.
QList<db::CursorColumn> colunasPaises()
{
    using K = db::CursorColumn::Kind;
    return {
        {QStringLiteral("PaisSigla"), QStringLiteral("Sigla"), 50, Qt::AlignLeft | Qt::AlignVCenter, K::Text},
        {QStringLiteral("PaisSigla3"), QStringLiteral("Abrev."), 55, Qt::AlignLeft | Qt::AlignVCenter, K::Text},
        {QStringLiteral("PaisCodigo"), QStringLiteral("Codigo"), 55, Qt::AlignLeft | Qt::AlignVCenter, K::Text},
        {QStringLiteral("PaisNome"), QStringLiteral("País"), 260, Qt::AlignLeft | Qt::AlignVCenter, K::Text},
        {QStringLiteral("PaisIsCEE"), QStringLiteral("CEE"), 40, Qt::AlignCenter, K::Bool},
    };
}

// Position of PaisIsCEE in colunasPaises, counted from 0: Sigla 0, Abrev. 1, Codigo 2, País 3, CEE
// 4. A column put before it must raise this number, or typing would be barred from the wrong
// column.
constexpr int kColunaCee = 4;

} // namespace

// The model keeps a reference to the cursor, so the cursor must outlive it.
ModeloPaises::ModeloPaises(db::Cursor &cursor, QObject *parent)
    : db::CursorModel(cursor, colunasPaises(), parent), m_cursor(cursor)
{
    // Entering or leaving insert state adds or removes the new row.
    m_estado = cursor.subscribe([this](db::CursorChange change) {
        if (change == db::CursorChange::State) {
            // A reset makes the view ask for the row count again. It also clears the view's
            // current row, which the form restores with sincronizarCursor.
            beginResetModel();
            endResetModel();
        }
    });
}

void ModeloPaises::setEditavel(bool editavel)
{
    // Without a change there is no reset, which would cost the view its current row for nothing.
    if (m_editavel == editavel)
        return;
    beginResetModel();
    m_editavel = editavel;
    endResetModel();
}

// With 200 stored rows the grid has 201 during an insert and 200 again once it is saved as another
// record or cancelled.
int ModeloPaises::rowCount(const QModelIndex &parent) const
{
    const int base = db::CursorModel::rowCount(parent);
    return m_cursor.isOpen() && m_cursor.state() == db::CursorState::Insert ? base + 1 : base;
}

int ModeloPaises::linhaEmEdicao() const
{
    if (!m_cursor.isOpen())
        return -1;
    // The new row follows the stored ones: with 200 of them, numbered 0 to 199, it is row 200. The
    // base class count is used because this class's rowCount already includes the new row.
    if (m_cursor.state() == db::CursorState::Insert)
        return db::CursorModel::rowCount();
    if (m_cursor.state() == db::CursorState::Edit)
        return rowOfRecNo(m_cursor.recNo());
    return -1;
}

QVariant ModeloPaises::cellData(const QModelIndex &index, int role) const
{
    // Outside edit and insert linhaEmEdicao gives -1, which matches no valid row, so every cell
    // then comes from the base class.
    if (!index.isValid() || index.row() != linhaEmEdicao())
        return db::CursorModel::cellData(index, role);
    const db::CursorColumn &coluna = columns().at(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(coluna.alignment);
    // Read from the cursor's current values, so what was typed shows in the grid before it is
    // saved.
    const QVariant valor = m_cursor.asVariant(coluna.field);
    switch (role) {
    case Qt::DisplayRole:
        return displayText(valor, coluna.kind);
    case Qt::CheckStateRole:
        if (coluna.kind == db::CursorColumn::Kind::Bool)
            return db::cursor_values::toBool(valor) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::EditRole:
        return valor;
    default:
        return {};
    }
}

bool ModeloPaises::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The CEE column is shown as a check mark and takes no typing; flags leaves it out as well.
    if (!m_editavel || role != Qt::EditRole || !index.isValid() || index.column() == kColunaCee)
        return false;
    if (index.row() != linhaEmEdicao()) {
        // A new row has to be saved or cancelled before another row accepts typing.
        if (m_cursor.state() == db::CursorState::Insert)
            return false;
        // Typing into another row edits that row; the pending edit is
        // saved first.
        if (m_cursor.state() == db::CursorState::Edit && !DM->Gravar(m_cursor))
            return false;
        // The cursor must be on the typed row before Editar, which works on the current record. If
        // the edit is refused, the value is not stored.
        m_cursor.setRecNo(recNoOfRow(index.row()));
        if (!DM->Editar(m_cursor))
            return false;
    }
    m_cursor.setValue(columns().at(index.column()).field, value.toString());
    return true;
}

// This flag alone does not open an editor: the view also needs its edit triggers, which the form
// switches along with m_editavel.
Qt::ItemFlags ModeloPaises::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = db::CursorModel::flags(index);
    if (m_editavel && index.isValid() && index.column() != kColunaCee)
        f |= Qt::ItemIsEditable;
    return f;
}

TFormTabPaises::TFormTabPaises(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTabPaises"));
    setWindowTitle(QStringLiteral(" Manutenção de Tabelas"));
    resize(520, 420);
    auto *layout = new QVBoxLayout(this);
    LabelTitulo = entrada::TituloDialogo(QStringLiteral("Tabela de Países"), this);
    layout->addWidget(LabelTitulo);

    DBGridEh_TabPaises = new QTableView(this);
    DBGridEh_TabPaises->setObjectName(QStringLiteral("DBGridEh_TabPaises"));
    DBGridEh_TabPaises->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh_TabPaises->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh_TabPaises->verticalHeader()->setDefaultSectionSize(20);
    DBGridEh_TabPaises->verticalHeader()->hide();
    DBGridEh_TabPaises->horizontalHeader()->setStretchLastSection(false);
    m_modelo = new ModeloPaises(paises(), this);
    // Setting a model gives the view a new selection model, so the connection to currentRowChanged
    // has to come after this line.
    DBGridEh_TabPaises->setModel(m_modelo);
    for (int i = 0; i < m_modelo->columns().size(); ++i)
        DBGridEh_TabPaises->setColumnWidth(i, m_modelo->columns().at(i).width);
    layout->addWidget(DBGridEh_TabPaises, 1);
    connect(DBGridEh_TabPaises->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                // Moving the grid moves the table, except onto the new row.
                db::Cursor &c = paises();
                // During an insert the cursor has to stay on the new record. The count is checked
                // too: with 10 records only rows 0 to 9 have one to move to.
                if (actual.isValid() && c.isOpen() && c.state() != db::CursorState::Insert &&
                    actual.row() < int(c.recordCount()))
                    c.setRecNo(db::CursorModel::recNoOfRow(actual.row()));
            });

    // The position in this table is cast to BotaoNavegador on a click, so the order must match
    // that enumeration.
    const struct {
        const char *nome;
        QStyle::StandardPixmap icone;
        const char *dica;
    } botoes[5] = {
        {"Inserir", QStyle::SP_FileDialogNewFolder, "Inserir registo"},
        {"Apagar", QStyle::SP_TrashIcon, "Apagar registo"},
        {"Emendar", QStyle::SP_FileDialogDetailedView, "Emendar registo"},
        {"Gravar", QStyle::SP_DialogApplyButton, "Gravar registo"},
        {"Cancelar", QStyle::SP_DialogCancelButton, "Cancelar alterações"},
    };
    for (int i = 0; i < 5; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("DBNavigatorPaises") + QLatin1String(botoes[i].nome));
        b->setIcon(style()->standardIcon(botoes[i].icone));
        b->setToolTip(QString::fromUtf8(botoes[i].dica));
        // A click leaves the focus in an open cell editor, which is why DBNavigatorPaisesClick
        // calls terminarCelula first.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, i] { DBNavigatorPaisesClick(BotaoNavegador(i)); });
        DBNavigatorPaises[i] = b;
    }
    const LinhaBotoes linha = CriarLinhaBotoes(this, QStringLiteral("&Gravar"), QStringLiteral("&Sair"));
    btnGravar = linha.gravar;
    btnSair = linha.sair;
    // The navigator stands at the start of the row.
    for (int i = 0; i < 5; ++i)
        linha.linha->insertWidget(i, DBNavigatorPaises[i]);
    layout->addLayout(linha.linha);
    connect(btnGravar, &QPushButton::clicked, this, &TFormTabPaises::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The account and company dialogs open it by name.
    m_instancia.Tomar(FormTabPaises, this, QStringLiteral("TFormTabPaises"), [this] { return Mostrar(); });
}

db::Cursor &TFormTabPaises::paises() const
{
    return DM->tbTabPaises;
}

int TFormTabPaises::Mostrar()
{
    FormShow();
    const int r = ui::interaction().showModal(*this);
    FormClose();
    return r;
}

void TFormTabPaises::FormShow()
{
    if (Form1)
        CentrarJanela(this, Form1, true, 0);
    if (ID)
        DBGridEh_TabPaises->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }").arg(ID->CorGrelhaFixa.name()));
    if (!paises().isOpen())
        paises().open();
    // Locking can reset the model and clear the current row, so the grid is placed on the cursor's
    // row afterwards.
    ficarSoDeLeitura();
    sincronizarCursor();
}

// The model's flag, the view's triggers and the save button change together;
// DBNavigatorPaisesClick turns the same three on.
void TFormTabPaises::ficarSoDeLeitura()
{
    m_modelo->setEditavel(false);
    DBGridEh_TabPaises->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnGravar->setEnabled(false);
}

void TFormTabPaises::sincronizarCursor()
{
    // A row being inserted has no stored position, so the row in edit comes first and the cursor's
    // record is used only when there is none. A negative result leaves the grid where it is.
    const int linha =
        m_modelo->linhaEmEdicao() >= 0 ? m_modelo->linhaEmEdicao() : db::CursorModel::rowOfRecNo(paises().recNo());
    if (linha >= 0)
        DBGridEh_TabPaises->setCurrentIndex(m_modelo->index(linha, 0));
}

// True also when nothing is pending. False means the save failed, and callers then leave the edit
// open.
bool TFormTabPaises::gravarPendente()
{
    db::Cursor &c = paises();
    return c.state() == db::CursorState::Browse || DM->Gravar(c);
}

void TFormTabPaises::DBNavigatorPaisesClick(BotaoNavegador botao)
{
    db::Cursor &c = paises();
    if (!c.isOpen())
        return;
    // The text of an open cell has to reach the edit buffer before any button saves, cancels or
    // tests the state.
    terminarCelula();
    switch (botao) {
    case BotaoNavegador::Inserir:
        if (!gravarPendente())
            break;
        c.insert();
        break;
    case BotaoNavegador::Apagar:
        // Deleting during an insert just drops the unsaved row, so no confirmation is asked.
        if (c.state() == db::CursorState::Insert) {
            c.cancel();
            break;
        }
        if (c.isEmpty() || Mensagem(QStringLiteral("Apagar o registo?"), ui::MessageType::Confirmation,
                                    ui::Button::Yes | ui::Button::No) != ui::ModalResult::Yes)
            break;
        DM->Apagar(c);
        break;
    case BotaoNavegador::Emendar:
        // An edit or insert already under way is left as it is, and an empty table has no row to
        // edit.
        if (c.state() == db::CursorState::Browse && !c.isEmpty())
            DM->Editar(c);
        break;
    case BotaoNavegador::Gravar:
        gravarPendente();
        break;
    case BotaoNavegador::Cancelar:
        c.cancel();
        break;
    }
    // This only unlocks. After Gravar or Cancelar the grid stays as it was, so typing in a cell
    // can start the next edit through setData.
    if (c.state() != db::CursorState::Browse) {
        m_modelo->setEditavel(true);
        DBGridEh_TabPaises->setEditTriggers(QAbstractItemView::AllEditTriggers);
        btnGravar->setEnabled(true);
    }
    sincronizarCursor();
}

void TFormTabPaises::terminarCelula()
{
    // Taking the focus from a cell's editor stores what it holds.
    QWidget *foco = QApplication::focusWidget();
    // Focus on the grid itself or outside it means no cell editor holds text to store.
    if (foco && foco != DBGridEh_TabPaises && DBGridEh_TabPaises->isAncestorOf(foco))
        DBGridEh_TabPaises->setFocus();
}

void TFormTabPaises::btnGravarClick()
{
    terminarCelula();
    // After a failed save the grid stays unlocked, so the user can correct the row and try again.
    if (!gravarPendente())
        return;
    ficarSoDeLeitura();
    sincronizarCursor();
}

void TFormTabPaises::FormClose()
{
    db::Cursor &c = paises();
    // The cursor is shared and stays open, so it must not keep a half-finished edit or insert
    // after the dialog closes.
    if (c.isOpen())
        c.cancel();
    ficarSoDeLeitura();
}
