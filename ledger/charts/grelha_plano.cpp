#include "ledger/charts/grelha_plano.h"

#include "core/database/calculated_fields.h"
#include "platform/db/cursor.h"
#include "platform/db/schema.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const QString kTotalDebitos = QStringLiteral("TotalDebitos");
const QString kTotalCreditos = QStringLiteral("TotalCreditos");

QFont fonteDoTipo(bool negrito, bool italico, bool pequena)
{
    QFont f = QApplication::font();
    f.setBold(negrito);
    f.setItalic(italico);
    if (pequena)
        f.setPointSize(7);
    return f;
}

} // namespace

ModeloPlano::ModeloPlano(db::CursorBase &cursor, Chart chart, const QList<db::CursorColumn> &columns,
                         EstiloGrelhaPlano estilo, QObject *parent)
    : db::CursorModel(cursor, columns, parent), m_chart(chart), m_estilo(estilo)
{
}

QString ModeloPlano::tipoDaLinha(int row) const
{
    if (!cursor() || row < 0 || row >= rowCount())
        return QString();
    const int campo = cursor()->fieldIndex(QLatin1String(chartInfo(m_chart).typeField));
    return campo < 0 ? QString() : cursor()->readRowAt(recNoOfRow(row)).value(campo).toString();
}

Money ModeloPlano::totalDaLinha(int row, bool debito) const
{
    return SomaDosPeriodos(*cursor(), cursor()->readRowAt(recNoOfRow(row)), m_chart, debito);
}

QVariant ModeloPlano::cellData(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !cursor() || index.row() >= rowCount())
        return {};
    const QString &campo = columns().at(index.column()).field;
    const bool calculado = campo == kTotalDebitos || campo == kTotalCreditos;
    if (calculado && (role == Qt::DisplayRole || role == Qt::ForegroundRole || role == Qt::EditRole)) {
        Money total;
        try {
            total = totalDaLinha(index.row(), campo == kTotalDebitos);
        } catch (const MoneyOverflow &) {
            // Sixteen columns that each fit may add up beyond the range.
            if (role == Qt::DisplayRole)
                return moneyOutOfRangeText();
            return {};
        }
        if (role == Qt::DisplayRole)
            return total.toString();
        if (role == Qt::EditRole)
            return QVariant::fromValue(total.raw());
        if (total < Money())
            return QColor(0xC0, 0x00, 0x00);
        if (total == Money())
            return QColor(0xE0, 0xE0, 0xE0);
        return QApplication::palette().color(QPalette::WindowText);
    }

    if (role == Qt::FontRole || role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        const QString tipo = tipoDaLinha(index.row());
        const bool classe = tipo == QLatin1String("C");
        const bool razao = tipo == QLatin1String("R");
        const bool intermedia = tipo == QLatin1String("I");
        switch (m_estilo) {
        case EstiloGrelhaPlano::Planos:
        case EstiloGrelhaPlano::Bancos: {
            const bool vermelhoForte = classe || (razao && m_estilo == EstiloGrelhaPlano::Bancos);
            if (role == Qt::BackgroundRole) {
                if (vermelhoForte)
                    return QColor(0xFF, 0xC0, 0xC0);
                if (razao)
                    return QColor(0xFF, 0xF4, 0xF4);
                if (intermedia)
                    return QColor(0xF4, 0xFF, 0xF4);
                return {};
            }
            if (role == Qt::FontRole && (classe || razao || intermedia))
                return fonteDoTipo(classe || razao, intermedia, intermedia);
            break;
        }
        case EstiloGrelhaPlano::Selector:
            if (!razao && !intermedia)
                break;
            if (role == Qt::BackgroundRole)
                return razao ? QColor(0xFF, 0xF4, 0xF4) : QColor(0xF4, 0xFF, 0xF4);
            if (role == Qt::ForegroundRole)
                return QColor(Qt::gray);
            return fonteDoTipo(false, true, true);
        }
        return db::CursorModel::cellData(index, role);
    }
    return db::CursorModel::cellData(index, role);
}

GrelhaPlano::GrelhaPlano(db::Cursor &cursor, Chart chart, const QList<db::CursorColumn> &columns,
                         EstiloGrelhaPlano estilo, const QString &rodape, QWidget *parent)
    : QWidget(parent), m_cursor(cursor), m_textoRodape(rodape)
{
    m_model = new ModeloPlano(cursor, chart, columns, estilo, this);
    montar(columns);
}

GrelhaPlano::GrelhaPlano(db::Cursor &cursor, db::CursorModel *model, QWidget *parent)
    : QWidget(parent), m_cursor(cursor), m_model(model)
{
    model->setParent(this);
    montar(model->columns());
}

void GrelhaPlano::montar(const QList<db::CursorColumn> &columns)
{
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    PrepararVistaDeLista(m_view, columns);
    m_view->installEventFilter(this);

    m_rodape = new QLabel(this);
    m_rodape->setVisible(!m_textoRodape.isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_rodape);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { aoMudarLinha(current); });
    connect(m_view, &QTableView::doubleClicked, this, [this] { emit activada(); });
    // The model resets on a new set of rows and the view forgets its row.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        sincronizar();
        actualizarRodape();
    });
    m_subscription = m_cursor.subscribe([this](db::CursorChange change) { aoMudarCursor(change); });
    actualizarRodape();
    sincronizar();
}

int GrelhaPlano::colunaDe(const QString &field) const
{
    const auto &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GrelhaPlano::setColumnVisible(const QString &field, bool visible)
{
    const int c = colunaDe(field);
    if (c >= 0)
        m_view->setColumnHidden(c, !visible);
}

bool GrelhaPlano::isColumnVisible(const QString &field) const
{
    const int c = colunaDe(field);
    return c >= 0 && !m_view->isColumnHidden(c);
}

void GrelhaPlano::setColunaActual(const QString &field)
{
    const int c = colunaDe(field);
    if (c < 0)
        return;
    const int row = db::CursorModel::rowOfRecNo(m_cursor.recNo());
    m_aSincronizar = true;
    m_view->setCurrentIndex(m_model->index(row >= 0 ? row : 0, c));
    m_aSincronizar = false;
}

QString GrelhaPlano::colunaActual() const
{
    const int c = m_view->currentIndex().column();
    return c >= 0 && c < m_model->columns().size() ? m_model->columns()[c].field : QString();
}

void GrelhaPlano::setFixedColour(const QColor &colour)
{
    AplicarCorFixa(m_view, colour);
}

void GrelhaPlano::sincronizar()
{
    if (!m_cursor.isOpen() || m_cursor.isEmpty())
        return;
    const int row = db::CursorModel::rowOfRecNo(m_cursor.recNo());
    int col = m_view->currentIndex().column();
    if (col < 0)
        col = 0;
    m_aSincronizar = true;
    m_view->setCurrentIndex(m_model->index(row, col));
    m_view->scrollTo(m_model->index(row, col));
    m_aSincronizar = false;
}

void GrelhaPlano::aoMudarLinha(const QModelIndex &current)
{
    if (m_aSincronizar || !current.isValid() || !m_cursor.isOpen())
        return;
    // A row being inserted or edited by a dialog is not left from here.
    if (m_cursor.state() != db::CursorState::Browse)
        return;
    const qint64 recNo = db::CursorModel::recNoOfRow(current.row());
    if (recNo != m_cursor.recNo())
        m_cursor.setRecNo(recNo);
}

void GrelhaPlano::aoMudarCursor(db::CursorChange change)
{
    if (change == db::CursorChange::Scrolled)
        sincronizar();
    else if (change == db::CursorChange::RowSet || change == db::CursorChange::RowsInserted)
        actualizarRodape();
}

void GrelhaPlano::actualizarRodape()
{
    if (!m_textoRodape.isEmpty())
        m_rodape->setText(QString::number(m_cursor.recordCount()) + QLatin1Char(' ') + m_textoRodape);
}

void GrelhaPlano::procurar()
{
    const QString campo =
        colunaActual().isEmpty() && !m_model->columns().isEmpty() ? m_model->columns()[0].field : colunaActual();
    if (m_procura.isEmpty() || !m_cursor.hasField(campo) || m_cursor.state() != db::CursorState::Browse)
        return;
    db::LocateOptions opcoes;
    opcoes.caseInsensitive = true;
    opcoes.partialKey = true;
    m_cursor.locate({campo}, {m_procura}, opcoes);
}

bool GrelhaPlano::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_procura.clear();
            emit activada();
            return true;
        }
        if (key->key() == Qt::Key_Backspace && !m_procura.isEmpty()) {
            m_procura.chop(1);
            procurar();
            return true;
        }
        const QString texto = key->text();
        const bool semModificadores = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (semModificadores && !texto.isEmpty() && texto.at(0).isPrint()) {
            m_procura += texto;
            procurar();
            return true;
        }
        m_procura.clear();
    } else if (watched == m_view && event->type() == QEvent::FocusOut) {
        m_procura.clear();
    }
    return QWidget::eventFilter(watched, event);
}

namespace
{

// A list's titles and rows' numbers as Qt paints those of a list with a
// current row, also when it has no rows: the titles bold (as the current
// row's makes them), and the numbers' column as wide as a first row's
// number, measured as Qt measures a number (in bold).
class CabecalhoDeLista : public QHeaderView
{
public:
    CabecalhoDeLista(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
    {
        // As the table's own.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    QSize sizeHint() const override
    {
        QSize tamanho = QHeaderView::sizeHint();
        if (orientation() != Qt::Vertical || count() > 0)
            return tamanho;
        QStyleOptionHeader primeiro;
        initStyleOption(&primeiro);
        primeiro.text = QStringLiteral("1");
        QFont negrito = font();
        negrito.setBold(true);
        primeiro.fontMetrics = QFontMetrics(negrito);
        tamanho.setWidth(std::max(
            tamanho.width(), style()->sizeFromContents(QStyle::CT_HeaderSection, &primeiro, QSize(), this).width()));
        return tamanho;
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        if (orientation() == Qt::Horizontal)
            option->state |= QStyle::State_On;
    }
};

} // namespace

void PrepararVistaDeLista(QTableView *view, const QList<db::CursorColumn> &columns)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // An empty list looks as a list of rows does.
    view->setHorizontalHeader(new CabecalhoDeLista(Qt::Horizontal, view));
    view->setVerticalHeader(new CabecalhoDeLista(Qt::Vertical, view));
    // The row numbers read whole, from the first to the last.
    view->verticalHeader()->setDefaultSectionSize(18);
    for (int c = 0; c < columns.size(); ++c)
        view->setColumnWidth(c, columns[c].width);
    view->horizontalHeader()->setStretchLastSection(true);
}

void AplicarCorFixa(QTableView *view, const QColor &colour)
{
    if (!colour.isValid())
        return;
    QPalette p = view->horizontalHeader()->palette();
    p.setColor(QPalette::Button, colour);
    view->horizontalHeader()->setPalette(p);
    view->verticalHeader()->setPalette(p);
}

namespace
{

QStringList camposDaOrdem(Chart chart, bool porDescricao)
{
    const ChartInfo &c = chartInfo(chart);
    if (porDescricao)
        return {QLatin1String(c.descField) + QStringLiteral(" COLLATE ") + QLatin1String(db::CaseInsensitiveCollation)};
    return {QLatin1String(c.codeField)};
}

} // namespace

bool OrdemPorDescricao(const db::Cursor &cursor, Chart chart)
{
    return cursor.indexFields() == camposDaOrdem(chart, true);
}

void OrdenarPlano(db::Cursor &cursor, Chart chart, bool porDescricao)
{
    const QStringList campos = camposDaOrdem(chart, porDescricao);
    if (cursor.indexFields() == campos)
        return;
    cursor.setIndexFields(campos);
    if (cursor.isOpen())
        cursor.refresh();
}
