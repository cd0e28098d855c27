#include "reports/runner/report_runner.h"

#include "core/app_module/tapp.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/helpers/debug_trace.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "platform/report/variables.h"
#include "platform/ui/interaction.h"
#include "reports/runner/cursor_data_set.h"
#include "reports/runner/query_mapas.h"

#include <QAction>

#include <exception>

QString NomeMapa;

namespace
{

DebugShowQuerySink &showQuerySink()
{
    static DebugShowQuerySink sink;
    return sink;
}

using Aliases = QList<QPair<QString, QString>>;

// The chart cursors as the layouts see them, under their display names.
void registarPlanos(report::Report &r)
{
    const QStringList nomes = {QStringLiteral("frxPlaGer"),    QStringLiteral("frxPlaAna"),
                               QStringLiteral("frxPlaCus"),    QStringLiteral("frxSelPlaGer"),
                               QStringLiteral("frxSelPlaAna"), QStringLiteral("frxSelPlaCus")};
    for (const QString &n : nomes)
        r.removeDataSet(n);
    if (!DM)
        return;
    const Aliases ger = {{QStringLiteral("Tipo"), QStringLiteral("PlaTip")},
                         {QStringLiteral("Conta"), QStringLiteral("PlaCon")},
                         {QStringLiteral("Analítica"), QStringLiteral("PlaAna")},
                         {QStringLiteral("C. Custo"), QStringLiteral("PlaCus")},
                         {QStringLiteral("Descrição"), QStringLiteral("PlaDes")},
                         {QStringLiteral("País"), QStringLiteral("PlaPais")},
                         {QStringLiteral("Contribuinte"), QStringLiteral("PlaContrib")}};
    const Aliases selGer = {{QStringLiteral("Tipo"), QStringLiteral("PlaTip")},
                            {QStringLiteral("Conta"), QStringLiteral("PlaCon")},
                            {QStringLiteral("Descrição"), QStringLiteral("PlaDes")},
                            {QStringLiteral("Analítica"), QStringLiteral("PlaAna")},
                            {QStringLiteral("C. Custo"), QStringLiteral("PlaCus")}};
    const Aliases ana = {{QStringLiteral("Tipo"), QStringLiteral("AnaTip")},
                         {QStringLiteral("Conta"), QStringLiteral("AnaCon")},
                         {QStringLiteral("Geral"), QStringLiteral("AnaGer")},
                         {QStringLiteral("Descrição"), QStringLiteral("AnaDes")}};
    const Aliases cus = {{QStringLiteral("Tipo"), QStringLiteral("CusTip")},
                         {QStringLiteral("Conta"), QStringLiteral("CusCon")},
                         {QStringLiteral("Descrição"), QStringLiteral("CusDes")}};
    const std::vector<std::tuple<QString, db::Cursor *, Aliases>> planos = {
        {nomes[0], &DM->tbPlaGer, ger},       {nomes[1], &DM->tbPlaAna, ana},    {nomes[2], &DM->tbPlaCus, cus},
        {nomes[3], &DM->tbSelPlaGer, selGer}, {nomes[4], &DM->tbSelPlaAna, ana}, {nomes[5], &DM->tbSelPlaCus, cus}};
    for (const auto &[nome, cursor, aliases] : planos) {
        if (!cursor->isOpen())
            continue;
        auto fonte = std::make_shared<CursorDataSet>(*cursor, CamposMoeda(*cursor));
        r.setDataSet(nome, std::make_shared<report::AliasedDataSet>(fonte, aliases));
    }
}

// The report query's rows, or none: a layout that reads "frxMapas" when
// no query ran is refused, never fed the rows of an earlier report.
void registarMapas(report::Report &r)
{
    if (QueryMapas().Active())
        r.setDataSet(QStringLiteral("frxMapas"), QueryMapas().rows());
    else
        r.removeDataSet(QStringLiteral("frxMapas"));
}

void avisarErroDoMapa(const report::Report &r)
{
    ui::MessageRequest pedido;
    pedido.type = ui::MessageType::Error;
    pedido.buttons = ui::Button::Ok;
    pedido.text = QStringLiteral("Não foi possível abrir o mapa.\r\n\r\n") + r.errorText();
    ui::interaction().message(pedido);
}

} // namespace

report::Report &frxReport1()
{
    static report::Report report;
    return report;
}

bool ModoEditarMapa()
{
    return APP && APP->PopupEditarMapa1 && APP->PopupEditarMapa1->isChecked();
}

bool ModoMostrarResultados()
{
    return APP && APP->PopupMostarResultados1 && APP->PopupMostarResultados1->isChecked();
}

MargensMapa MargensDefinidas()
{
    MargensMapa m;
    if (ID) {
        m.superior = ID->MargemSuperior;
        m.esquerda = ID->MargemEsquerda;
        m.direita = ID->MargemDireita;
        m.inferior = ID->MargemInferior;
    }
    return m;
}

void DefinirVariavelTexto(const QString &nome, const QString &texto)
{
    frxReport1().variables().set(nome, report::ReportVariables::quoted(texto));
}

void DefinirCategoria(const QString &nome)
{
    frxReport1().variables().set(nome, QVariant());
}

bool PrepareReport(const QString &templateFile, bool doublePass, bool applyMargins)
{
    if (ModoMostrarResultados()) {
        DebugShowQuery(QStringLiteral("(Sem nome especificado)"));
        return false;
    }
    report::Report &r = frxReport1();
    const bool editar = ModoEditarMapa();
    if (!r.loadFromFile(NaPastaDoPrograma(templateFile)) && !editar) {
        avisarErroDoMapa(r);
        return false;
    }

    const MargensMapa margens = MargensDefinidas();
    if (applyMargins && !editar && r.isLoaded() && !margens.todasPorDefeito()) {
        // A layout without a page "Page1" takes them on its first page.
        QString pagina = QStringLiteral("Page1");
        if (!r.pageMargins(pagina) && !r.pageNames().isEmpty())
            pagina = r.pageNames().first();
        if (const auto actual = r.pageMargins(pagina))
            r.setPageMargins(pagina, MargensAplicadas(*actual, margens));
    }

    r.setDoublePass(doublePass);

    r.clearStyleSheet();
    if (const auto folha = FolhaDeEstilo(ID ? ID->EstiloMapas : 0))
        r.loadStyleSheet(NaPastaDoPrograma(*folha));

    registarMapas(r);
    registarPlanos(r);

    report::ReportVariables &v = r.variables();
    v.clear();
    DefinirCategoria(QStringLiteral(" Variaveis do Programa"));
    DefinirVariavelTexto(QStringLiteral("Pasta do utilizador"), ID ? ID->PastaDados : QString());
    DefinirVariavelTexto(QStringLiteral("Pasta do sistema"), ID ? ID->PastaSistema : QString());
    // Portuguese short date whatever the machine's locale ("16/12/2026").
    DefinirVariavelTexto(QStringLiteral("Data de Trabalho"),
                         ID ? ID->DataTrabalho.date().toString(QStringLiteral("dd/MM/yyyy")) : QString());
    v.set(QStringLiteral("Estilo do Mapa"), ID ? ID->EstiloMapas : 0);
    DefinirCategoria(QStringLiteral(" Firma"));
    DefinirVariavelTexto(QStringLiteral("FirmaNome"), Form1 ? Form1->NomeFirma : QString());
    DefinirVariavelTexto(QStringLiteral("FirmaNumero"), Form1 ? QString::number(Form1->FirmaActual) : QString());
    DefinirVariavelTexto(QStringLiteral("FirmaContrib"), Form1 ? Form1->ContribuinteFirma : QString());
    return true;
}

bool ShowReport(bool prepare)
{
    report::Report &r = frxReport1();
    QWidget *dono = ID ? ID->JanelaPrincipal.data() : nullptr;
    if (prepare)
        r.prepare();
    if (ModoEditarMapa())
        r.showDesigner(dono);
    else
        r.showPreview(dono);
    if (ID)
        ID->IrParaPastaPrograma();
    if (dono)
        dono->activateWindow();
    return true;
}

void DropMapasTables()
{
    try {
        TQueryMapas &q = QueryMapas();
        q.setDatabaseName(QStringLiteral("dbFirma"));
        QString script;
        for (int i = 1; i <= 9; ++i)
            script += QStringLiteral("drop table if exists memory.NewTable%1;\n").arg(i);
        q.setSql(script);
        // Nothing to drop while no company file is open.
        if (!DM || DM->DatabaseFirma.Connected())
            q.ExecSQL();
    } catch (const std::exception &) {
        DebugTrace(QStringLiteral("ERRO -> MapasOnClose"));
    }
    QueryMapas().Close();
}

void MapasOnClose()
{
    QueryMapas().Close();
    DropMapasTables();
    DebugTrace(QStringLiteral("MapasOnClose"));
}

DebugShowQuerySink SetDebugShowQuerySink(DebugShowQuerySink sink)
{
    DebugShowQuerySink previous = std::move(showQuerySink());
    showQuerySink() = std::move(sink);
    return previous;
}

void DebugShowQuery(const QString &caption)
{
    if (!ID || !ID->ModoDevelop || !showQuerySink())
        return;
    showQuerySink()(caption, QueryMapas().sql(), QueryMapas().rows());
}
