#include "exchange/year_end/operacoes_fecho.h"

namespace
{

FaixaContas faixa(const char *de, const char *ate)
{
    return {QLatin1String(de), QLatin1String(ate)};
}

OperacoesFecho fecho811Snc()
{
    const QString destino = QStringLiteral("811");
    return {QStringLiteral("Transferências da classe 6 e 7 para a conta 811"),
            TituloTransferencia811,
            {{QStringLiteral("61e71"),
              QStringLiteral("Transferir contas 61..67 e 71..77 para a"),
              destino,
              {faixa("61", "67"), faixa("71", "77")},
              {}},
             {QStringLiteral("68e78"),
              QStringLiteral("Transferir contas 68 e 78 para a conta"),
              destino,
              {faixa("68", "68"), faixa("78", "78")},
              {}},
             {QStringLiteral("69e79"),
              QStringLiteral("Transferir contas 69 e 79 para a conta"),
              destino,
              {faixa("69", "69"), faixa("79", "79")},
              {}}}};
}

// One group of the Angolan results: the income ledger of class 6 and
// the cost ledger of class 7 go to the chart's two accounts of the group.
OperacaoFecho resultadoAngola(const char *nome, const QString &texto, const char *destino, const char *proveitos,
                              const char *proveitosPara, const char *custos, const char *custosPara)
{
    return {
        QLatin1String(nome),
        texto,
        QLatin1String(destino),
        {faixa(proveitos, proveitos), faixa(custos, custos)},
        {{QLatin1String(proveitos), QLatin1String(proveitosPara)}, {QLatin1String(custos), QLatin1String(custosPara)}}};
}

OperacoesFecho fecho811Angola()
{
    OperacaoFecho operacionais{QStringLiteral("61e71"),
                               QStringLiteral("Transferir contas 61..65 e 71..75 (resultados operacionais) para a"),
                               QStringLiteral("82"),
                               {faixa("61", "65"), faixa("71", "75")},
                               {}};
    const std::pair<const char *, const char *> operacoes[] = {
        {"61", "8201"}, {"62", "8202"}, {"63", "8203"}, {"64", "8204"}, {"65", "8205"},
        {"71", "8206"}, {"72", "8207"}, {"73", "8208"}, {"75", "8209"},
    };
    for (const auto &[razao, conta] : operacoes)
        operacionais.destinoPorRazao.insert(QLatin1String(razao), QLatin1String(conta));
    return {
        QStringLiteral("Transferências das classes 6 e 7 para as contas 82 a 86"),
        TituloTransferencia811,
        {operacionais,
         resultadoAngola("66e76", QStringLiteral("Transferir contas 66 e 76 (resultados financeiros) para a conta"),
                         "83", "66", "831", "76", "832"),
         resultadoAngola("67e77", QStringLiteral("Transferir contas 67 e 77 (filiais e associadas) para a conta"), "84",
                         "67", "841", "77", "842"),
         resultadoAngola("68e78",
                         QStringLiteral("Transferir contas 68 e 78 (resultados não operacionais) para a conta"), "85",
                         "68", "851", "78", "852"),
         resultadoAngola("69e79", QStringLiteral("Transferir contas 69 e 79 (resultados extraordinários) para a conta"),
                         "86", "69", "861", "79", "862")}};
}

OperacoesFecho fecho818Angola()
{
    OperacaoFecho liquido{QStringLiteral("61e71"),
                          QStringLiteral("Transferir as contas da 82 à 87 (resultados) para a"),
                          QStringLiteral("88"),
                          {faixa("82", "87")},
                          {}};
    for (const char *razao : {"82", "83", "84", "85", "86", "87"})
        liquido.destinoPorRazao.insert(QLatin1String(razao), QStringLiteral("881"));
    return {QStringLiteral("Transferências das contas 82 a 87 para a conta 88"), TituloTransferencia88, {liquido}};
}

} // namespace

GrupoTransferencia OperacaoFecho::grupo(const QString &conta) const
{
    return GrupoTransferencia{faixas, conta, destinoPorRazao};
}

OperacoesFecho OperacoesFecho811(PaisPlano plano)
{
    return plano == PaisPlano::Angola ? fecho811Angola() : fecho811Snc();
}

OperacoesFecho OperacoesFecho818(PaisPlano plano)
{
    if (plano == PaisPlano::Angola)
        return fecho818Angola();
    return {QStringLiteral("Transferências das contas 81x para a conta 818"),
            TituloTransferencia818,
            {{QStringLiteral("61e71"),
              QStringLiteral("Transferir as contas da 811 à 817 para a"),
              QStringLiteral("818"),
              {faixa("811", "817")},
              {}}}};
}
