// The headings every installed layout prints (titles, column titles) fit
// the boxes they are printed in: nothing reads "nçamento Mês" on paper.
#include "platform/report/layout.h"
#include "platform/report/renderer.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

TEST(ReportHeadings, EveryFixedHeadingOfEveryLayoutFitsItsBox)
{
    const QDir pasta(TempProgramFolder::buildSystemFolder() + QStringLiteral("/Reports"));
    const QStringList layouts = pasta.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    ASSERT_FALSE(layouts.isEmpty());
    for (const QString &nome : layouts) {
        SCOPED_TRACE(nome.toStdString());
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const report::Layout layout = report::readLayout(QString::fromUtf8(f.readAll()), nome);
        for (const report::BandDef *banda : layout.allBands()) {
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
}

} // namespace
