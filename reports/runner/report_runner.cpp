#include "reports/runner/report_runner.h"

#include "core/helpers/debug_trace.h"
#include "core/id/tid.h"
#include "platform/db/cursor.h"
#include "platform/report/variables.h"
#include "platform/ui/interaction.h"
#include "reports/runner/cursor_data_set.h"
#include "reports/runner/query_mapas.h"

#include <QDir>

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
void registarPlanos(report::Report &r, const ContextoMapa &c)
{
    const QStringList nomes = {QStringLiteral("frxPlaGer"),    QStringLiteral("frxPlaAna"),
                               QStringLiteral("frxPlaCus"),    QStringLiteral("frxSelPlaGer"),
                               QStringLiteral("frxSelPlaAna"), QStringLiteral("frxSelPlaCus")};
    for (const QString &n : nomes)
        r.removeDataSet(n);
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
        {nomes[0], c.tbPlaGer, ger},       {nomes[1], c.tbPlaAna, ana},    {nomes[2], c.tbPlaCus, cus},
        {nomes[3], c.tbSelPlaGer, selGer}, {nomes[4], c.tbSelPlaAna, ana}, {nomes[5], c.tbSelPlaCus, cus}};
    for (const auto &[nome, cursor, aliases] : planos) {
        if (!cursor || !cursor->isOpen())
            continue;
        auto fonte = std::make_shared<CursorDataSet>(*cursor, CamposMoeda(*cursor));
        r.setDataSet(nome, std::make_shared<report::AliasedDataSet>(fonte, aliases));
    }
}

// The report data set of a chart cursor of the context; empty for none.
QString nomeDoPlano(const ContextoMapa &c, const db::Cursor *cursor)
{
    if (!cursor)
        return {};
    const std::pair<const db::Cursor *, const char *> planos[] = {
        {c.tbPlaGer, "frxPlaGer"},       {c.tbPlaAna, "frxPlaAna"},       {c.tbPlaCus, "frxPlaCus"},
        {c.tbSelPlaGer, "frxSelPlaGer"}, {c.tbSelPlaAna, "frxSelPlaAna"}, {c.tbSelPlaCus, "frxSelPlaCus"}};
    for (const auto &[p, nome] : planos)
        if (p == cursor)
            return QString::fromLatin1(nome);
    return {};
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

} // namespace

report::Report &frxReport1()
{
    static report::Report report;
    return report;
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

void SetMasterDetail(const ContextoMapa &contexto, const db::Cursor *table, const QString &masterSource,
                     const QString &masterFields)
{
    const QString nome = nomeDoPlano(contexto, table);
    if (nome.isEmpty())
        return;
    if (masterFields.isEmpty())
        frxReport1().linkDataSet(nome, {}, {}, {});
    else
        frxReport1().linkDataSet(nome, masterSource, {masterFields}, {QStringLiteral("Conta")});
}

void DefinirVariavelTexto(const QString &nome, const QString &texto)
{
    frxReport1().variables().set(nome, report::ReportVariables::quoted(texto));
}

void DefinirCategoria(const QString &nome)
{
    frxReport1().variables().set(nome, QVariant());
}

bool PrepareReport(const ContextoMapa &c, const QString &templateFile, bool doublePass, bool applyMargins)
{
    if (c.mostrarResultados) {
        DebugShowQuery(c, QStringLiteral("(Sem nome especificado)"));
        return false;
    }
    report::Report &r = frxReport1();
    const bool editar = c.editarMapa;
    if (!r.loadFromFile(c.ficheiro(templateFile)) && !editar) {
        AvisarErroMapa(nullptr, QStringLiteral("Não foi possível abrir o mapa."), r.errorText());
        return false;
    }

    const MargensMapa &margens = c.margens;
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
    if (const auto folha = FolhaDeEstilo(c.estiloMapas))
        r.loadStyleSheet(c.ficheiro(*folha));

    registarMapas(r);
    registarPlanos(r, c);

    report::ReportVariables &v = r.variables();
    v.clear();
    DefinirCategoria(QStringLiteral(" Variaveis do Programa"));
    DefinirVariavelTexto(QStringLiteral("Pasta do utilizador"), c.pastaDados);
    DefinirVariavelTexto(QStringLiteral("Pasta do sistema"), c.pastaSistema);
    // Portuguese short date whatever the machine's locale ("16/12/2026").
    DefinirVariavelTexto(QStringLiteral("Data de Trabalho"),
                         c.dataTrabalho.date().toString(QStringLiteral("dd/MM/yyyy")));
    v.set(QStringLiteral("Estilo do Mapa"), c.estiloMapas);
    DefinirCategoria(QStringLiteral(" Firma"));
    DefinirVariavelTexto(QStringLiteral("FirmaNome"), c.nomeFirma);
    DefinirVariavelTexto(QStringLiteral("FirmaNumero"), c.firma >= 0 ? QString::number(c.firma) : QString());
    DefinirVariavelTexto(QStringLiteral("FirmaContrib"), c.contribuinteFirma);
    return true;
}

bool ShowReport(const ContextoMapa &c, bool prepare)
{
    report::Report &r = frxReport1();
    if (c.editarMapa) {
        if (prepare)
            r.prepare();
        r.showDesigner(c.janela);
    } else {
        // Prepared behind a progress window with "Cancelar"; a cancelled
        // report shows nothing and the dialog stays as it was.
        if (prepare)
            r.invalidate();
        r.showPreview(c.janela);
    }
    if (!c.pastaPrograma.isEmpty())
        QDir::setCurrent(c.pastaPrograma);
    ui::activateWindow(c.janela);
    return true;
}

void LigarQueryMapas(const ContextoMapa &c, const QString &nome)
{
    TQueryMapas &q = QueryMapas();
    q.Close();
    q.setDatabaseName(nome);
    if (c.ligacao)
        q.setDatabase(&c.ligacao(nome));
}

void DropMapasTables(const ContextoMapa &c)
{
    try {
        LigarQueryMapas(c, QStringLiteral("dbFirma"));
        TQueryMapas &q = QueryMapas();
        QString script;
        for (int i = 1; i <= 9; ++i)
            script += QStringLiteral("drop table if exists memory.NewTable%1;\n").arg(i);
        q.setSql(script);
        // Nothing to drop while no company file is open.
        if (c.firmaLigada)
            q.ExecSQL();
    } catch (const std::exception &) {
        DebugTrace(QStringLiteral("ERRO -> MapasOnClose"));
    }
    QueryMapas().Close();
    QueryMapas().setDatabaseName(QStringLiteral("dbFirma"));
}

void MapasOnClose(const ContextoMapa &c)
{
    QueryMapas().Close();
    DropMapasTables(c);
    DebugTrace(QStringLiteral("MapasOnClose"));
}

DebugShowQuerySink SetDebugShowQuerySink(DebugShowQuerySink sink)
{
    DebugShowQuerySink previous = std::move(showQuerySink());
    showQuerySink() = std::move(sink);
    return previous;
}

void DebugShowQuery(const ContextoMapa &c, const QString &caption)
{
    if (!c.modoDevelop || !showQuerySink())
        return;
    showQuerySink()(caption, QueryMapas().sql(), QueryMapas().rows());
}

void AvisarErroMapa(QWidget *owner, const QString &inicio, const QString &detalhe)
{
    ui::MessageRequest pedido;
    pedido.owner = owner;
    pedido.type = ui::MessageType::Error;
    pedido.buttons = ui::Button::Ok;
    pedido.text = inicio + QStringLiteral("\r\n\r\n") + detalhe;
    ui::interaction().message(pedido);
}
