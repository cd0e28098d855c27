#pragma once

#include "core/charts/chart.h"

#include <QString>
#include <QStringList>

namespace db
{
class Database;
}

// What deleting an account of a chart means. An account that still
// carries movements (a balance column that is not zero, or journal lines
// naming it in its chart) or that has sub-accounts is never deleted: the
// charts would no longer agree with the journal, and its lines could not
// be amended or deleted any more.
struct DecisaoApagarConta {
    enum class Resultado {
        Confirmar,    // ask the delete confirmation, then delete
        RecusaClasse, // a class account: refused with a plain message
        RecusaAviso,  // refused with the red warning below
    };
    Resultado resultado = Resultado::Confirmar;
    // The red warning shown before the confirmation ("R" accounts) or as
    // the refusal.
    QString tituloAviso;
    QStringList linhasAviso;
};

// Reads the account `code` of the chart and decides. An account that does
// not exist gives Confirmar (there is nothing to refuse).
DecisaoApagarConta AvaliarApagarConta(db::Database &db, Chart chart, const QString &code);

// Whether journal lines name the code in the chart's column (MovCon,
// MovAna or MovCus).
bool ContaTemLancamentos(db::Database &db, Chart chart, const QString &code);

inline constexpr const char *kTextoNaoPodeApagar = "Não pode apagar contas deste tipo";
