#pragma once

#include "ledger/journal/verificar_documento.h"
#include "reports/statements/demonstracao_tabela.h"

#include <optional>

// The five table statements: what each copies from its definition table
// and how it computes its rows.

// Balance sheet (TabBalCon): "C" computed with split balances, "T" copied
// with zeros, any other letter left out.
const DefinicaoDemonstracaoTabela &DefinicaoBalCon();
// Cash flows (TabFluxos): computed with balances, "C" from the opening to
// the reference period, "A" over the opening alone (the cash at the start
// of the year), "F" over the year's periods without the opening (a flow);
// every other row copied with zeros.
const DefinicaoDemonstracaoTabela &DefinicaoFluxos();
DestinoLinha DestinoFluxos(const QString &total);
// Income statement by function (TabDemFun): "T" left out, "C" computed
// with balances, every other row copied with zeros.
const DefinicaoDemonstracaoTabela &DefinicaoDemFun();
// Income statement by nature (TabDemNat): as the cash flows.
const DefinicaoDemonstracaoTabela &DefinicaoDemNat();
// Annex A's balance sheet (TabBalA04): as the balance sheet, with the
// gross and the amortisations and adjustments columns and no previous year.
const DefinicaoDemonstracaoTabela &DefinicaoBalA04();

// The statements with a previous year, periods 0 to mesFim.
std::vector<LinhaDemonstracao> CalcularBalCon(db::Database &comum, const PlanosDemonstracao &planos, int mesFim);
std::vector<LinhaDemonstracao> CalcularFluxos(db::Database &comum, const PlanosDemonstracao &planos, int mesFim);
std::vector<LinhaDemonstracao> CalcularDemFun(db::Database &comum, const PlanosDemonstracao &planos, int mesFim);
std::vector<LinhaDemonstracao> CalcularDemNat(db::Database &comum, const PlanosDemonstracao &planos, int mesFim);

// The cash-flow statement read against itself: the change in cash and
// its equivalents (the row whose description ends in "(1+2+3)") and the
// sum of the three activity totals (the rows ending in "(1)", "(2)" and
// "(3)"), the year's column.
struct ConferenciaFluxos {
    Money variacao;
    Money actividades;
    Money diferenca() const { return variacao - actividades; }
};
// Nothing when one of the four rows is not in the statement.
std::optional<ConferenciaFluxos> ConferirFluxos(const std::vector<LinhaDemonstracao> &linhas);
// The notes that tell the difference between the change in cash and the
// activities up to the reference period mesFim: the part the documents of
// the year's flows that do not balance (`desequilibrados`, periods 1 to
// mesFim) account for, what the account lists leave unexplained, and where
// those documents are found. None when there is no difference and no such
// document.
QStringList NotasConferenciaFluxos(const std::optional<ConferenciaFluxos> &conferencia, int mesFim,
                                   const DocumentosDesequilibrados &desequilibrados = {});

// The two options of annex A's balance sheet that turn the retained
// earnings (A0288) and the year's earnings (A0289) into negative amounts;
// each "Inverter contas" counts only while its option is on.
struct OpcoesBalA04 {
    bool transitadosNegativos = false;
    bool transitadosInverter = true;
    bool correntesNegativos = false;
    bool correntesInverter = true;
};
// Annex A's balance sheet; `avisos` counts the rows an option turned
// negative (one warning beep each). Without its option, a results cell
// (A0288, A0289) takes the balances of the accounts of both its lists,
// credit less debit, as the balance sheet's result line does: a loss is a
// negative amount.
std::vector<LinhaDemonstracao> CalcularBalA04(db::Database &comum, const PlanoValores &plano, int mesFim,
                                              const OpcoesBalA04 &opcoes, int *avisos = nullptr);
