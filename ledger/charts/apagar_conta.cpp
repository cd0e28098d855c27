#include "ledger/charts/apagar_conta.h"

#include "core/charts/chart_balances.h"
#include "core/charts/chart_lookups.h"
#include "ledger/charts/estrutura_plano.h"
#include "platform/db/database.h"

bool ContaTemLancamentos(db::Database &db, Chart chart, const QString &code)
{
    if (code.isEmpty())
        return false;
    return !db.scalar(QStringLiteral("SELECT 1 FROM PLA_MOV WHERE %1 = :code LIMIT 1")
                          .arg(QLatin1String(journalField(chart))),
                      {{QStringLiteral("code"), code}})
                .isNull();
}

DecisaoApagarConta AvaliarApagarConta(db::Database &db, Chart chart, const QString &code)
{
    DecisaoApagarConta d;
    const auto conta = LerConta(db, chart, code);
    if (!conta)
        return d;
    if (conta->tipo == QLatin1String("C")) {
        d.resultado = DecisaoApagarConta::Resultado::RecusaClasse;
        return d;
    }

    const auto balances = readChartBalances(db, chart, code);
    const bool temValores = balances && hasValues(*balances);
    if (temValores || ContaTemLancamentos(db, chart, code)) {
        d.resultado = DecisaoApagarConta::Resultado::RecusaAviso;
        d.tituloAviso = QStringLiteral("A conta já tem Movimentos");
        d.linhasAviso = {temValores ? QStringLiteral("A conta que pretende apagar já tem movimentos (valores).")
                                    : QStringLiteral("A conta que pretende apagar já tem movimentos (lançamentos)."),
                         QStringLiteral("<br><br>"),
                         QStringLiteral("Não pode apagar uma conta com movimentos: os saldos das contas deixariam de "
                                        "corresponder aos <i>Lançamentos</i>.")};
        return d;
    }

    const QString sub = FirstSubAccount(db, chart, code);
    if (!sub.isEmpty()) {
        d.resultado = DecisaoApagarConta::Resultado::RecusaAviso;
        d.tituloAviso = QStringLiteral("A conta tem sub-contas");
        d.linhasAviso = {QStringLiteral("A conta que pretende apagar tem contas de nível seguinte (Conta <b>") + sub +
                             QStringLiteral("</b>)."),
                         QStringLiteral("<br><br>"), QStringLiteral("Apague primeiro as contas de nível seguinte.")};
        return d;
    }

    if (conta->tipo == QLatin1String("R")) {
        // Shown before the confirmation, as a warning only.
        d.tituloAviso = QStringLiteral("A conta é de Razão");
        d.linhasAviso = {QStringLiteral("A conta que pretende apagar é de Razão."), QStringLiteral("<br><br>"),
                         QStringLiteral("Se apagar uma conta de <b>Razão</b> (Tipo <b>R</b>) com movimentos, a conta "
                                        "será reaberta de forma automatica quando fizer uma <i>Reintegração de "
                                        "Movimentos</i>.")};
    }
    return d;
}
