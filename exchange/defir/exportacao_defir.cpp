#include "exchange/defir/exportacao_defir.h"

#include "core/charts/chart_balances.h"
#include "core/charts/chart_rows.h"
#include "core/charts/step_progress.h"
#include "core/helpers/oem_text.h"
#include "core/helpers/text.h"
#include "exchange/ficheiro_saida.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/text/code_page.h"
#include "platform/text/control_characters.h"

#include <charconv>
#include <optional>

namespace
{

struct ContaDefir {
    QString tipo;
    QString conta;
    QString descricao;
    Money debitos; // periods 0 to P
    Money creditos;
};

std::vector<ContaDefir> lerPlano(db::Database &firma, int mes)
{
    std::vector<ContaDefir> plano;
    db::Statement q(firma, QStringLiteral("SELECT PlaTip, PlaCon, PlaDes, %1 FROM PLA_GER ORDER BY PlaCon")
                               .arg(balanceColumnList(Chart::Geral, QStringLiteral("%1"), QStringLiteral(", "))));
    while (q.step()) {
        ChartBalances saldos;
        for (int p = 0; p < PeriodColumns; ++p) {
            saldos.debit[std::size_t(p)] = q.asMoney(3 + 2 * p);
            saldos.credit[std::size_t(p)] = q.asMoney(4 + 2 * p);
        }
        plano.push_back({q.asString(0), q.asString(1), q.asString(2), SumPlaGerDebits(saldos, 0, mes),
                         SumPlaGerCredits(saldos, 0, mes)});
    }
    return plano;
}

// A movement account's balance on the side where it lies.
void somarSaldo(const ContaDefir &c, Money &debito, Money &credito)
{
    if (c.creditos > c.debitos)
        credito += c.creditos - c.debitos;
    else
        debito += c.debitos - c.creditos;
}

// The sums of the debit balances and of the credit balances of the
// movement accounts under the account at `i` (the rows that follow it in
// code order and begin with its code).
void SomarSubcontas(const std::vector<ContaDefir> &plano, std::size_t i, Money &debito, Money &credito)
{
    const QString &prefixo = plano[i].conta;
    for (std::size_t j = i; j < plano.size() && plano[j].conta.startsWith(prefixo); ++j)
        if (plano[j].tipo == QLatin1String("M"))
            somarSaldo(plano[j], debito, credito);
}

QByteArray codificar(const QString &texto, bool dos, int &substituidos)
{
    int n = 0;
    QByteArray bytes;
    if (dos) {
        bytes = ConverterParaOem(texto, &n);
    } else {
        text::Encoded e = text::encode(texto, CodePage::Windows1252);
        bytes = std::move(e.bytes);
        n = e.replaced;
    }
    substituidos += n;
    return bytes;
}

// The description as a field: a ";" would start a new field and a line
// break a new line for the program that reads the file.
QString campoDescricao(const QString &descricao)
{
    QString s = text::blankControls(Aparar(descricao));
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s;
}

} // namespace

std::vector<LinhaDefir> BalanceteDefir(db::Database &firma, const OpcoesDefir &o, ui::Progress *progresso)
{
    const std::vector<ContaDefir> plano = lerPlano(firma, qBound(0, o.mes, 14));
    StepProgress passo(progresso, qint64(plano.size()));
    std::vector<LinhaDefir> linhas;
    for (std::size_t i = 0; i < plano.size(); ++i) {
        passo.advance();
        const ContaDefir &c = plano[i];
        Money debito, credito;
        if (c.tipo == QLatin1String("C"))
            continue;
        if (c.tipo == QLatin1String("R") || (o.tipo == TipoBalanceteDefir::Intermedio && c.tipo != QLatin1String("M")))
            SomarSubcontas(plano, i, debito, credito);
        else if (c.tipo == QLatin1String("M") && o.tipo == TipoBalanceteDefir::Analitico)
            somarSaldo(c, debito, credito);
        else
            continue;
        if (EstaVazio(c.descricao))
            continue;
        linhas.push_back({ApararDireita(c.conta), c.descricao, debito, credito});
    }
    passo.finish();
    return linhas;
}

QByteArray ValorDefir(Money valor, int factor, int decimais, QChar separador)
{
    decimais = qBound(0, decimais, 5);
    qint64 produto = 0;
    if (__builtin_mul_overflow(valor.raw(), qint64(factor), &produto))
        throw ErroExportacao(QStringLiteral("O valor %1 multiplicado pelo factor %2 excede o maior valor possível.")
                                 .arg(valor.toString(), QString::number(factor)));
    const bool negativo = produto < 0;
    quint64 m = negativo ? quint64(0) - quint64(produto) : quint64(produto);
    // Ten-thousandths rounded half away from zero to the decimals asked.
    int casas = decimais;
    if (decimais < 4) {
        quint64 divisor = 1;
        for (int k = decimais; k < 4; ++k)
            divisor *= 10;
        m = m / divisor + (m % divisor >= divisor / 2 ? 1 : 0);
    } else {
        casas = 4;
    }
    quint64 escala = 1;
    for (int k = 0; k < casas; ++k)
        escala *= 10;
    QByteArray out;
    if (negativo && m != 0)
        out.append('-');
    char texto[24];
    auto r = std::to_chars(texto, texto + sizeof texto, m / escala);
    out.append(texto, r.ptr - texto);
    if (decimais > 0) {
        out.append(char(separador.unicode()));
        r = std::to_chars(texto, texto + sizeof texto, m % escala);
        out.append(QByteArray(casas - (r.ptr - texto), '0'));
        out.append(texto, r.ptr - texto);
        out.append(QByteArray(decimais - casas, '0'));
    }
    return out;
}

QString NomeFicheiroDefir(int firma, int ano)
{
    return QStringLiteral("DEFIR_%1_%2.asc").arg(firma, 3, 10, QLatin1Char('0')).arg(ano);
}

bool NomeFicheiroDefirValido(const QString &nome)
{
    return nome.endsWith(QStringLiteral(".asc"), Qt::CaseInsensitive);
}

ResultadoDefir ExportarBalancete(db::Database &firma, const QString &caminho, const OpcoesDefir &o,
                                 ui::Progress *progresso)
{
    const std::vector<LinhaDefir> linhas = BalanceteDefir(firma, o, progresso);
    ResultadoDefir r;
    FicheiroSaida saida(caminho);
    for (const LinhaDefir &l : linhas) {
        QByteArray &b = saida.Buffer();
        b.append(codificar(text::blankControls(l.conta), false, r.substituidos));
        b.append(';');
        b.append(codificar(campoDescricao(l.descricao), o.caracteresDos, r.substituidos));
        b.append(';');
        b.append(ValorDefir(l.debito, o.factor, o.decimais, o.separador));
        b.append(';');
        b.append(ValorDefir(l.credito, o.factor, o.decimais, o.separador));
        b.append("\r\n");
        saida.Despejar();
        ++r.itens;
    }
    saida.Concluir();
    return r;
}
