#include "ledger/entry/modelos_automatizados.h"

#include "ledger/journal/valor_digitado.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace
{

const QColor kFundoContaErrada(0xFF, 0xE0, 0xF8);
const QColor kFundoValorDoUtilizador(Qt::yellow);
constexpr int kTamanhoDescricao = 30;

} // namespace

// --- groups ------------------------------------------------------------------

void ModeloGruposAutomaticos::setGrupos(const QList<GrupoAutomatico> &grupos)
{
    beginResetModel();
    m_grupos = grupos;
    endResetModel();
}

int ModeloGruposAutomaticos::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_grupos.size());
}

int ModeloGruposAutomaticos::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ModeloGruposAutomaticos::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_grupos.size())
        return {};
    const GrupoAutomatico &g = m_grupos.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return g.AT_Codigo;
    case 1:
        return g.AT_Descricao;
    default:
        return g.AT_SoFirmaX == 0 ? QVariant(QStringLiteral("Todas")) : QVariant(g.AT_SoFirmaX);
    }
}

QVariant ModeloGruposAutomaticos::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titulos[] = {"Codigo", "Descrição", "Firma"};
    return section >= 0 && section < 3 ? QString::fromUtf8(titulos[section]) : QVariant();
}

// --- lines -------------------------------------------------------------------

void ModeloLinhasAutomaticas::setLinhas(const QList<LinhaAutomatica> &linhas)
{
    beginResetModel();
    m_linhas = linhas;
    endResetModel();
}

int ModeloLinhasAutomaticas::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int ModeloLinhasAutomaticas::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Colunas;
}

QVariant ModeloLinhasAutomaticas::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size())
        return {};
    const LinhaAutomatica &l = m_linhas.at(index.row());
    const int c = index.column();
    const bool contaErrada = (c == ContaOrigem && !l.AD_ValidoD) || (c == ContaDestino && !l.AD_ValidoC);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (c) {
        case ContaOrigem:
            return l.AD_ContaD;
        case ContaDestino:
            return l.AD_ContaC;
        case Descricao:
            return l.AD_Descricao;
        case Valor:
            return TextoDoValor(l.AD_Valor);
        default:
            return {};
        }
    case Qt::CheckStateRole:
        return c == Saldar ? QVariant(l.AD_Saldar ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        return c == Valor ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::BackgroundRole:
        if (contaErrada)
            return QBrush(kFundoContaErrada);
        if (c == Valor && !l.AD_Saldar)
            return QBrush(kFundoValorDoUtilizador);
        return {};
    case Qt::ForegroundRole:
        if (contaErrada)
            return QBrush(Qt::gray);
        return l.Apagada() ? QVariant(QBrush(QColor(0xC0, 0xC0, 0xC0))) : QVariant();
    case Qt::FontRole:
        if (l.Apagada()) {
            QFont f;
            f.setItalic(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant ModeloLinhasAutomaticas::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titulos[] = {"Conta Origem", "Conta Destino", "Descrição", "Saldar", "Valor"};
    return section >= 0 && section < Colunas ? QString::fromUtf8(titulos[section]) : QVariant();
}

Qt::ItemFlags ModeloLinhasAutomaticas::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == Descricao || index.column() == Valor)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloLinhasAutomaticas::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_linhas.size())
        return false;
    LinhaAutomatica &l = m_linhas[index.row()];
    if (index.column() == Descricao) {
        l.AD_Descricao = value.toString().left(kTamanhoDescricao);
    } else if (index.column() == Valor) {
        const std::optional<Money> valor = ValorDaCelula(value.toString());
        if (!valor)
            return false;
        l.AD_Valor = *valor;
        // The settling lines after it take what this amount leaves.
        PrecarSaldar(m_linhas, index.row() + 1);
    } else {
        return false;
    }
    // A settling line's amount may leave or reach 0: whole rows are redrawn.
    emit dataChanged(this->index(index.row(), 0), this->index(int(m_linhas.size()) - 1, Colunas - 1));
    return true;
}

std::optional<Money> ModeloLinhasAutomaticas::ValorDaCelula(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return Money();
    const std::optional<Money> valor = LerValorDigitado(t);
    if (!valor || valor->isNegative())
        return std::nullopt;
    return valor;
}
