// The generated database templates hold every declared table with its
// columns and indexes, the structure stamps and the rows other parts of
// the program rely on.
#include "core/schema/common_schema.h"
#include "core/schema/company_schema.h"
#include "core/schema/schema_tables.h"
#include "platform/db/database.h"
#include "platform/db/text_functions.h"
#include "schema_test_db.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace
{

struct TemplateCase {
    const char *file;
    const QList<db::TableDef> &(*tables)();
};

const TemplateCase templates[] = {
    {"Std_SNC_DbFirmas.abs", &commonTemplateTables},
    {"Std_SNC_Firma000.abs", &companyTemplateTables},
    {"Std_SNC_Firma999.abs", &angolanCompanyTables},
};

QString bareField(QString entry)
{
    entry = entry.trimmed();
    if (entry.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive))
        entry.chop(5);
    return entry.trimmed();
}

bool inPrimaryIndex(const db::TableDef &t, const QString &field)
{
    for (const auto &ix : t.indexes)
        if (ix.primary)
            for (const QString &f : ix.fields)
                if (bareField(f).compare(field, Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

} // namespace

TEST(SchemaTemplates, IndexNamesAreUniqueInEachFileAndNameNoTable)
{
    for (const auto &tc : templates) {
        QSet<QString> names;
        for (const auto &t : tc.tables())
            names << t.name.toLower();
        for (const auto &t : tc.tables())
            for (const auto &ix : t.indexes) {
                // Tables and indexes share one name space in a file.
                EXPECT_FALSE(names.contains(ix.name.toLower())) << tc.file << ": " << ix.name.toStdString();
                names << ix.name.toLower();
            }
    }
}

TEST(SchemaTemplates, EveryDeclaredTableIsThereWithItsColumnsAndIndexes)
{
    for (const auto &tc : templates) {
        SCOPED_TRACE(tc.file);
        SchemaTestDb file(templatePath(tc.file));
        const auto fileTables = file.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                         "AND name NOT LIKE 'sqlite_%'"));
        EXPECT_EQ(fileTables.size(), tc.tables().size()) << "undeclared or missing tables";

        for (const auto &t : tc.tables()) {
            SCOPED_TRACE(t.name.toStdString());
            const auto columns =
                file.rows(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?)"), {t.name});
            ASSERT_EQ(columns.size(), t.fields.size());
            for (int i = 0; i < t.fields.size(); ++i) {
                const auto &f = t.fields.at(i);
                EXPECT_EQ(columns[i][0].toString(), f.name);
                EXPECT_EQ(columns[i][1].toString(), db::sqlType(f.type));
                if (inPrimaryIndex(t, f.name)) {
                    EXPECT_EQ(columns[i][2].toInt(), 1) << f.name.toStdString() << " of a primary key may be NULL";
                }
            }

            const auto indexes = file.rows(
                QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?) WHERE origin = 'c'"), {t.name});
            EXPECT_EQ(indexes.size(), t.indexes.size());
            for (const auto &ix : t.indexes) {
                const auto found = file.rows(
                    QStringLiteral("SELECT \"unique\" FROM pragma_index_list(?) WHERE name = ?"), {t.name, ix.name});
                ASSERT_EQ(found.size(), 1) << ix.name.toStdString();
                EXPECT_EQ(found[0][0].toInt(), ix.unique || ix.primary ? 1 : 0) << ix.name.toStdString();
                const auto keys = file.rows(
                    QStringLiteral(
                        "SELECT name, \"desc\", coll FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno"),
                    {ix.name});
                ASSERT_EQ(keys.size(), ix.fields.size()) << ix.name.toStdString();
                for (int k = 0; k < ix.fields.size(); ++k) {
                    const QString entry = ix.fields.at(k);
                    EXPECT_EQ(keys[k][0].toString(), bareField(entry));
                    EXPECT_EQ(keys[k][1].toInt(), entry.endsWith(QStringLiteral(" DESC")) ? 1 : 0);
                    const auto *field = t.field(bareField(entry));
                    const bool folded = ix.caseInsensitive && field && field->type == db::FieldType::Text;
                    EXPECT_EQ(keys[k][2].toString(), folded ? QString::fromLatin1(db::StoredCaseInsensitiveCollation)
                                                            : QStringLiteral("BINARY"))
                        << ix.name.toStdString();
                }
            }
        }
    }
}

TEST(SchemaTemplates, AnySqliteToolChecksAndReadsEveryTemplate)
{
    // SchemaTestDb knows none of the program's collations or functions.
    for (const auto &tc : templates) {
        SCOPED_TRACE(tc.file);
        SchemaTestDb file(templatePath(tc.file));
        EXPECT_EQ(file.rows(QStringLiteral("PRAGMA integrity_check")), QList<QVariantList>{{QStringLiteral("ok")}});
        for (const auto &object :
             file.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL")))
            for (const QString &name : db::programSqlNames())
                EXPECT_FALSE(object[1].toString().contains(name, Qt::CaseInsensitive))
                    << object[0].toString().toStdString() << ": " << object[1].toString().toStdString();
        // Every index serves a query of a plain tool.
        for (const auto &index : file.rows(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = "
                                                          "'index' AND sql IS NOT NULL")))
            EXPECT_EQ(file.exec(QStringLiteral("SELECT count(*) FROM \"%1\" INDEXED BY \"%2\"")
                                    .arg(index[1].toString(), index[0].toString())),
                      SQLITE_OK)
                << index[0].toString().toStdString();
    }
}

TEST(SchemaTemplates, StructureStampsAreCurrent)
{
    SchemaTestDb common(templatePath("Std_SNC_DbFirmas.abs"));
    const auto control = common.rows(QStringLiteral("SELECT Version, Build FROM CONTROL"));
    ASSERT_EQ(control.size(), 1);
    EXPECT_EQ(control[0][0].toString(), QLatin1String(CommonStructureVersion));
    EXPECT_EQ(control[0][1].toInt(), CommonStructureBuild);

    for (const char *file : {"Std_SNC_Firma000.abs", "Std_SNC_Firma999.abs"}) {
        SchemaTestDb company(templatePath(file));
        const auto stamp = company.rows(QStringLiteral("SELECT PlaCtrFileVersion, PlaCtrFileBuild FROM PLA_Control"));
        ASSERT_EQ(stamp.size(), 1) << file;
        EXPECT_EQ(stamp[0][0].toString(), QLatin1String(CompanyStructureVersion)) << file;
        EXPECT_EQ(stamp[0][1].toInt(), CompanyStructureBuild) << file;
    }
}

TEST(SchemaTemplates, CommonTemplateHoldsTheRowsOthersRelyOn)
{
    SchemaTestDb common(templatePath("Std_SNC_DbFirmas.abs"));
    const auto users = common.rows(
        QStringLiteral("SELECT uNome, uChave, uIsSupervisor FROM Utilizadores ORDER BY uIsSupervisor DESC"));
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].at(0), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(users[0].at(2), qint64(1));
    EXPECT_EQ(users[1].at(0), QStringLiteral("NORMAL"));
    EXPECT_EQ(users[1].at(2), qint64(0));
    // Their keys are hashes (of an empty key), never the key itself.
    for (const auto &user : users)
        EXPECT_TRUE(user.at(1).toString().startsWith(QLatin1String("$argon2id$")));

    EXPECT_EQ(common.rows(QStringLiteral("SELECT 1 FROM Tab_Diarios WHERE DiaCod IN (1, 30)")).size(), 2);
    EXPECT_EQ(common.rows(QStringLiteral("SELECT * FROM TabRecOeP")).size(), 1);
    EXPECT_GT(common.rows(QStringLiteral("SELECT 1 FROM Tab_Paises")).size(), 240);

    // Rows as the structure upgrades leave them, so that a new file is
    // already what an upgraded one would be.
    const auto vat = common.rows(QStringLiteral("SELECT Q6_Codigo, Q6_Descritivo FROM TabIvaMes "
                                                "WHERE Q6_Codigo BETWEEN 97 AND 104 ORDER BY Q6_Codigo"));
    ASSERT_EQ(vat.size(), 8);
    EXPECT_EQ(vat[0][1].toString(), QStringLiteral("Operações em Portugal por entidades da CEE"));
    EXPECT_EQ(vat[7][1].toString(), QStringLiteral("Op. Alíneas A, B e C do Artigo 42º do CIVA"));
    EXPECT_EQ(common.rows(QStringLiteral("SELECT Q6_ContasD FROM TabIvaMes WHERE Q6_Codigo = 40"))[0][0].toString(),
              QString());
    for (const auto &[table, field, text] :
         {std::tuple{"TabIvaMes", "Q6_Descritivo", "Aquisições CEE - Imposto pelo declarante (Imposto)"},
          std::tuple{"TabDemFun", "DF_Descritivo", "Custo das vendas e dos serviços prestados"},
          std::tuple{"TabBalA04", "A4_Descritivo", "Reservas estatutárias"}})
        EXPECT_EQ(
            common.rows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, field), {QString::fromUtf8(text)})
                .size(),
            1)
            << table;

    // The seed company: a ten-digit tax number survives in both tables.
    const auto company = common.rows(QStringLiteral("SELECT FirAnoCorr, FirContrib, FirPais FROM Firmas "
                                                    "WHERE FirNumero = 999"));
    ASSERT_EQ(company.size(), 1);
    const auto year = common.rows(QStringLiteral("SELECT FAno, FContrib, FApagada FROM FirmasControl "
                                                 "WHERE FNumero = 999"));
    ASSERT_EQ(year.size(), 1);
    EXPECT_EQ(year[0][0], company[0][0]);
    EXPECT_EQ(year[0][1], company[0][1]);
    EXPECT_GT(year[0][1].toLongLong(), qint64(std::numeric_limits<qint32>::max()));
    EXPECT_EQ(year[0][2].toInt(), 0);
}

TEST(SchemaTemplates, MovementTypesPostToMovementAccountsOfTheSeedCompany)
{
    SchemaTestDb common(templatePath("Std_SNC_DbFirmas.abs"));
    SchemaTestDb seed(templatePath("Std_SNC_Firma999.abs"));
    const auto types = common.rows(
        QStringLiteral("SELECT LanCodigo, LanConta1, LanContaIva1, LanPerIva1 FROM Tab_Lanca WHERE LanAuto = 1"));
    ASSERT_FALSE(types.isEmpty());
    for (const auto &row : types) {
        QStringList accounts{row[1].toString()};
        if (row[3].toInt() != 0)
            accounts << row[2].toString();
        for (const QString &account : accounts) {
            const auto found = seed.rows(QStringLiteral("SELECT PlaTip FROM PLA_GER WHERE PlaCon = ?"), {account});
            ASSERT_EQ(found.size(), 1) << "type " << row[0].toInt() << ": " << account.toStdString();
            EXPECT_EQ(found[0][0].toString(), QStringLiteral("M")) << account.toStdString();
        }
    }
}

// The shipped automated entries: every group has lines, every line a
// group, and both accounts of every line take amounts in the Angolan chart.
TEST(SchemaTemplates, AutomaticEntryTemplatesNameMovementAccountsOfTheAngolanChart)
{
    SchemaTestDb common(templatePath("Std_SNC_DbFirmas.abs"));
    SchemaTestDb charts(templatePath("Std_SNC_Firma000.abs"));
    EXPECT_TRUE(common
                    .rows(QStringLiteral("SELECT AT_Codigo FROM Tab_AutoTit WHERE AT_SoFirmaX <> 0 OR NOT EXISTS "
                                         "(SELECT 1 FROM Tab_AutoDet WHERE AD_Codigo = AT_Codigo)"))
                    .isEmpty());
    const auto lines = common.rows(QStringLiteral("SELECT AD_Codigo, AD_ContaD, AD_ContaC, EXISTS (SELECT 1 FROM "
                                                  "Tab_AutoTit WHERE AT_Codigo = AD_Codigo) FROM Tab_AutoDet"));
    ASSERT_GE(lines.size(), 10);
    for (const auto &row : lines) {
        EXPECT_EQ(row[3].toInt(), 1) << "group " << row[0].toInt();
        for (const QString &account : {row[1].toString(), row[2].toString()}) {
            const auto found = charts.rows(QStringLiteral("SELECT PlaTip FROM PLA_GER_AO WHERE PlaCon = ?"), {account});
            ASSERT_EQ(found.size(), 1) << "group " << row[0].toInt() << ": " << account.toStdString();
            EXPECT_EQ(found[0][0].toString(), QStringLiteral("M")) << account.toStdString();
        }
    }
}

// The shipped groups against the chart, as an accountant reads them:
// depreciation debits each expense of 731/732 and credits the accumulated
// depreciation of the same asset (181/182); the VAT settlement brings
// every deductible, charged (normal regime) and adjustment account to
// 34551, and nothing else.
TEST(SchemaTemplates, DepreciationAndVatSettlementTemplatesCoverTheirAccountsOnTheRightSide)
{
    SchemaTestDb common(templatePath("Std_SNC_DbFirmas.abs"));
    SchemaTestDb charts(templatePath("Std_SNC_Firma000.abs"));
    const auto origens = [&](int grupo) {
        QStringList out;
        for (const auto &row : common.rows(QStringLiteral("SELECT AD_ContaD, AD_ContaC, AD_Saldar FROM Tab_AutoDet "
                                                          "WHERE AD_Codigo = ? ORDER BY AD_ContaD"),
                                           {grupo}))
            out << row[0].toString() + QLatin1Char('>') + row[1].toString() + (row[2].toBool() ? "*" : "");
        return out.join(QLatin1Char(' ')).toStdString();
    };
    const auto contas = [&](const char *condicao, const auto &comoLinha) {
        QStringList out;
        for (const auto &row : charts.rows(QStringLiteral("SELECT PlaCon FROM PLA_GER_AO WHERE PlaTip = 'M' AND (") +
                                           QLatin1String(condicao) + QStringLiteral(") ORDER BY PlaCon")))
            out << comoLinha(row[0].toString());
        return out.join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_EQ(origens(10), contas("PlaCon LIKE '731_' OR PlaCon LIKE '732_'",
                                  [](const QString &c) { return c + QStringLiteral(">18") + c.mid(2); }));
    EXPECT_EQ(origens(40), contas("(PlaCon LIKE '3452%' OR PlaCon LIKE '3453%' OR PlaCon LIKE '3454%') AND "
                                  "PlaCon <> '34532'",
                                  [](const QString &c) { return c + QStringLiteral(">34551*"); }));
}

TEST(SchemaTemplates, ChartsStartWithZeroBalancesAndNoJournal)
{
    for (const auto &tc : {templates[1], templates[2]}) {
        SchemaTestDb company(templatePath(tc.file));
        EXPECT_TRUE(company.rows(QStringLiteral("SELECT 1 FROM PLA_MOV")).isEmpty()) << tc.file;
        for (const auto &t : tc.tables()) {
            QStringList nonZero;
            for (const auto &f : t.fields)
                if (f.type == db::FieldType::Money)
                    nonZero << QStringLiteral("\"%1\" IS NOT 0").arg(f.name);
            if (nonZero.isEmpty())
                continue;
            EXPECT_TRUE(company
                            .rows(QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2")
                                      .arg(t.name, nonZero.join(QStringLiteral(" OR "))))
                            .isEmpty())
                << tc.file << " " << t.name.toStdString();
        }
    }
}

TEST(SchemaTemplates, UserNamesAreUniqueWithoutRegardToLetterCase)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("common.abs"));
    ASSERT_TRUE(QFile::copy(templatePath("Std_SNC_DbFirmas.abs"), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    {
        // Any SQLite tool folds the ASCII letters of the key.
        SchemaTestDb common(copy, false);
        const QString insert = QStringLiteral("INSERT INTO Utilizadores (uNome, uIsSupervisor) VALUES (?, 0)");
        struct Case {
            const char *name;
            int result;
        };
        for (const Case &c : {Case{"José", SQLITE_OK}, Case{"josé", SQLITE_CONSTRAINT}, Case{"JOSE", SQLITE_OK},
                              Case{"Supervisor", SQLITE_CONSTRAINT}})
            EXPECT_EQ(common.exec(insert, {QString::fromUtf8(c.name)}), c.result) << c.name;
    }
    // The program's writing folds the other letters too.
    db::Database program;
    program.open(copy);
    try {
        program.insert(QStringLiteral("Utilizadores"), {{QStringLiteral("uNome"), QStringLiteral("JOSÉ")}});
        ADD_FAILURE() << "JOSÉ was taken beside José";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::DuplicateKey);
    }
}
