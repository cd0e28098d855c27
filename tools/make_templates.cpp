// Builds the database templates of System/Data from the declared schema
// and the seed rows kept in System/Data/seed:
//
//   make_templates <seed folder> <output folder>
//
// A bad seed file stops the build with its file and line.
#include "seed_csv.h"
#include "template_writer.h"

#include "core/schema/common_schema.h"
#include "core/schema/company_schema.h"
#include "core/schema/schema_tables.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cstdio>

namespace
{

// One template: its tables and where their seed rows are found. A table
// without a seed file is created empty.
struct TemplateSource {
    QString fileName;
    QList<db::TableDef> tables;
    QString seedFolder;                 // seed files named after the tables
    QString fallbackFolder;             // looked at when seedFolder has none
    QHash<QString, QString> fallbackAs; // table -> name of its file in fallbackFolder
};

// A seed file that names no table of its template is a typing error.
void checkSeedFolder(const TemplateSource &source)
{
    const QDir dir(source.seedFolder);
    for (const QFileInfo &fi : dir.entryInfoList({QStringLiteral("*.csv")}, QDir::Files))
        if (!findTable(source.tables, fi.completeBaseName()))
            throw SeedError(fi.filePath(), 0, QStringLiteral("names no table of %1").arg(source.fileName));
}

void build(const TemplateSource &source, const QString &outputFolder)
{
    checkSeedFolder(source);
    TemplateWriter writer(QDir(outputFolder).filePath(source.fileName));
    for (const db::TableDef &table : source.tables) {
        writer.createTable(table);
        QString csv = QDir(source.seedFolder).filePath(table.name + QStringLiteral(".csv"));
        if (!QFileInfo::exists(csv) && !source.fallbackFolder.isEmpty())
            csv = QDir(source.fallbackFolder)
                      .filePath(source.fallbackAs.value(table.name, table.name) + QStringLiteral(".csv"));
        if (QFileInfo::exists(csv))
            writer.loadCsv(table, csv);
    }
    writer.commit();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_templates <seed folder> <output folder>\n");
        return 2;
    }
    const QDir seed(QString::fromLocal8Bit(argv[1]));
    const QString output = QString::fromLocal8Bit(argv[2]);

    TemplateSource common{QStringLiteral("Std_SNC_DbFirmas.abs"),
                          commonTemplateTables(),
                          seed.filePath(QStringLiteral("common")),
                          QString(),
                          {}};
    TemplateSource company{QStringLiteral("Std_SNC_Firma000.abs"),
                           companyTemplateTables(),
                           seed.filePath(QStringLiteral("company")),
                           QString(),
                           {}};
    // The seed company 999 is a company file made with the Angolan chart:
    // the template's charts renamed as the new-company dialog renames them.
    TemplateSource company999{QStringLiteral("Std_SNC_Firma999.abs"),
                              angolanCompanyTables(),
                              seed.filePath(QStringLiteral("company999")),
                              seed.filePath(QStringLiteral("company")),
                              {{QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_AO")},
                               {QStringLiteral("PLA_GER_PT"), QStringLiteral("PLA_GER")}}};
    try {
        for (const TemplateSource *source : {&common, &company, &company999})
            build(*source, output);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_templates: %s\n", e.what());
        return 1;
    }
    return 0;
}
