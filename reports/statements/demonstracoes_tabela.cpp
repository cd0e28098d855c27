#include "reports/statements/demonstracoes_tabela.h"

#include "reports/runner/nomes_periodos.h"

namespace
{

DestinoLinha calculadasEZeros(const QString &total)
{
    return total == QLatin1String("C") ? DestinoLinha::Calcular : DestinoLinha::Zeros;
}

// The balance sheets: "T" rows are headings, other letters are left out.
DestinoLinha calculadasETitulos(const QString &total)
{
    if (total == QLatin1String("C"))
        return DestinoLinha::Calcular;
    return total == QLatin1String("T") ? DestinoLinha::Zeros : DestinoLinha::Fora;
}

DestinoLinha semTotais(const QString &total)
{
    return total == QLatin1String("T") ? DestinoLinha::Fora : calculadasEZeros(total);
}

QStringList campos(const QString &prefixo, std::initializer_list<const char *> nomes)
{
    QStringList c;
    for (const char *n : nomes)
        c << prefixo + QLatin1Char('_') + QLatin1String(n);
    return c;
}

DefinicaoDemonstracaoTabela definicao(const QString &tabela, const QString &nomeTabela, const QString &prefixo,
                                      std::initializer_list<const char *> copiados,
                                      DestinoLinha (*destino)(const QString &),
                                      std::initializer_list<const char *> valores = {"ValorAno", "ValorAno_1"})
{
    DefinicaoDemonstracaoTabela d;
    d.tabela = tabela;
    d.nomeTabela = nomeTabela;
    d.campoOrdem = prefixo + QStringLiteral("_Ordem");
    d.copiados = campos(prefixo, copiados);
    d.campoTotal = prefixo + QStringLiteral("_Total");
    d.colunasValor = campos(prefixo, valores);
    d.destino = destino;
    return d;
}

} // namespace

const DefinicaoDemonstracaoTabela &DefinicaoBalCon()
{
    static const auto d =
        definicao(QStringLiteral("TabBalCon"), QStringLiteral("Tabela do Balanço"), QStringLiteral("BC"),
                  {"AouP", "NivelA", "NivelB", "Total", "Tipo", "Grupo", "Descritivo"}, calculadasETitulos);
    return d;
}

const DefinicaoDemonstracaoTabela &DefinicaoFluxos()
{
    static const auto d =
        definicao(QStringLiteral("TabFluxos"), QStringLiteral("Tabela de Fluxos de Caixa"), QStringLiteral("FC"),
                  {"NivelA", "NivelB", "Total", "Tipo", "Descritivo"}, DestinoFluxos);
    return d;
}

DestinoLinha DestinoFluxos(const QString &total)
{
    if (total == QLatin1String("A"))
        return DestinoLinha::Abertura;
    if (total == QLatin1String("F"))
        return DestinoLinha::Fluxo;
    return calculadasEZeros(total);
}

const DefinicaoDemonstracaoTabela &DefinicaoDemFun()
{
    static const auto d =
        definicao(QStringLiteral("TabDemFun"), QStringLiteral("Tabela de Demonstração de Resultados por Funções"),
                  QStringLiteral("DF"), {"Nivel", "Total", "Tipo", "Descritivo"}, semTotais);
    return d;
}

const DefinicaoDemonstracaoTabela &DefinicaoDemNat()
{
    static const auto d =
        definicao(QStringLiteral("TabDemNat"), QStringLiteral("Tabela de Demonstração de Resultados por Naturezas"),
                  QStringLiteral("DN"), {"Nivel", "Total", "Tipo", "Descritivo"}, calculadasEZeros);
    return d;
}

const DefinicaoDemonstracaoTabela &DefinicaoBalA04()
{
    static const auto d =
        definicao(QStringLiteral("TabBalA04"), QStringLiteral("Tabela do Balanço - Anexo A"), QStringLiteral("A4"),
                  {"Quadro", "AouP", "NivelA", "NivelB", "Total", "Tipo", "Grupo", "Descritivo"}, calculadasETitulos,
                  {"ValorAnoAB", "ValorAnoAA"});
    return d;
}

std::vector<LinhaDemonstracao> CalcularBalCon(db::Database &comum, const PlanosDemonstracao &planos, int mesFim)
{
    return CalcularDemonstracaoTabela(
        comum, DefinicaoBalCon(), ValoresComAnoAnterior(planos, QStringLiteral("BC"), TipoValores::Relativos, mesFim));
}

std::vector<LinhaDemonstracao> CalcularFluxos(db::Database &comum, const PlanosDemonstracao &planos, int mesFim)
{
    return CalcularDemonstracaoTabela(comum, DefinicaoFluxos(),
                                      ValoresComAnoAnterior(planos, QStringLiteral("FC"), TipoValores::Saldos, mesFim));
}

std::vector<LinhaDemonstracao> CalcularDemFun(db::Database &comum, const PlanosDemonstracao &planos, int mesFim)
{
    return CalcularDemonstracaoTabela(comum, DefinicaoDemFun(),
                                      ValoresComAnoAnterior(planos, QStringLiteral("DF"), TipoValores::Saldos, mesFim));
}

std::vector<LinhaDemonstracao> CalcularDemNat(db::Database &comum, const PlanosDemonstracao &planos, int mesFim)
{
    return CalcularDemonstracaoTabela(comum, DefinicaoDemNat(),
                                      ValoresComAnoAnterior(planos, QStringLiteral("DN"), TipoValores::Saldos, mesFim));
}

std::vector<LinhaDemonstracao> CalcularBalA04(db::Database &comum, const PlanoValores &plano, int mesFim,
                                              const OpcoesBalA04 &opcoes, int *avisos)
{
    int beeps = 0;
    auto par = [&](const QVariantMap &linha, const char *sd, const char *sc) {
        return plano.GetValores(TipoValores::Relativos, 0, mesFim,
                                {linha.value(QLatin1String(sd)).toString(), linha.value(QLatin1String(sc)).toString(),
                                 QString(), QString()});
    };
    // Credit balances less debit balances of the accounts of a list.
    auto saldoCredor = [&](const QVariantMap &linha, const char *campo) {
        const QString lista = linha.value(QLatin1String(campo)).toString();
        return plano.GetValores(TipoValores::Relativos, 0, mesFim, {QString(), lista, lista, QString()});
    };
    auto valores = [&](const QVariantMap &linha, DestinoLinha) {
        Money ab;
        if (linha.value(QStringLiteral("A4_PedeAB")).toBool()) {
            const QString quadro = linha.value(QStringLiteral("A4_Quadro")).toString();
            const bool resultados = quadro == QLatin1String("A0288") || quadro == QLatin1String("A0289");
            const bool transitados = quadro == QLatin1String("A0288") && opcoes.transitadosNegativos;
            const bool correntes = quadro == QLatin1String("A0289") && opcoes.correntesNegativos;
            if (transitados || correntes) {
                ++beeps;
                const bool inverter = transitados ? opcoes.transitadosInverter : opcoes.correntesInverter;
                ab = inverter ? -par(linha, "A4_contasSC_AB", "A4_contasSD_AB")
                              : -par(linha, "A4_contasSD_AB", "A4_contasSC_AB");
            } else if (resultados) {
                ab = saldoCredor(linha, "A4_contasSD_AB") + saldoCredor(linha, "A4_contasSC_AB");
            } else {
                ab = par(linha, "A4_contasSD_AB", "A4_contasSC_AB");
            }
        }
        Money aa;
        if (linha.value(QStringLiteral("A4_PedeAA")).toBool())
            aa = par(linha, "A4_contasSD_AA", "A4_contasSC_AA");
        return std::pair{ab, aa};
    };
    auto linhas = CalcularDemonstracaoTabela(comum, DefinicaoBalA04(), valores);
    if (avisos)
        *avisos = beeps;
    return linhas;
}

std::optional<ConferenciaFluxos> ConferirFluxos(const std::vector<LinhaDemonstracao> &linhas)
{
    // The model numbers the three activity totals and the change in cash.
    const QString referencias[] = {QStringLiteral("(1)"), QStringLiteral("(2)"), QStringLiteral("(3)"),
                                   QStringLiteral("(1+2+3)")};
    const qsizetype campo = DefinicaoFluxos().copiados.indexOf(QStringLiteral("FC_Descritivo"));
    std::optional<Money> valores[4];
    for (const LinhaDemonstracao &l : linhas) {
        const QString descricao = l.textos.value(campo).trimmed();
        for (int i = 0; i < 4; ++i)
            if (!valores[i] && descricao.endsWith(referencias[i]))
                valores[i] = l.valor1;
    }
    for (const std::optional<Money> &v : valores)
        if (!v)
            return std::nullopt;
    return ConferenciaFluxos{*valores[3], *valores[0] + *valores[1] + *valores[2]};
}

QStringList NotasConferenciaFluxos(const std::optional<ConferenciaFluxos> &conferencia, int mesFim,
                                   const DocumentosDesequilibrados &desequilibrados)
{
    const Money diferenca = conferencia ? conferencia->diferenca() : Money();
    if (diferenca.isZero() && desequilibrados.documentos == 0)
        return {};
    const auto linha = [](const char *texto, Money valor) {
        return QStringLiteral("     %1%2").arg(QString::fromUtf8(texto), -46).arg(valor.toString(), 16);
    };
    QStringList notas;
    if (!diferenca.isZero()) {
        notas << QStringLiteral("A variação de caixa não é igual à soma dos fluxos das actividades (até %1):")
                     .arg(NomePeriodo(mesFim))
              << linha("Variação de caixa e seus equivalentes (1+2+3)", conferencia->variacao)
              << linha("Soma dos fluxos das actividades (1), (2) e (3)", conferencia->actividades);
        // A document out of balance moves the cash, or an activity, without
        // its other side: that much of the difference is the journal's.
        if (desequilibrados.documentos > 0)
            notas << linha("Diferença dos documentos desequilibrados", desequilibrados.diferenca);
        const Money resto = diferenca - desequilibrados.diferenca;
        if (!resto.isZero())
            notas << linha("Diferença que as listas de contas não explicam", resto);
    }
    if (desequilibrados.documentos > 0) {
        const QString periodos = mesFim <= 1 ? QStringLiteral("em %1").arg(NomePeriodo(1))
                                             : QStringLiteral("de %1 a %2").arg(NomePeriodo(1), NomePeriodo(mesFim));
        notas << (desequilibrados.documentos == 1
                      ? QStringLiteral("O diário tem 1 documento desequilibrado %1").arg(periodos)
                      : QStringLiteral("O diário tem %1 documentos desequilibrados %2")
                            .arg(desequilibrados.documentos)
                            .arg(periodos)) +
                     QStringLiteral(" (débitos menos créditos: %1). No ecrã de Lançamentos, «Localizar» no grupo "
                                    "«Erros» vai ao primeiro e a opção «Ver só os Documentos errados» mostra-os "
                                    "todos.")
                         .arg(desequilibrados.diferenca.toString());
    }
    notas << QString();
    return notas;
}
