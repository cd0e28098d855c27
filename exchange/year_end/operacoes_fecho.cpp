/*
 * Holds the tables of year-end transfers: for each chart, the rows, their source ranges and their
 * targets. OperacoesFecho811 and OperacoesFecho818 pass three builder functions to doPlano, which
 * calls the one for the company's chart. The dialog shows the resulting rows, and
 * OperacaoFecho::grupo later joins a row's ranges with the account in its edit to form the group
 * that is moved. Nothing is kept between calls; each one builds its tables anew.
 */
#include "exchange/year_end/operacoes_fecho.h"

#include "core/charts/legendas_fim_de_ano.h"

namespace
{

// Both ends belong to the range, so the same code given twice, as in faixa("68", "68"), stands for
// that one ledger.
FaixaContas faixa(const char *de, const char *ate)
{
    return {QLatin1String(de), QLatin1String(ate)};
}

// The three rows start at the same account, but each has its own edit and can be sent elsewhere.
// Their ranges do not overlap, so no ledger is claimed by two rows. The map of targets by ledger
// is empty because 811 is itself a movement account.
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

// The range ends at 817, just before the target 818, so the target is not among its own sources.
OperacoesFecho fecho818Snc()
{
    return {QStringLiteral("Transferências das contas 81x para a conta 818"),
            TituloTransferencia818,
            {{QStringLiteral("61e71"),
              QStringLiteral("Transferir as contas da 811 à 817 para a"),
              QStringLiteral("818"),
              {faixa("811", "817")},
              {}}}};
}

// One group of the Angolan results: the income ledger of class 6 and
// the cost ledger of class 7 go to the chart's two accounts of the group.
OperacaoFecho resultadoAngola(const char *nome, const QString &texto, const char *destino, const char *proveitos,
                              const char *proveitosPara, const char *custos, const char *custosPara)
{
    // For 66e76 this gives the ranges 66 and 76, the target 83 shown in the edit, and the map 66
    // to 831 and 76 to 832. Each ledger appears both as a range and as a key of the map, and the
    // two must agree.
    return {
        QLatin1String(nome),
        texto,
        QLatin1String(destino),
        {faixa(proveitos, proveitos), faixa(custos, custos)},
        {{QLatin1String(proveitos), QLatin1String(proveitosPara)}, {QLatin1String(custos), QLatin1String(custosPara)}}};
}

// The operating results cover several ledgers on each side, so their row is built by hand; the
// other four have one income and one cost ledger each and go through resultadoAngola.
OperacoesFecho fecho811Angola()
{
    OperacaoFecho operacionais{QStringLiteral("61e71"),
                               QStringLiteral("Transferir contas 61..65 e 71..75 (resultados operacionais) para a"),
                               QStringLiteral("82"),
                               {faixa("61", "65"), faixa("71", "75")},
                               {}};
    // Pairs each source ledger with its movement account under 82: sales in 61 go to 8201, and the
    // cost ledger 71 goes to 8206.
    const std::pair<const char *, const char *> operacoes[] = {
        {"61", "8201"}, {"62", "8202"}, {"63", "8203"}, {"64", "8204"}, {"65", "8205"},
        {"71", "8206"}, {"72", "8207"}, {"73", "8208"}, {"75", "8209"},
    };
    // QMap keeps one value per key, so a ledger listed twice would go to the later account only.
    for (const auto &[razao, conta] : operacoes)
        operacionais.destinoPorRazao.insert(QLatin1String(razao), QLatin1String(conta));
    return {
        LegendasTransferenciasFimDeAno(PaisPlano::Angola).classes6e7,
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

// The edit shows the result ledger 88, while the map sends each of the six source ledgers to its
// movement account 881. A ledger added to the range needs an entry in the list below as well.
OperacoesFecho fecho818Angola()
{
    OperacaoFecho liquido{QStringLiteral("61e71"),
                          QStringLiteral("Transferir as contas da 82 à 87 (resultados) para a"),
                          QStringLiteral("88"),
                          {faixa("82", "87")},
                          {}};
    for (const char *razao : {"82", "83", "84", "85", "86", "87"})
        liquido.destinoPorRazao.insert(QLatin1String(razao), QStringLiteral("881"));
    return {LegendasTransferenciasFimDeAno(PaisPlano::Angola).resultados, TituloTransferencia88, {liquido}};
}

// The Mozambican chart keeps no result account per ledger: the operating
// costs and income (61 to 68, 71 to 77) close into 811 Resultados
// operacionais, the financial ones (69 Gastos e perdas financeiros, 78
// Rendimentos e ganhos financeiros) into 821 Resultados financeiros.
OperacoesFecho fecho811Mocambique()
{
    // The split differs from the SNC one: 68 belongs to the operating range here, and 69 is paired
    // with 78 instead of 79, hence the row name 69e78. Both targets are movement accounts, so the
    // maps are empty.
    return {LegendasTransferenciasFimDeAno(PaisPlano::Mocambique).classes6e7,
            TituloTransferencia811,
            {{QStringLiteral("61e71"),
              QStringLiteral("Transferir contas 61..68 e 71..77 (resultados operacionais) para a"),
              QStringLiteral("811"),
              {faixa("61", "68"), faixa("71", "77")},
              {}},
             {QStringLiteral("69e78"),
              QStringLiteral("Transferir contas 69 e 78 (resultados financeiros) para a conta"),
              QStringLiteral("821"),
              {faixa("69", "69"), faixa("78", "78")},
              {}}}};
}

// Then the operating and financial results make the current result 831
// Resultados correntes, which with the income tax 85 makes the net result
// 881. One run does both: the chart is walked in code order, so 831 has
// taken 81 and 82 by the time it is cleared itself.
OperacoesFecho fecho818Mocambique()
{
    // 83 and 85 are separate ranges so that 84 is left out. With an operating profit of 500 and a
    // financial loss of 100, 831 receives 400; an income tax of 90 then leaves 310 in 881.
    return {LegendasTransferenciasFimDeAno(PaisPlano::Mocambique).resultados,
            TituloTransferencia88,
            {{QStringLiteral("61e71"),
              QStringLiteral("Transferir as contas 81 e 82 (resultados operacionais e financeiros) para a"),
              QStringLiteral("831"),
              {faixa("81", "82")},
              {}},
             {QStringLiteral("83e85"),
              QStringLiteral("Transferir as contas 83 e 85 (resultados correntes e imposto) para a"),
              QStringLiteral("881"),
              {faixa("83", "83"), faixa("85", "85")},
              {}}}};
}

using Fecho = OperacoesFecho (*)();

// The operations of the company's chart.
OperacoesFecho doPlano(PaisPlano plano, Fecho snc, Fecho angola, Fecho mocambique)
{
    // Only the chosen builder is called. Portugal leaves the switch for the final return, which
    // also gives the SNC operations for a value outside the three named.
    switch (plano) {
    case PaisPlano::Angola:
        return angola();
    case PaisPlano::Mocambique:
        return mocambique();
    case PaisPlano::Portugal:
        break;
    }
    return snc();
}

} // namespace

// `conta` takes the place of destino, which is only the starting text of the edit. The map goes
// along unchanged whatever account is typed: for 66e76 the group still carries 66 to 831 and 76 to
// 832.
GrupoTransferencia OperacaoFecho::grupo(const QString &conta) const
{
    return GrupoTransferencia{faixas, conta, destinoPorRazao};
}

// The dialog stores this function as a pointer and calls it again when the chart changes, so its
// signature must stay that of TFormFimDeAnoTransferencias::Operacoes.
OperacoesFecho OperacoesFecho811(PaisPlano plano)
{
    return doPlano(plano, fecho811Snc, fecho811Angola, fecho811Mocambique);
}

// Its sources include the accounts OperacoesFecho811 fills, so that transfer has to be run first
// for the year's results to be there.
OperacoesFecho OperacoesFecho818(PaisPlano plano)
{
    return doPlano(plano, fecho818Snc, fecho818Angola, fecho818Mocambique);
}
