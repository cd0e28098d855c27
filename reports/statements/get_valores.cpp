#include "reports/statements/get_valores.h"

#include "core/charts/chart.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

#include <algorithm>
#include <stdexcept>

namespace
{

// Code order of the chart's index: a code is followed at once by every
// code that begins with it, whatever the collation, as long as the order
// is lexicographic.
bool antes(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void verificarPeriodos(int mesIni, int mesFim)
{
    if (mesFim >= mesIni && (mesIni < 0 || mesFim >= PeriodColumns))
        throw std::out_of_range("period outside 0..15");
}

} // namespace

PlanoValores PlanoValores::Ler(db::Database &firma)
{
    const ChartInfo &c = chartInfo(Chart::Geral);
    QStringList colunas;
    for (int p = 0; p < PeriodColumns; ++p)
        colunas << balanceColumn(Chart::Geral, true, p) << balanceColumn(Chart::Geral, false, p);
    db::Statement s(firma, QStringLiteral("SELECT %1, %2, %3 FROM %4")
                               .arg(QLatin1String(c.codeField), QLatin1String(c.typeField),
                                    colunas.join(QStringLiteral(", ")), QLatin1String(c.table)));
    PlanoValores plano;
    while (s.step()) {
        Conta conta;
        conta.codigo = s.asString(0);
        conta.movimento = s.asString(1) == QLatin1String("M");
        for (int p = 0; p < PeriodColumns; ++p) {
            conta.valores.debit[p] = s.asMoney(2 + 2 * p);
            conta.valores.credit[p] = s.asMoney(3 + 2 * p);
        }
        plano.m_contas.push_back(std::move(conta));
    }
    plano.Ordenar();
    return plano;
}

void PlanoValores::Acrescentar(const QString &codigo, const QString &tipo, const ChartBalances &valores)
{
    m_contas.push_back({codigo, tipo == QLatin1String("M"), valores});
    Ordenar();
}

void PlanoValores::Ordenar()
{
    std::stable_sort(m_contas.begin(), m_contas.end(),
                     [](const Conta &a, const Conta &b) { return antes(a.codigo, b.codigo); });
}

int PlanoValores::Procurar(const QString &codigo) const
{
    const auto it = std::lower_bound(m_contas.begin(), m_contas.end(), codigo,
                                     [](const Conta &c, const QString &k) { return antes(c.codigo, k); });
    if (it == m_contas.end() || it->codigo != codigo)
        return -1;
    return int(it - m_contas.begin());
}

bool PlanoValores::Existe(const QString &codigo) const
{
    return Procurar(codigo) >= 0;
}

Money PlanoValores::ApuraRelativo(const QString &codigo, bool devedor, int mesIni, int mesFim) const
{
    verificarPeriodos(mesIni, mesFim);
    Money sd;
    Money sc;
    const int inicio = Procurar(codigo);
    if (inicio < 0)
        return Money();
    // Accounts that are not movement accounts are passed over, not a stop:
    // the walk ends at the first code outside the listed account.
    for (auto it = m_contas.begin() + inicio; it != m_contas.end() && it->codigo.startsWith(codigo); ++it) {
        if (!it->movimento)
            continue;
        const Money d = sumPeriods(it->valores.debit, mesIni, mesFim);
        const Money c = sumPeriods(it->valores.credit, mesIni, mesFim);
        if (d > c)
            sd += d - c;
        else
            sc += c - d;
    }
    return devedor ? sd : sc;
}

Money PlanoValores::GetValores(TipoValores tipo, int mesIni, int mesFim, const ListasContas &listas) const
{
    verificarPeriodos(mesIni, mesFim);
    Money resultado;
    const QString *ordem[] = {&listas.somaDebito, &listas.somaCredito, &listas.menosDebito, &listas.menosCredito};
    for (int n = 0; n < 4; ++n) {
        const bool debito = n == 0 || n == 2;
        const bool somar = n < 2;
        for (const QString &linha : LinhasDaLista(*ordem[n])) {
            if (linha.isEmpty())
                continue;
            const int i = Procurar(linha);
            if (i < 0)
                continue;
            Money valor;
            if (tipo == TipoValores::Relativos) {
                valor = ApuraRelativo(linha, debito, mesIni, mesFim);
            } else {
                const ChartBalances &v = m_contas[size_t(i)].valores;
                const Money d = sumPeriods(v.debit, mesIni, mesFim);
                const Money c = sumPeriods(v.credit, mesIni, mesFim);
                if (tipo == TipoValores::Movimentos)
                    valor = debito ? d : c;
                else
                    valor = debito ? d - c : c - d;
            }
            if (somar)
                resultado += valor;
            else
                resultado -= valor;
        }
    }
    return resultado;
}
