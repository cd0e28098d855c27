#include "ledger/journal/apagar_movimentos_mes.h"

#include "core/charts/limpar_acumulados_planos.h"
#include "core/charts/step_progress.h"
#include "core/companies/manutencao_firma.h"
#include "ledger/balance_engine/balance_engine.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <utility>
#include <vector>

int ApagarMovimentosDoMes(db::Database &firma, int periodo, int limiteIntermedias, ui::Progress *limpar,
                          ui::Progress *linhas)
{
    db::Transaction transaccao(firma);
    LimparAcumuladosPlanos(firma, limpar);

    // Account order, as the walk has always gone; the row ids are read
    // first so that deleting does not disturb the reading.
    std::vector<std::pair<qint64, int>> diario;
    {
        db::Statement s(firma, QStringLiteral("SELECT rowid, MovMes FROM PLA_MOV ORDER BY MovCon, rowid"));
        while (s.step())
            diario.emplace_back(s.asInteger(0), s.isNull(1) ? -1 : int(s.asInteger(1)));
    }
    BalanceEngine motor(firma, limiteIntermedias);
    StepProgress progresso(linhas, qint64(diario.size()));
    db::Statement apagar(firma, QStringLiteral("DELETE FROM PLA_MOV WHERE rowid = :id"));
    int erros = 0;
    for (const auto &[id, mes] : diario) {
        if (mes == periodo) {
            apagar.bind(":id", id);
            apagar.exec();
        } else {
            const auto movimento = readJournalLine(firma, id);
            if (!movimento || !motor.IntegrarMovimento(*movimento, false, true, true, AutoOpenedDescription).isClean())
                ++erros;
        }
        progresso.advance();
    }
    progresso.finish();
    transaccao.commit();
    return erros;
}

void RegistarApagarMovimentosDoMes()
{
    RegistarAccaoApagarMovimentosDoMes(&ApagarMovimentosDoMes);
}
