#include "ledger/banks/conciliacao_bancaria.h"

#include "platform/db/database.h"

namespace
{

// Debits less credits, over all the account's lines and over the
// reconciled ones. Amounts are integer counts, so the sums are exact.
const QString kSqlTotais =
    QStringLiteral("SELECT MovCon,\n"
                   "       SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) AS sumValor,\n"
                   "       SUM(CASE WHEN NOT COALESCE(MovBanConciliado, 0) THEN 0\n"
                   "                WHEN MovDeb THEN MovValor ELSE -MovValor END) AS sumConciliado\n"
                   "  FROM PLA_MOV\n"
                   " WHERE MovCon = :P_Conta\n"
                   " GROUP BY MovCon");

// Lines written by the journal carry no mark at all: they are still to
// reconcile, as much as the ones marked false.
const QString kFiltroPorConsolidar = QStringLiteral("COALESCE(MovBanConciliado, 0) = 0");

const QString kConciliado = QStringLiteral("MovBanConciliado");
const QString kDataCon = QStringLiteral("MovBanDataCon");

} // namespace

ConciliacaoBancaria::ConciliacaoBancaria(db::Database &firma)
    : Q_BancosLista(firma), Q_BancoDetalhe(firma), Q_BancoTotais(firma)
{
    Q_BancosLista.setKeyFields({QStringLiteral("PlaCon")});
    Q_BancoDetalhe.setTable(QStringLiteral("PLA_MOV"));
    Q_BancoDetalhe.setIndexFields({QStringLiteral("MovMes"), QStringLiteral("MovDia"), QStringLiteral("MovDataLan")});
    Q_BancoTotais.setSql(kSqlTotais);
}

ConciliacaoBancaria::~ConciliacaoBancaria() = default;

void ConciliacaoBancaria::DefinirSqlLista(const QString &sql)
{
    Q_BancosLista.setSql(sql);
}

void ConciliacaoBancaria::AbrirLista()
{
    Q_BancosLista.close();
    Q_BancosLista.open();
    Q_BancosLista.first();
    Q_BancosLista.next();
}

void ConciliacaoBancaria::Fechar()
{
    if (Q_BancoDetalhe.state() != db::CursorState::Browse)
        Q_BancoDetalhe.cancel();
    Q_BancoDetalhe.close();
    Q_BancoTotais.close();
    Q_BancosLista.close();
}

QString ConciliacaoBancaria::textoDaLista(const char *campo) const
{
    if (!Q_BancosLista.isOpen() || Q_BancosLista.isEmpty())
        return QString();
    return Q_BancosLista.asString(QLatin1String(campo));
}

QString ConciliacaoBancaria::PlaTip() const
{
    return textoDaLista("PlaTip");
}

QString ConciliacaoBancaria::PlaCon() const
{
    return textoDaLista("PlaCon");
}

QString ConciliacaoBancaria::PlaDes() const
{
    return textoDaLista("PlaDes");
}

void ConciliacaoBancaria::LerConta(const QString &conta)
{
    m_conta = conta;
    Q_BancoDetalhe.close();
    // No account chosen: the lines without a general account are no bank's.
    if (conta.isEmpty()) {
        Q_BancoTotais.close();
        return;
    }
    Q_BancoDetalhe.setRange({QStringLiteral("MovCon")}, {conta});
    Q_BancoDetalhe.open();
    Q_BancoDetalhe.last();
    LerTotais();
}

void ConciliacaoBancaria::LerTotais()
{
    Q_BancoTotais.close();
    if (m_conta.isEmpty())
        return;
    Q_BancoTotais.setParam(QStringLiteral(":P_Conta"), m_conta);
    Q_BancoTotais.open();
}

TotaisBanco ConciliacaoBancaria::Totais() const
{
    if (!Q_BancoTotais.isOpen() || Q_BancoTotais.isEmpty())
        return {};
    return {Q_BancoTotais.asMoney(QStringLiteral("sumValor")), Q_BancoTotais.asMoney(QStringLiteral("sumConciliado"))};
}

bool ConciliacaoBancaria::MarcarLinha(Accao accao, const QDate &hoje)
{
    if (!Q_BancoDetalhe.isOpen() || Q_BancoDetalhe.isEmpty())
        return false;
    const bool marcar = accao == Consolidar;
    if (Q_BancoDetalhe.asBool(kConciliado) == marcar)
        return false;
    // The cursor writes only the fields set here, in one transaction, and
    // refuses a line that another program changed since it was read.
    Q_BancoDetalhe.edit();
    // Another workstation may have marked or cleared the line since it was
    // read: the stored row decides, so its date is not overwritten.
    if (Q_BancoDetalhe.asBool(kConciliado) == marcar) {
        Q_BancoDetalhe.cancel();
        return false;
    }
    try {
        Q_BancoDetalhe.setBool(kConciliado, marcar);
        Q_BancoDetalhe.setValue(kDataCon, marcar ? QVariant(hoje) : QVariant());
        Q_BancoDetalhe.post();
    } catch (...) {
        Q_BancoDetalhe.cancel();
        throw;
    }
    if (m_soPorConsolidar)
        Q_BancoDetalhe.refresh();
    if (ActualizacaoAutomatica)
        LerTotais();
    return true;
}

void ConciliacaoBancaria::VerSoPorConsolidar(bool so)
{
    m_soPorConsolidar = so;
    if (so)
        Q_BancoDetalhe.setFilter(kFiltroPorConsolidar);
    else
        Q_BancoDetalhe.clearFilter();
    if (!Q_BancoDetalhe.isOpen())
        return;
    if (so)
        Q_BancoDetalhe.first();
    else
        Q_BancoDetalhe.last();
}
