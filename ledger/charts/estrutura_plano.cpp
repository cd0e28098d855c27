#include "ledger/charts/estrutura_plano.h"

#include "core/charts/chart_lookups.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace
{

const QString kCaptionEstrutura = QStringLiteral(" Erro: Estrutura incorrecta");

RecusaEstrutura recusa(const QString &texto, const QString &caption = kCaptionEstrutura)
{
    return {texto, caption};
}

QString comConta(const QString &texto, const QString &code)
{
    return texto + QStringLiteral(" (Conta ") + code + QLatin1Char(')');
}

bool eMovimento(db::Database &db, Chart chart, const QString &code)
{
    const auto conta = LerConta(db, chart, code);
    return conta && conta->tipo == QLatin1String("M");
}

void inserirConta(db::Database &db, Chart chart, const QString &tipo, const QString &code, const QString &descricao)
{
    const ChartInfo &c = chartInfo(chart);
    db.insert(QLatin1String(c.table), {{QLatin1String(c.typeField), tipo},
                                       {QLatin1String(c.codeField), code},
                                       {QLatin1String(c.descField), descricao}});
}

} // namespace

std::optional<ContaLida> LerConta(db::Database &db, Chart chart, const QString &code)
{
    const ChartInfo &c = chartInfo(chart);
    db::Statement select(db, QStringLiteral("SELECT %2, %3 FROM %1 WHERE %4 = :code")
                                 .arg(QLatin1String(c.table), QLatin1String(c.typeField), QLatin1String(c.descField),
                                      QLatin1String(c.codeField)));
    select.bind(QStringLiteral(":code"), code);
    if (!select.step())
        return std::nullopt;
    return ContaLida{select.asString(0), select.asString(1)};
}

std::optional<RecusaEstrutura> ValidarEstrutura(db::Database &db, Chart chart, const QString &code, const QString &tipo,
                                                bool inserir, int tamanhoMaximoIntermedias)
{
    if (code.isEmpty())
        return std::nullopt;
    if (inserir && LerConta(db, chart, code))
        return recusa(QStringLiteral("Já existe uma conta com esse número"), QStringLiteral(" Erro: Conta repetida"));

    const QChar primeiro = code.front();
    switch (chart) {
    case Chart::Geral:
        if (primeiro == u'0' || primeiro == u'9')
            return recusa(QStringLiteral("As contas da Contabilidade Geral não podem começar por \"0\" ou \"9\""));
        break;
    case Chart::Analitico:
        if (primeiro != u'9')
            return recusa(QStringLiteral("As contas da Contabilidade Analítica têm de começar por \"9\""));
        break;
    case Chart::Custos:
        if (primeiro != u'0')
            return recusa(QStringLiteral("Os Centros de Custo têm de começar por \"0\""));
        break;
    }

    if (chart == Chart::Geral && tipo == QLatin1String("C") && code.size() != 1)
        return recusa(QStringLiteral("As contas de Classe têm de ter um digito"));
    if (tipo == QLatin1String("R") && code.size() != 2)
        return recusa(QStringLiteral("As contas de Razão têm de ter dois digitos"));

    if (tipo == QLatin1String("I")) {
        if (code.size() < 3)
            return recusa(QStringLiteral("As contas Intermédias têm de ter mais de dois digitos"));
        if (code.size() > tamanhoMaximoIntermedias)
            return recusa(
                QStringLiteral("As contas Intermédias não podem ter mais de %1 digitos").arg(tamanhoMaximoIntermedias));
        const QString anterior = ExistingParentAccount(db, chart, code);
        if (!anterior.isEmpty() && eMovimento(db, chart, anterior))
            return recusa(comConta(QStringLiteral("A conta de nível anterior já é de movimento"), anterior));
        return std::nullopt;
    }
    if (tipo != QLatin1String("M"))
        return std::nullopt;

    if (code.size() < 3)
        return recusa(QStringLiteral("As contas Movimentos têm de ter mais de dois digitos"));
    const QString seguinte = FirstSubAccount(db, chart, code);
    if (!seguinte.isEmpty() && !eMovimento(db, chart, seguinte))
        return recusa(comConta(QStringLiteral("Já existe uma conta de nivel seguinte acumuladora"), seguinte));
    const QString anterior = ExistingParentAccount(db, chart, code);
    if (!anterior.isEmpty() && eMovimento(db, chart, anterior))
        return recusa(comConta(QStringLiteral("A conta de nível anterior já é de movimento"), anterior));
    return std::nullopt;
}

ContasAcumuladoras PrepararContasAcumuladoras(db::Database &db, Chart chart, const QString &code, const QString &tipo)
{
    ContasAcumuladoras p;
    if (tipo == QLatin1String("R") || tipo == QLatin1String("C"))
        return p;
    if (code.size() >= 3) {
        p.contaRaz = code.left(2);
        if (const auto raz = LerConta(db, chart, p.contaRaz))
            p.descRaz = raz->descricao;
        else
            p.razNova = true;
    }
    if (code.size() <= 3 || code.at(2) == u'0')
        return p;
    p.contaInt = code.left(3);
    if (const auto inter = LerConta(db, chart, p.contaInt))
        p.descInt = inter->descricao;
    else
        p.intNova = true;
    return p;
}

bool CriarContasAcumuladoras(db::Database &db, Chart chart, const ContasAcumuladoras &p)
{
    bool criou = false;
    // Looked up again: another program may have created it meanwhile.
    if (p.razNova && !p.contaRaz.isEmpty() && !p.descRaz.isEmpty()) {
        criou = true;
        if (!LerConta(db, chart, p.contaRaz))
            inserirConta(db, chart, QStringLiteral("R"), p.contaRaz, p.descRaz);
    }
    if (p.intNova && !p.contaInt.isEmpty() && !p.descInt.isEmpty()) {
        criou = true;
        if (!LerConta(db, chart, p.contaInt))
            inserirConta(db, chart, QStringLiteral("I"), p.contaInt, p.descInt);
    }
    return criou;
}

std::optional<RecusaEstrutura> VerificarReflexao(db::Database &db, Chart chart, const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    QString naoExiste, naoMovimento, caption;
    switch (chart) {
    case Chart::Geral:
        naoExiste = QStringLiteral("A conta Geral não existe");
        naoMovimento = QStringLiteral("A conta Geral não é de movimento");
        caption = QStringLiteral(" Erro: Conta Geral");
        break;
    case Chart::Analitico:
        naoExiste = QStringLiteral("A conta Analítica não existe");
        naoMovimento = QStringLiteral("A conta Analítica não é de movimento");
        caption = QStringLiteral(" Erro: Conta Analítica");
        break;
    case Chart::Custos:
        naoExiste = QStringLiteral("O Centro de Custo não existe");
        naoMovimento = QStringLiteral("O Centro de Custo não é de movimento");
        caption = QStringLiteral(" Erro: Centro de Custo");
        break;
    }
    const auto conta = LerConta(db, chart, code);
    if (!conta)
        return recusa(comConta(naoExiste, code), caption);
    if (conta->tipo != QLatin1String("M"))
        return recusa(comConta(naoMovimento, code), caption);
    return std::nullopt;
}
