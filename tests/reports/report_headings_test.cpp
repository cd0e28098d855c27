// The headings every installed layout prints (titles, column titles) fit
// the boxes they are printed in, under whichever style sheet the user
// chose: nothing reads "nçamento Mês" on paper.
#include "platform/report/layout.h"
#include "platform/report/renderer.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

QString lerTexto(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each fixed heading of `layout`, its style restyled by the sheet's style
// of the same name as the report does, measured as the report lays it out.
void esperarTitulosInteiros(const report::Layout &layout, const std::vector<report::StyleDef> &folha)
{
    std::vector<const report::BandDef *> bandas;
    for (const report::PageDef &pagina : layout.pages)
        for (const auto &banda : pagina.bands)
            bandas.push_back(banda.get());
    for (const report::BandDef *banda : bandas) {
        if (banda->type != report::BandType::PageHeader && banda->type != report::BandType::ColumnHeader &&
            banda->type != report::BandType::ReportTitle)
            continue;
        for (const report::ObjectDef &o : banda->objects) {
            // Only the fixed texts: what a field prints depends on the data.
            if (o.kind != report::ObjectDef::Kind::Text || o.sourceText.contains(QLatin1Char('[')) ||
                o.sourceText.trimmed().isEmpty())
                continue;
            report::StyleDef estilo;
            if (const report::StyleDef *s = layout.style(o.styleName))
                estilo = *s;
            for (const report::StyleDef &s : folha)
                if (s.name.compare(o.styleName, Qt::CaseInsensitive) == 0)
                    estilo.overlay(s);
            estilo.overlay(o.own);
            const QFont letra = report::Look::resolve(estilo).font;
            const double largura = o.rect.width() - 2 * report::kTextPadding;
            if (o.wordWrap) {
                EXPECT_LE(report::measureTextHeight(letra, o.rect.width(), o.sourceText, o.align, true),
                          o.rect.height() + 0.01)
                    << o.sourceText.toStdString();
            } else {
                for (const QString &linha : o.sourceText.split(QLatin1Char('\n')))
                    EXPECT_LE(report::measureTextWidth(letra, linha), largura + 0.01) << linha.toStdString();
            }
        }
    }
}

TEST(ReportHeadings, EveryFixedHeadingOfEveryLayoutFitsItsBox)
{
    const QDir pasta(TempProgramFolder::buildSystemFolder() + QStringLiteral("/Reports"));
    const QStringList layouts = pasta.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    ASSERT_FALSE(layouts.isEmpty());
    const QDir pastaEstilos(pasta.filePath(QStringLiteral("Styles")));
    QStringList folhas = pastaEstilos.entryList({QStringLiteral("*.fs3")}, QDir::Files);
    ASSERT_EQ(folhas.size(), 4);
    folhas.prepend(QString()); // none
    for (const QString &folha : folhas)
        for (const QString &nome : layouts) {
            SCOPED_TRACE((nome + QLatin1Char(' ') + folha).toStdString());
            const std::vector<report::StyleDef> estilos =
                folha.isEmpty() ? std::vector<report::StyleDef>()
                                : report::readStyleSheet(lerTexto(pastaEstilos.filePath(folha)), folha);
            esperarTitulosInteiros(report::readLayout(lerTexto(pasta.filePath(nome)), nome), estilos);
        }
}

} // namespace
