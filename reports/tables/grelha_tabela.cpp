#include "reports/tables/grelha_tabela.h"

#include "ledger/charts/grelha_plano.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

QVariant LinhaDaGrelha::valor(const QString &campo) const
{
    const int i = m_cursor.fieldIndex(campo);
    return i >= 0 ? m_valores.value(i) : QVariant();
}

QString LinhaDaGrelha::texto(const QString &campo) const
{
    return db::cursor_values::toString(valor(campo));
}

qint64 LinhaDaGrelha::inteiro(const QString &campo) const
{
    return db::cursor_values::toInteger(valor(campo));
}

bool LinhaDaGrelha::booleano(const QString &campo) const
{
    return db::cursor_values::toBool(valor(campo));
}

ModeloTabela::ModeloTabela(db::CursorBase &cursor, const QList<db::CursorColumn> &colunas, QObject *parent)
    : db::CursorModel(cursor, colunas, parent)
{
}

QVariant ModeloTabela::cellData(const QModelIndex &index, int role) const
{
    const bool comRegra =
        role == Qt::DisplayRole || role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::FontRole;
    if (!m_aspecto || !comRegra || !index.isValid() || !cursor() || index.row() >= rowCount())
        return db::CursorModel::cellData(index, role);
    const LinhaDaGrelha linha(*cursor(), cursor()->readRowAt(recNoOfRow(index.row())));
    const QVariant v = m_aspecto(linha, columns().at(index.column()).field, role);
    return v.isValid() ? v : db::CursorModel::cellData(index, role);
}

GrelhaTabela::GrelhaTabela(db::QueryCursor &cursor, const QList<db::CursorColumn> &colunas, const QString &cabecalho,
                           QWidget *parent)
    : QWidget(parent), m_cursor(cursor)
{
    m_model = new ModeloTabela(cursor, colunas, this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    PrepararVistaDeLista(m_view, colunas);
    m_view->installEventFilter(this);

    m_cabecalho = new QLabel(cabecalho, this);
    m_cabecalho->setObjectName(QStringLiteral("Cabecalho"));
    m_cabecalho->setTextFormat(Qt::PlainText); // it may name a row as typed
    m_cabecalho->setStyleSheet(QStringLiteral("QLabel#Cabecalho { font-weight: bold; }"));
    m_cabecalho->setVisible(!cabecalho.isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_cabecalho);
    layout->addWidget(m_view);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &actual) { aoMudarLinha(actual); });
    connect(m_view, &QTableView::doubleClicked, this, [this] { emit activada(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { sincronizar(); });
    m_subscription = m_cursor.subscribe([this](db::CursorChange change) {
        if (change == db::CursorChange::Scrolled)
            sincronizar();
    });
}

void GrelhaTabela::sincronizar()
{
    if (!m_cursor.isOpen() || m_cursor.isEmpty())
        return;
    const int linha = db::CursorModel::rowOfRecNo(m_cursor.recNo());
    const int coluna = qMax(0, m_view->currentIndex().column());
    m_aSincronizar = true;
    m_view->setCurrentIndex(m_model->index(linha, coluna));
    m_view->scrollTo(m_model->index(linha, coluna));
    m_aSincronizar = false;
}

void GrelhaTabela::aoMudarLinha(const QModelIndex &actual)
{
    if (m_aSincronizar || !actual.isValid() || !m_cursor.isOpen())
        return;
    const qint64 recNo = db::CursorModel::recNoOfRow(actual.row());
    if (recNo == m_cursor.recNo())
        return;
    if (AntesDeMudarLinha && !AntesDeMudarLinha()) {
        sincronizar();
        return;
    }
    m_cursor.setRecNo(recNo);
}

void GrelhaTabela::setFixedColour(const QColor &colour)
{
    AplicarCorFixa(m_view, colour);
}

bool GrelhaTabela::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            emit activada();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
