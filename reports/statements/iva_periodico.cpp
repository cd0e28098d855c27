#include "reports/statements/iva_periodico.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace
{

ListasContas listasDaLinha(const db::Statement &s, int primeira)
{
    return {s.asString(primeira), s.asString(primeira + 1), s.asString(primeira + 2), s.asString(primeira + 3)};
}

QString nomeCelula(QChar letra, int celula)
{
    return letra + QStringLiteral("%1").arg(celula, 2, 10, QLatin1Char('0'));
}

void acrescentarIntervalo(std::vector<int> &celulas, int de, int ate)
{
    for (int c = de; c <= ate; ++c)
        celulas.push_back(c);
}

} // namespace

const QStringList &ItensPeriodoIva()
{
    static const QStringList itens = {
        QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre"), QStringLiteral("3º Trimestre"),
        QStringLiteral("4º Trimestre"), QStringLiteral("Janeiro"),      QStringLiteral("Fevereiro"),
        QStringLiteral("Março"),        QStringLiteral("Abril"),        QStringLiteral("Maio"),
        QStringLiteral("Junho"),        QStringLiteral("Julho"),        QStringLiteral("Agosto"),
        QStringLiteral("Setembro"),     QStringLiteral("Outubro"),      QStringLiteral("Novembro"),
        QStringLiteral("Dezembro")};
    return itens;
}

IntervaloMeses MesesDoItemIva(int item)
{
    if (item >= 0 && item <= 3)
        return {3 * item + 1, 3 * item + 3};
    if (item >= 4 && item <= 15)
        return {item - 3, item - 3};
    // No valid choice: the fourth quarter, as the opening period opens on.
    return {10, 12};
}

int ItemIvaDoPeriodo(int mesActual)
{
    if (mesActual >= 1 && mesActual <= 12)
        return mesActual + 3;
    return 3;
}

QString TituloIvaMes(int item, int ano)
{
    const int i = item >= 0 && item <= 15 ? item : ItemIvaDoPeriodo(0);
    const QString periodo = i <= 3 ? ItensPeriodoIva().at(i) : QStringLiteral("Mês de ") + ItensPeriodoIva().at(i);
    return periodo + QStringLiteral(" de ") + QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0'));
}

std::vector<LinhaTabIvaMes> LerTabIvaMes(db::Database &comum)
{
    db::Statement s(comum, QStringLiteral("SELECT Q6_Codigo, Q6_ContasD, Q6_ContasC, Q6_ContasMenosD, "
                                          "Q6_ContasMenosC FROM TabIvaMes ORDER BY Q6_Codigo"));
    std::vector<LinhaTabIvaMes> linhas;
    while (s.step())
        linhas.push_back({int(s.asInteger(0)), listasDaLinha(s, 1)});
    return linhas;
}

CelulasMapa CalcularIvaMes(const PlanoValores &plano, const std::vector<LinhaTabIvaMes> &linhas, IntervaloMeses meses)
{
    CelulasMapa celulas(kCelulasIvaMes);
    for (const LinhaTabIvaMes &l : linhas)
        if (celulas.Existe(l.codigo))
            celulas[l.codigo] += plano.GetValores(TipoValores::Movimentos, meses.mesIni, meses.mesFim, l.listas);
    return celulas;
}

const std::vector<int> &CelulasDoMapaIvaMes()
{
    static const std::vector<int> celulas = [] {
        std::vector<int> c;
        acrescentarIntervalo(c, 1, 9);
        acrescentarIntervalo(c, 12, 17);
        acrescentarIntervalo(c, 20, 24);
        c.insert(c.end(), {40, 41, 61});
        acrescentarIntervalo(c, 65, 68);
        c.push_back(81);
        acrescentarIntervalo(c, 97, 104);
        return c;
    }();
    return celulas;
}

VariaveisMapa VariaveisIvaMes(const QString &titulo, bool quadro06A, const CelulasMapa &celulas)
{
    VariaveisMapa v = {{QStringLiteral("Titulo do Mapa"), titulo}, {QStringLiteral("Quadro 06A"), quadro06A}};
    for (int c : CelulasDoMapaIvaMes())
        v.append({nomeCelula(QLatin1Char('Q'), c), QVariant::fromValue(celulas[c])});
    return v;
}

std::vector<LinhaTabIvaAno> LerTabIvaAno(db::Database &comum)
{
    db::Statement s(comum, QStringLiteral("SELECT AL_Codigo, AL_ContasD, AL_ContasC, AL_ContasMenosD, "
                                          "AL_ContasMenosC FROM TabIvaAno ORDER BY AL_Quadro, AL_Codigo"));
    std::vector<LinhaTabIvaAno> linhas;
    while (s.step())
        linhas.push_back({s.asString(0), listasDaLinha(s, 1)});
    return linhas;
}

std::optional<int> CelulaIvaAno(const QString &codigo)
{
    if (codigo.size() < 3 || !codigo.at(1).isDigit() || !codigo.at(2).isDigit())
        return std::nullopt;
    const int celula = codigo.mid(1, 2).toInt();
    if (celula < 1 || celula > kCelulasIvaAno)
        return std::nullopt;
    return celula;
}

IntervaloMeses MesesIvaAno::DaCelula(int celula) const
{
    if ((celula >= 14 && celula <= 18) || celula == 68)
        return activas;
    if ((celula >= 32 && celula <= 35) || (celula >= 77 && celula <= 79))
        return passivas;
    return normal;
}

CelulasMapa CalcularIvaAno(const PlanoValores &plano, const std::vector<LinhaTabIvaAno> &linhas,
                           const MesesIvaAno &meses)
{
    CelulasMapa celulas(kCelulasIvaAno);
    for (const LinhaTabIvaAno &l : linhas)
        if (const std::optional<int> c = CelulaIvaAno(l.codigo)) {
            const IntervaloMeses m = meses.DaCelula(*c);
            celulas[*c] += plano.GetValores(TipoValores::Movimentos, m.mesIni, m.mesFim, l.listas);
        }
    return celulas;
}

QString TituloIvaAno(int ano)
{
    return QStringLiteral("ANO DE ") + QStringLiteral("%1").arg(ano, 4, 10, QLatin1Char('0'));
}

VariaveisMapa VariaveisIvaAno(const QString &titulo, const CelulasMapa &celulas)
{
    struct Quadro {
        const char *categoria;
        std::vector<std::pair<int, int>> intervalos;
    };
    const Quadro quadros[] = {
        {" Quadro 03", {{1, 5}, {7, 12}, {14, 18}, {64, 68}}},
        {" Quadro 04", {{20, 22}, {24, 30}, {32, 35}, {69, 79}}},
        {" Quadro 05", {{37, 44}}},
        {" Quadro 06", {{45, 53}}},
    };
    VariaveisMapa v = {{QStringLiteral("Titulo do Mapa"), titulo}};
    for (const Quadro &q : quadros) {
        v.append({QString::fromLatin1(q.categoria), QVariant()});
        for (const auto &[de, ate] : q.intervalos)
            for (int c = de; c <= ate; ++c)
                v.append({nomeCelula(QLatin1Char('L'), c), QVariant::fromValue(celulas[c])});
    }
    return v;
}

QStringList CodigosInvalidosIvaMes(const std::vector<LinhaTabIvaMes> &linhas)
{
    QStringList invalidos;
    for (const LinhaTabIvaMes &l : linhas)
        if (l.codigo < 1 || l.codigo > kCelulasIvaMes)
            invalidos << QString::number(l.codigo);
    return invalidos;
}

QStringList CodigosInvalidosIvaAno(const std::vector<LinhaTabIvaAno> &linhas)
{
    QStringList invalidos;
    for (const LinhaTabIvaAno &l : linhas)
        if (!CelulaIvaAno(l.codigo))
            invalidos << l.codigo;
    return invalidos;
}
