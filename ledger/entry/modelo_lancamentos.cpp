#include "ledger/entry/modelo_lancamentos.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace
{

const QString kMes = QStringLiteral("MovMes");
const QString kNint = QStringLiteral("MovNint");
const QString kCon = QStringLiteral("MovCon");
const QString kValor = QStringLiteral("MovValor");
const QString kDeb = QStringLiteral("MovDeb");
const QString kErro = QStringLiteral("MovErro");

const QColor kFundoImpar(0xF5, 0xFA, 0xF5);
const QColor kFundoErroImpar(0xFF, 0xE8, 0xF0);
const QColor kFundoErroPar(0xFF, 0xE0, 0xF8);
const QColor kCredito(0xC0, 0x00, 0x00);

} // namespace

ModeloLancamentos::ModeloLancamentos(db::CursorBase &diario, QObject *parent)
    : db::CursorModel(diario, colunas(), parent)
{
    // A cursor set anew may hold its fields in other places.
    localizarCampos();
    connect(this, &QAbstractItemModel::modelReset, this, [this] { localizarCampos(); });
}

QList<db::CursorColumn> ModeloLancamentos::colunas()
{
    using K = db::CursorColumn::Kind;
    const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    return {
        {kMes, QStringLiteral("Mês"), 40, direita, K::Integer},
        {kNint, QStringLiteral("Nº Interno"), 75, direita, K::Integer},
        {kCon, QStringLiteral("Conta"), 110, esquerda, K::Text},
        {kValor, QStringLiteral("Valor"), 100, direita, K::Money},
        {QStringLiteral("MovDes"), QStringLiteral("Descrição"), 220, esquerda, K::Text},
        {QStringLiteral("MovAna"), QStringLiteral("Analítica"), 110, esquerda, K::Text},
        {QStringLiteral("MovCus"), QStringLiteral("C. Custo"), 110, esquerda, K::Text},
        {kDeb, QStringLiteral("D/C"), 40, Qt::AlignCenter, K::Text},
    };
}

void ModeloLancamentos::setMesActual(int mes)
{
    if (m_mesActual == mes)
        return;
    beginResetModel();
    m_mesActual = mes;
    endResetModel();
}

void ModeloLancamentos::localizarCampos()
{
    const auto lugar = [this](const QString &field) { return cursor() ? cursor()->fieldIndex(field) : -1; };
    m_campos = {lugar(kMes), lugar(kNint), lugar(kErro), lugar(kDeb)};
}

bool ModeloLancamentos::numeroRepetido(int row) const
{
    if (row <= 0)
        return false;
    const QList<QVariant> anterior = cursor()->readRowAt(recNoOfRow(row - 1));
    const Campos &c = m_campos;
    return db::cursor_values::toInteger(anterior.value(c.mes)) == db::cursor_values::toInteger(campo(row, c.mes)) &&
           db::cursor_values::toInteger(anterior.value(c.nint)) == db::cursor_values::toInteger(campo(row, c.nint));
}

const QFont &ModeloLancamentos::fonte(bool negrito, bool italico) const
{
    // The application's font, in its four faces; the same font objects
    // each time, so that a view finds their letters already loaded.
    const QFont daAplicacao;
    if (!m_fonteBase || !(*m_fonteBase == daAplicacao)) {
        m_fonteBase = daAplicacao;
        for (int i = 0; i < 4; ++i) {
            m_fontes[std::size_t(i)] = daAplicacao;
            m_fontes[std::size_t(i)].setBold(i & 2);
            m_fontes[std::size_t(i)].setItalic(i & 1);
        }
    }
    return m_fontes[std::size_t((negrito ? 2 : 0) + (italico ? 1 : 0))];
}

QVariant ModeloLancamentos::cellData(const QModelIndex &index, int role) const
{
    if (!cursor() || !index.isValid() || index.row() >= rowCount() || index.column() >= columns().size())
        return {};
    const QString &coluna = columns().at(index.column()).field;
    const int row = index.row();
    using db::cursor_values::toBool;
    using db::cursor_values::toInteger;

    const auto mes = [&] { return toInteger(campo(row, m_campos.mes)); };
    const auto impar = [&] { return toInteger(campo(row, m_campos.nint)) % 2 != 0; };
    const auto erro = [&] { return toBool(campo(row, m_campos.erro)); };
    const auto debito = [&] { return toBool(campo(row, m_campos.deb)); };

    switch (role) {
    case Qt::DisplayRole:
        if (coluna == kDeb)
            return debito() ? QStringLiteral("Db") : QStringLiteral("Cr");
        if (coluna == kNint && numeroRepetido(row))
            return QString();
        return db::CursorModel::cellData(index, role);
    case Qt::BackgroundRole:
        if (mes() > 15)
            return QBrush(Qt::red);
        if (coluna == kCon && erro())
            return QBrush(impar() ? kFundoErroImpar : kFundoErroPar);
        if (impar())
            return QBrush(kFundoImpar);
        return {};
    case Qt::ForegroundRole:
        if (mes() > 15)
            return QBrush(Qt::yellow);
        if ((coluna == kCon || coluna == kNint) && erro())
            return QBrush(Qt::red);
        if ((coluna == kDeb || coluna == kValor) && !debito())
            return QBrush(kCredito);
        if (mes() != m_mesActual)
            return QBrush(Qt::gray);
        return {};
    case Qt::FontRole:
        if (mes() > 15)
            return fonte(true, true);
        return fonte(coluna == kNint || (coluna == kCon && erro()), mes() != m_mesActual);
    default:
        return db::CursorModel::cellData(index, role);
    }
}
