#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace db
{
class Cursor;
class Database;
} // namespace db

// The table that maps each account of an imported POC chart to an SNC
// account (POC_Converte), and the bulk commands that fill it in. Each
// command runs in one transaction of the company file.

// PlaStatus: where a row came from and what was done to it.
enum EstadoConversao : int {
    EstadoPadrao = 0,         // template row not met by the import, or checked without conflict
    EstadoImportadaIgual = 1, // template row met by an imported account of the same type
    EstadoImportadaNova = 2,  // imported account that the template lacks
    EstadoImportadaOutroTipo = 3,
    EstadoNaoConvertida = 4,   // imported intermediate account whose code ends in "0"
    EstadoAutomatica = 10,     // SNC code proposed from the nearest mapped parent
    EstadoAutomaticaNova = 11, // as 10, for an SNC account that does not exist yet
    EstadoConflito = 13,       // one of the two types is "M" and the other is not
};

// The SNC code of an account whose journal lines the conversion drops.
inline const QString ContaSncDescartada = QStringLiteral("---");

// Title case with the Portuguese small words kept small: every word that
// begins the text or follows a blank or a point starts with a capital, the
// other letters are small, and the small words between blanks are all
// small ("CONTAS A PAGAR DE CLIENTES" -> "Contas a Pagar de Clientes").
QString TitleCasePT(const QString &texto);

// "Calcular equivalências automáticas": proposes an SNC code for each
// unmapped row to be converted, from its nearest mapped parent (POC 2611
// under 261 mapped to 278 gives 2781). Returns the rows mapped.
int CalcularEquivalenciasAutomaticas(db::Database &firma);

// "Verificar Estrutura": status 0 for each mapped row whose SNC account
// exists with an agreeing type, 13 for a conflict; with `resolverConflitos`
// an intermediate POC account mapped to an SNC movement account turns the
// SNC account intermediate instead.
void VerificarEstrutura(db::Database &firma, bool resolverConflitos);

// "Importar contas sem movimentos": every row with zero totals and a
// status other than 4 takes part in the conversion or not.
void ImportarContasSemMovimentos(db::Database &firma, bool importar);
// "Importar 21 e 22 sem movimentos": the same for the rows of status 2 or
// less whose POC code begins with "21" or "22".
void Importar21e22SemMovimentos(db::Database &firma, bool importar);

// The eight choices of " Mostrar ".
inline constexpr int kEscolhasMostrar = 8;
QString CaptionMostrar(int escolha);
// The filter of a choice, an SQL expression over POC_Converte; empty for
// all rows.
QString FiltroMostrar(int escolha);
// The choice that shows only the rows whose types conflict.
inline constexpr int kMostrarConflitos = 7;

// An account of the current SNC general chart.
struct ContaSnc {
    QString tipo;
    QString descricao;
};
std::optional<ContaSnc> LerContaSnc(db::Database &firma, const QString &codigo);
void MudarTipoContaSnc(db::Database &firma, const QString &codigo, const QString &tipo);

// The SNC description a row takes when its SNC code is edited: empty for
// an empty code or "---", the account's description when it exists in the
// SNC chart, nullopt when it does not (the edit is refused).
std::optional<QString> DescricaoParaContaSnc(db::Database &firma, const QString &codigo);

// "Copiar Conta e Descrição >|": the POC code and description become the
// SNC ones. False when the row already has an SNC code other than "---".
bool CopiarContaEDescricao(db::Database &firma, const QString &contaPoc);

// Writes `campos` on the current row of `linhas`, a cursor over
// POC_Converte. When the row cannot be written the edit is cancelled
// (the cursor browses again) and the db::Error thrown.
void GravarLinhaConversao(db::Cursor &linhas, const QVariantMap &campos);
// The SNC code typed on the current row, with the description it takes
// (DescricaoParaContaSnc); false, and nothing written, when the SNC chart
// lacks the account.
bool MudarContaSncDaLinha(db::Cursor &linhas, const QString &codigo);
