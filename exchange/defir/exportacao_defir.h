#pragma once

#include "platform/types/money.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <vector>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// The three kinds of trial balance of the DEFIR file, in the order of the
// dialog's items: ledger accounts; ledger and intermediate accounts;
// ledger and movement accounts.
enum class TipoBalanceteDefir { Razao = 0, Intermedio = 1, Analitico = 2 };

struct OpcoesDefir {
    int mes = 12; // the balances run from the opening to this period (0..14)
    TipoBalanceteDefir tipo = TipoBalanceteDefir::Razao;
    int factor = 1;   // every amount is multiplied by it (1 or 100 as a rule)
    int decimais = 2; // 0..5
    QChar separador = QLatin1Char(',');
    bool caracteresDos = false; // descriptions in the DOS code page
};

// The highest factor the dialog offers: large enough for any use the file
// has, small enough that no year's amount overflows when multiplied.
inline constexpr int kFactorMaximoDefir = 10000;

// One account of the trial balance: a debit and a credit column, never
// negative.
struct LinhaDefir {
    QString conta;
    QString descricao;
    Money debito;
    Money credito;
};

// The accounts the file holds, in code order: the ledger accounts (and,
// by the kind, the intermediate or the movement accounts) that have a
// description. A ledger or intermediate account holds the sum of the
// debit balances and the sum of the credit balances of its movement
// accounts; a movement account its own balance on one side.
std::vector<LinhaDefir> BalanceteDefir(db::Database &firma, const OpcoesDefir &opcoes,
                                       ui::Progress *progresso = nullptr);

// An amount as the file writes it: multiplied exactly by the factor, with
// the decimals and separator asked, no thousands separator. Throws
// ErroExportacao when the product does not fit.
QByteArray ValorDefir(Money valor, int factor, int decimais, QChar separador);

// "DEFIR_001_2024.asc".
QString NomeFicheiroDefir(int firma, int ano);
// True when the name ends in ".asc", in any case.
bool NomeFicheiroDefirValido(const QString &nome);

struct ResultadoDefir {
    qint64 itens = 0;     // lines written
    int substituidos = 0; // characters the code page cannot hold, written as "?"
};

// Writes the file for DEFIR Pro: one line per account, "code;description;
// debit;credit" ended by CR LF, through a temporary file that replaces
// `caminho` only when complete. Throws on any failure.
ResultadoDefir ExportarBalancete(db::Database &firma, const QString &caminho, const OpcoesDefir &opcoes,
                                 ui::Progress *progresso = nullptr);
