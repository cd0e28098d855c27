#include "reports/statements/demonstracoes_celulas.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace
{

std::vector<LinhaCelula> lerCelulas(db::Database &comum, const QString &sql)
{
    db::Statement s(comum, sql);
    std::vector<LinhaCelula> linhas;
    while (s.step())
        linhas.push_back({s.asString(0), s.asString(1), {s.asString(2), s.asString(3), s.asString(4), s.asString(5)}});
    return linhas;
}

bool passadaA03(const QString &quadro)
{
    return quadro.isEmpty() || quadro == QLatin1String("A0122");
}

QString nome(const char *prefixo, int celula)
{
    return QLatin1String(prefixo) + QStringLiteral("%1").arg(celula, 2, 10, QLatin1Char('0'));
}

Money soma(const CelulasMapa &c, std::initializer_list<int> celulas)
{
    Money total;
    for (int n : celulas)
        total += c[n];
    return total;
}

Money somaDe(const CelulasMapa &c, int de, int ate)
{
    Money total;
    for (int n = de; n <= ate; ++n)
        total += c[n];
    return total;
}

void inicioVariaveis(VariaveisMapa &v, int ano)
{
    v << qMakePair(QStringLiteral("Titulo do Mapa"), QVariant(TituloExercicio(ano)));
    v << qMakePair(QStringLiteral("Ano do Mapa"), QVariant(ano));
}

void acrescentar(VariaveisMapa &v, const char *prefixo, const CelulasMapa &c, int n)
{
    v << qMakePair(nome(prefixo, n), QVariant::fromValue(c[n]));
}

} // namespace

std::vector<LinhaCelula> LerTabDemA03(db::Database &comum)
{
    return lerCelulas(comum, QStringLiteral("SELECT A3_Quadro, A3_Descritivo, A3_ContasSD, A3_ContasSC, "
                                            "A3_ContasMenosSD, A3_ContasMenosSC FROM TabDemA03 ORDER BY A3_Ordem"));
}

std::vector<LinhaCelula> LerTabDemI05(db::Database &comum)
{
    return lerCelulas(comum, QStringLiteral("SELECT I5_Quadro, I5_Descricao, I5_ContasSD, I5_ContasSC, "
                                            "I5_ContasMenosSD, I5_ContasMenosSC FROM TabDemI05 ORDER BY I5_Ordem"));
}

std::optional<int> CelulaDoQuadro(const QString &quadro, int posicao)
{
    const QString digitos = quadro.mid(posicao, 2);
    if (digitos.size() != 2 || !digitos.at(0).isDigit() || !digitos.at(1).isDigit())
        return std::nullopt;
    const int celula = digitos.toInt();
    if (celula < 1 || celula > kCelulasDemonstracao)
        return std::nullopt;
    return celula;
}

CelulasMapa CalcularDemA03(const PlanoValores &plano, const std::vector<LinhaCelula> &linhas, int mesFim)
{
    CelulasMapa c(kCelulasDemonstracao);
    for (const LinhaCelula &l : linhas) {
        if (passadaA03(l.quadro))
            continue;
        if (const auto celula = CelulaDoQuadro(l.quadro, 3))
            c[*celula] += plano.GetValores(TipoValores::Saldos, 0, mesFim, l.listas);
    }
    // In the order the report takes them: each from the values at that
    // moment, the stored ones replacing what the table fed.
    c[33] = somaDe(c, 24, 32);
    c[40] = c[33] + somaDe(c, 34, 39);
    c[42] = c[40] + c[41];
    c[12] = somaDe(c, 1, 11);
    c[17] = c[12] + somaDe(c, 13, 16);
    c[19] = c[17] + c[18];
    c[21] = c[19] + c[20];
    c[22] = c[42] - c[21];
    c[23] = c[21] + c[22];
    c[43] = c[33] - c[12];
    c[44] = (c[40] - c[33]) - (c[17] - c[12]);
    c[45] = c[40] - c[17];
    c[46] = c[42] - c[19];
    c[47] = c[42] - c[21];
    return c;
}

VariaveisMapa VariaveisDemA03(int ano, const CelulasMapa &c)
{
    VariaveisMapa v;
    inicioVariaveis(v, ano);
    for (int n = 24; n <= 42; ++n)
        acrescentar(v, "A01", c, n);
    for (int n = 1; n <= 23; ++n)
        acrescentar(v, "A01", c, n);
    for (int n = 43; n <= 47; ++n)
        acrescentar(v, "A01", c, n);
    return v;
}

CelulasMapa CalcularDemI05(const PlanoValores &plano, const std::vector<LinhaCelula> &linhas, int mesFim)
{
    CelulasMapa c(kCelulasDemonstracao);
    for (const LinhaCelula &l : linhas)
        if (const auto celula = CelulaDoQuadro(l.quadro, 2))
            c[*celula] += plano.GetValores(TipoValores::Saldos, 0, mesFim, l.listas);
    c[4] = soma(c, {1, 2, 3});
    c[12] = soma(c, {4, 5, 6, 7, 8, 9, 35, 10, 11});
    c[22] = somaDe(c, 13, 21);
    // Handed to the report only: the table's own cell 24 is not used.
    c[24] = c[12] - c[22] - c[23];
    return c;
}

VariaveisMapa VariaveisDemI05(int ano, const CelulasMapa &c)
{
    VariaveisMapa v;
    inicioVariaveis(v, ano);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 35, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})
        acrescentar(v, "I1", c, n);
    return v;
}

QStringList QuadrosInvalidos(const std::vector<LinhaCelula> &linhas, int posicao, bool ignorarVaziosEA0122)
{
    QStringList invalidos;
    for (const LinhaCelula &l : linhas) {
        if (ignorarVaziosEA0122 && passadaA03(l.quadro))
            continue;
        if (!CelulaDoQuadro(l.quadro, posicao))
            invalidos << (l.quadro.isEmpty() ? QStringLiteral("\"\"") : l.quadro);
    }
    return invalidos;
}

QString SemBrancosIniciais(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char(' '))
        ++i;
    return texto.mid(i);
}

QString TituloExercicio(int ano)
{
    return QStringLiteral("EXERCÍCIO DE %1").arg(ano, 4, 10, QLatin1Char('0'));
}
