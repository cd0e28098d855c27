/*
 * Supplies the entry screen with its period, options and account lookups. Form1 is asked first;
 * without it, the period and year are those last stored by GuardarPeriodo, and the options and the
 * roll-up limit are the defaults. The lookups go through Firma(), which uses DM unchecked, so DM
 * must exist before they are called. PosicionarContaGeral is the one that moves a shared cursor,
 * tbSelPlaGer.
 */
#include "ledger/entry/frame_lancamentos_contexto.h"

#include "core/charts/chart_lookups.h"
#include "core/charts/roll_up.h"
#include "core/database/table_error_handlers.h"
#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/form1.h"
#include "ledger/journal/conta_movimento.h"
#include "platform/db/cursor.h"
#include "platform/db/error.h"

namespace entrada
{

namespace
{

// Both stay at -1 until GuardarPeriodo is first called, a value no real month has.
struct Periodo {
    int mes = -1;
    int ano = -1;
};

Periodo &periodo()
{
    static Periodo p;
    return p;
}

} // namespace

void GuardarPeriodo(int mes, int ano)
{
    periodo() = {mes, ano};
}

int MesActual()
{
    return Form1 ? Form1->MesActual : periodo().mes;
}

int AnoActual()
{
    return Form1 ? Form1->AnoActual : periodo().ano;
}

OpcoesLancamentos Opcoes()
{
    OpcoesLancamentos o;
    if (Form1) {
        o.LimparConta = Form1->LimparConta;
        o.LimparValor = Form1->LimparValor;
        o.LimparDescricao = Form1->LimparDescricao;
        o.ReflexoesContrapartidas = Form1->ReflexoesContrapartidas;
        o.AceitaValorZero = Form1->AceitaValorZero;
    }
    return o;
}

int LimiteIntermedias()
{
    return Form1 ? clampRollUpLimit(Form1->TamanhoMaximoIntermedias) : DefaultRollUpLimit;
}

db::Database &Firma()
{
    return DM->DatabaseFirma.database();
}

bool ContaDeMovimento(Chart chart, const QString &codigo)
{
    return ::ContaDeMovimento(Firma(), chart, codigo);
}

QString CampoDaConta(Chart chart, const char *campo, const QString &codigo)
{
    return AccountFieldValue(Firma(), chart, QLatin1String(campo), codigo);
}

QString DescricaoDaConta(Chart chart, const QString &codigo)
{
    return CampoDaConta(chart, chartInfo(chart).descField, codigo).trimmed();
}

bool PosicionarContaGeral(const QString &codigo)
{
    db::Cursor &c = DM->tbSelPlaGer;
    if (!c.isOpen())
        c.open();
    const QStringList campo{QStringLiteral("PlaCon")};
    if (c.locate(campo, {codigo}))
        return true;
    // Refreshed only after a miss, so the usual lookup costs no second reading of the chart.
    c.refresh();
    return c.locate(campo, {codigo});
}

} // namespace entrada
