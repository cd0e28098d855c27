/*
 * Checks how database files left by older programs are brought up to the current structure, and
 * what stays behind when that fails. A test first ages or damages a seeded file over a connection
 * of its own, then runs the upgrade, either by calling the step functions directly or through
 * OpenComunTables and OpenFirmaTables as the program does. It then reads back stamps, texts, rows
 * and indexes, or compares the file's bytes with a copy taken before. The order matters: the edits
 * and the direct upgrades open the file exclusively, so an earlier connection has to be gone
 * first. Messages meant for the user land in the scripted responder, where the tests count them
 * and read their text.
 */
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/structure_upgrade.h"
#include "core/dialogs/form_a_processar.h"
#include "core/schema/common_schema.h"
#include "core/schema/company_schema.h"

#include "database_test_fixture.h"
#include "schema_test_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include <functional>

#include <gtest/gtest.h>

namespace
{

// Both names are relative to the program folder. The helpers turn them into full paths with
// path(), while the module can take kFirma as it stands because the fixture makes that folder the
// current one.
const QString kComum = QString::fromLatin1(kFicheiroComum);
const QString kFirma = QStringLiteral("UserDB/999/SNC_Firma999_2010.abs");
// These texts are written by makeOldCommon and expected again, unchanged, where the correcting
// steps are not due. The spelling "mposto" is deliberate: the corrected text the test looks for
// differs from it by that one letter.
const QString kDescritivoCustoAntigo = QStringLiteral("Custo das mercadorias vendidas e das matérias consumidas");
const QString kDescritivoIvaAntigo = QStringLiteral("Aquisições CEE - mposto pelo declarante (Imposto)");

// Adds to the seeded program folder the means to turn its files back into old ones. The helpers
// reach the files by path and not through the module, so call them while the module has no
// connection open on the same file.
class DatabaseUpgrade : public DatabaseModuleTest
{
protected:
    // The common file as an older program left it: stamped `build`, the
    // texts the steps correct, without the rows of "Quadro 06-A", without
    // an index of the current structure, and without the tables in
    // `missing`.
    void makeOldCommon(int build, const QString &contas40 = QStringLiteral("24341"), const QStringList &missing = {})
    {
        // The connection lives only inside edit, so it is gone by the time the upgrade opens the
        // file for itself.
        edit(path(kComum), [&](db::Database &d) {
            // The old version text is there so that a later "8.1.10" can only have been written by
            // the upgrade.
            d.exec(QStringLiteral("UPDATE CONTROL SET Build = :b, Version = :v"),
                   {{QStringLiteral(":b"), build}, {QStringLiteral(":v"), QStringLiteral("8.0.1")}});
            // Without a WHERE the old text goes into every row, so the test can read it back
            // without caring which row comes first.
            d.exec(QStringLiteral("UPDATE TabDemFun SET DF_Descritivo = :d"),
                   {{QStringLiteral(":d"), kDescritivoCustoAntigo}});
            d.exec(QStringLiteral("UPDATE TabIvaMes SET Q6_Descritivo = :d WHERE Q6_Codigo = 11"),
                   {{QStringLiteral(":d"), kDescritivoIvaAntigo}});
            // The default "24341" is the content the steps empty; any longer text passed here has
            // to come through the upgrade unchanged.
            d.exec(QStringLiteral("UPDATE TabIvaMes SET Q6_ContasD = :c WHERE Q6_Codigo = 40"),
                   {{QStringLiteral(":c"), contas40}});
            // BETWEEN includes both ends, so this takes out 97 to 104, the 8 rows the tests count
            // afterwards.
            d.exec(QStringLiteral("DELETE FROM TabIvaMes WHERE Q6_Codigo BETWEEN 97 AND 104"));
            d.exec(QStringLiteral("UPDATE TabBalA04 SET A4_Descritivo = :d"),
                   {{QStringLiteral(":d"), QStringLiteral("Reservas estatuárias")}});
            // A marker, not an old text: the upgrade leaves it alone, so finding it later proves
            // that the table was kept and not copied afresh from the template.
            d.exec(QStringLiteral("UPDATE TabRecOeP SET OP_CliDescritivos = :d"),
                   {{QStringLiteral(":d"), QStringLiteral("da empresa")}});
            // The return of this index is the sign that the update script ran; in a file whose
            // stamp is current it stays missing.
            d.exec(QStringLiteral("DROP INDEX ixFirNome"));
            for (const QString &table : missing)
                d.dropTable(table);
        });
    }

    // The company file as an older program left it: stamped `build`,
    // without the field PlaNumGes and its index, without the index of the
    // tax file, and with an empty balance.
    void makeOldCompany(int build)
    {
        edit(path(kFirma), [&](db::Database &d) {
            d.exec(QStringLiteral("UPDATE PLA_Control SET PlaCtrFileBuild = :b, PlaCtrFileVersion = :v"),
                   {{QStringLiteral(":b"), build}, {QStringLiteral(":v"), QStringLiteral("8.0.1")}});
            // The index has to go before its column, because SQLite refuses to drop a column that
            // an index uses.
            d.exec(QStringLiteral("DROP INDEX PLA_GER_ixPlaNumGes"));
            d.exec(QStringLiteral("ALTER TABLE PLA_GER DROP COLUMN PlaNumGes"));
            // Unlike the field above, this index comes back only when step 20091215 is among those
            // run.
            d.exec(QStringLiteral("DROP INDEX ixMovDiarioDataNint"));
            // The subquery picks the lowest rowid, so exactly one row gets an empty balance,
            // enough for the later count of NULLs to tell whether the upgrade filled it.
            d.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB3 = NULL WHERE rowid = (SELECT min(rowid) FROM PLA_GER)"));
        });
    }

    QList<int> upgradeCommon()
    {
        // Both connections are local and end with the call, so the caller can open the common file
        // again at once. The list returned holds the numbers of the steps that ran, in order, and
        // is empty when none was due.
        db::Database comum, modelo;
        comum.open(path(kComum), db::OpenMode::Exclusive);
        modelo.open(path(kModeloComum), db::OpenMode::Template);
        return ActualizarBaseComum(comum, modelo, path(kScriptActualizacaoComum));
    }

    // The SQL is read as Latin-1, so keep it to plain ASCII and compare accented texts on the C++
    // side.
    static QVariant value(db::Database &d, const char *sql) { return d.scalar(QLatin1String(sql)); }

    // The case-insensitive indexes as the program used to store them,
    // with its own collation, which no other SQLite tool knows.
    void storeProgramCollation(const QString &file)
    {
        edit(file, [](db::Database &d) {
            // sqlite_master keeps the text that created each index. Indexes SQLite makes by itself
            // for keys have NULL there, so the LIKE passes over them.
            for (const QVariantMap &index :
                 d.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql LIKE "
                                        "'%COLLATE NOCASE%'"))) {
                // The drop comes first because the new index takes the same name. The stored text
                // is then run again with the collation swapped, so "COLLATE NOCASE" becomes
                // "COLLATE PTCI" and the rest stays as it was.
                d.exec(QStringLiteral("DROP INDEX \"%1\"").arg(index.value(QStringLiteral("name")).toString()));
                d.exec(index.value(QStringLiteral("sql"))
                           .toString()
                           .replace(QStringLiteral("NOCASE"), QStringLiteral("PTCI")));
            }
        });
    }

    // PRAGMA integrity_check of a plain SQLite connection.
    static QString plainCheck(const QString &file)
    {
        try {
            // A sound file gives the single text "ok".
            return SchemaTestDb(file).rows(QStringLiteral("PRAGMA integrity_check")).value(0).value(0).toString();
        } catch (const std::runtime_error &e) {
            // An unknown collation may surface as an exception, so its text is returned like a
            // result and the caller can compare either outcome as a string.
            return QString::fromUtf8(e.what());
        }
    }
};

// A step runs when its number is above the file's stamp. 20091130 lies below them all, so six run;
// 20110405 equals the fifth, so only 20141209 is left.
TEST_F(DatabaseUpgrade, CommonStepsRunByTheFileStamp)
{
    struct Case {
        int build;
        const char *contas40;
        QList<int> steps;
        // False for the file stamped 20110405: the steps that correct the texts count as done, so
        // its old texts and missing rows must stay as they are.
        bool corrected; // the texts, cell 40 and the rows of "Quadro 06-A"
        const char *contas40After;
    } cases[] = {
        {20091130, "24341", {20091210, 20100312, 20100508, 20100801, 20110405, 20141209}, true, ""},
        // A cell 40 that says more than "24341" is the user's own.
        {20091130,
         "24341\r\n24342",
         {20091210, 20100312, 20100508, 20100801, 20110405, 20141209},
         true,
         "24341\r\n24342"},
        {20110405, "24341", {20141209}, false, "24341"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.build);
        // QFile::copy does not overwrite, so the file of the previous case has to be removed
        // before a fresh template takes its place.
        ASSERT_TRUE(QFile::remove(path(kComum)));
        ASSERT_TRUE(QFile::copy(path(kModeloComum), path(kComum)));
        // Only a stamp below 20091210 loses the two tables. The file stamped 20110405 keeps them,
        // so the check further down that both exist holds for every case.
        const QStringList missing =
            c.build < 20091210 ? QStringList{QStringLiteral("TabDemI05"), QStringLiteral("TabDemA03")} : QStringList{};
        makeOldCommon(c.build, QString::fromUtf8(c.contas40), missing);

        EXPECT_EQ(upgradeCommon(), c.steps);

        db::Database d;
        d.open(path(kComum), db::OpenMode::ReadOnly);
        EXPECT_EQ(value(d, "SELECT Build FROM CONTROL").toInt(), CommonStructureBuild);
        EXPECT_EQ(value(d, "SELECT Version FROM CONTROL").toString(), QStringLiteral("8.1.10"));
        // The stamp has to be changed in place; a second row would leave it open which one counts.
        EXPECT_EQ(value(d, "SELECT count(*) FROM CONTROL").toInt(), 1);
        // The script ran: the structure's indexes are all there.
        EXPECT_TRUE(d.indexNames(QStringLiteral("Firmas")).contains(QStringLiteral("ixFirNome")));
        for (const char *table : {"TabDemI05", "TabDemA03"})
            EXPECT_TRUE(d.tableExists(QLatin1String(table))) << table;
        EXPECT_TRUE(d.indexNames(QStringLiteral("TabDemI05")).contains(QStringLiteral("TabDemI05_ixOrdem")));
        // A table the file had is kept with its rows.
        EXPECT_EQ(value(d, "SELECT OP_CliDescritivos FROM TabRecOeP").toString(), QStringLiteral("da empresa"));

        EXPECT_EQ(value(d, "SELECT DF_Descritivo FROM TabDemFun").toString(),
                  c.corrected ? QStringLiteral("Custo das vendas e dos serviços prestados") : kDescritivoCustoAntigo);
        EXPECT_EQ(value(d, "SELECT Q6_Descritivo FROM TabIvaMes WHERE Q6_Codigo = 11").toString(),
                  c.corrected ? QStringLiteral("Aquisições CEE - Imposto pelo declarante (Imposto)")
                              : kDescritivoIvaAntigo);
        // Cell 40 is emptied only when it holds exactly "24341". With "24341\r\n24342" the same
        // six steps run and the text survives.
        EXPECT_EQ(value(d, "SELECT Q6_ContasD FROM TabIvaMes WHERE Q6_Codigo = 40").toString(),
                  QString::fromUtf8(c.contas40After));
        EXPECT_EQ(value(d, "SELECT count(*) FROM TabIvaMes WHERE Q6_Codigo BETWEEN 97 AND 104").toInt(),
                  c.corrected ? 8 : 0);
        EXPECT_EQ(value(d, "SELECT A4_Descritivo FROM TabBalA04").toString(),
                  c.corrected ? QStringLiteral("Reservas estatutárias") : QStringLiteral("Reservas estatuárias"));
        // Row 103 exists only where the steps added it. Its ordinal signs and accents show that
        // the text went in without damage to its encoding.
        if (c.corrected) {
            EXPECT_EQ(value(d, "SELECT Q6_Descritivo FROM TabIvaMes WHERE Q6_Codigo = 103").toString(),
                      QStringLiteral("Op. F e G Nº 3 do Art. 3º e A e B Nº 2 do Art. 4º"));
        }
    }
}

// The file has old texts, missing rows and a missing index, but a current stamp. The stamp decides
// which steps are due, so none of this is repaired and not a byte changes.
TEST_F(DatabaseUpgrade, CurrentCommonFileIsLeftAlone)
{
    makeOldCommon(CommonStructureBuild);
    const QByteArray before = bytesOf(path(kComum));
    EXPECT_TRUE(upgradeCommon().isEmpty());
    EXPECT_TRUE(OpenComunTables());
    EXPECT_TRUE(scripted->messages.empty());
    // Disconnect first, so that the bytes are read with no connection of the module on the file.
    module->DatabaseComum.Disconnect();
    EXPECT_EQ(bytesOf(path(kComum)), before);
}

TEST_F(DatabaseUpgrade, CommonUpgradeCanRunAgainOverItsOwnWork)
{
    makeOldCommon(20090101);
    ASSERT_EQ(upgradeCommon().size(), 6);
    // A later stamp lost, or a file put back by hand: the rows of
    // "Quadro 06-A" and the copied tables are there already.
    edit(path(kComum), [](db::Database &d) {
        // Only the stamp goes back, so all six steps run again over rows and tables that are
        // already there.
        d.exec(QStringLiteral("UPDATE CONTROL SET Build = 20090101"));
        // The "X" marks row 97. If the second run replaced the row the mark would be lost, and if
        // it added the rows blindly the count would no longer be 8.
        d.exec(QStringLiteral("UPDATE TabIvaMes SET Q6_Tipo = :t WHERE Q6_Codigo = 97"),
               {{QStringLiteral(":t"), QStringLiteral("X")}});
    });
    EXPECT_EQ(upgradeCommon().size(), 6);
    db::Database d;
    d.open(path(kComum), db::OpenMode::ReadOnly);
    EXPECT_EQ(value(d, "SELECT count(*) FROM TabIvaMes WHERE Q6_Codigo BETWEEN 97 AND 104").toInt(), 8);
    EXPECT_EQ(value(d, "SELECT Q6_Tipo FROM TabIvaMes WHERE Q6_Codigo = 97").toString(), QStringLiteral("X"));
}

TEST_F(DatabaseUpgrade, UpgradingFromTheTemplateLeavesNothingBesideIt)
{
    // Goes through OpenComunTables and not upgradeCommon, so that the way the program itself opens
    // the template is what gets tested.
    makeOldCommon(20110405);
    ASSERT_TRUE(OpenComunTables());
    EXPECT_EQ(value(module->DatabaseComum.database(), "SELECT Build FROM CONTROL").toInt(), CommonStructureBuild);
    // The installation's folder of templates holds only what was installed.
    const QDir modelos = QFileInfo(path(kModeloComum)).dir();
    EXPECT_EQ(modelos.entryList({QStringLiteral("*lock*")}, QDir::Files), QStringList());
}

TEST_F(DatabaseUpgrade, MissingScriptFailsTheUpgradeLeavesTheFileAsItWasAndTheOpeningFails)
{
    makeOldCommon(20091130, QStringLiteral("24341"), {QStringLiteral("TabDemI05")});
    // Taken after the file was aged, so the comparison is with the old file and not with the
    // seeded one.
    const QByteArray before = bytesOf(path(kComum));
    const QString script = path(kScriptActualizacaoComum);
    ASSERT_TRUE(QFile::rename(script, script + QStringLiteral(".guardado")));

    EXPECT_FALSE(OpenComunTables());
    EXPECT_FALSE(module->DatabaseComum.Connected());
    // The second connection must not stay open either after a failure.
    EXPECT_FALSE(module->DatabaseUpdate.Connected());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->lastMessage().startsWith(
        QStringLiteral("Não foi possível actualizar a base de dados comum\r\n\r\nMensagem de erro:\r\n\r\n")));
    EXPECT_TRUE(scripted->lastMessage().contains(QStringLiteral("UpdateDbComum.SQL")));
    EXPECT_TRUE(scripted->messages.front().caption.isEmpty());
    EXPECT_EQ(scripted->messages.front().type, ui::MessageType::Error);
    EXPECT_EQ(bytesOf(path(kComum)), before);

    // With the script back, the next opening upgrades the file.
    ASSERT_TRUE(QFile::rename(script + QStringLiteral(".guardado"), script));
    // Forget the message of the failed attempt, or the check for no messages after the second
    // opening would fail.
    scripted->clear();
    EXPECT_TRUE(OpenComunTables());
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_TRUE(module->DatabaseComum.Connected());
    // The upgrade is over, so the connection left for the program must be a shared one.
    EXPECT_FALSE(module->DatabaseComum.Exclusive());
    db::Database &d = module->DatabaseComum.database();
    EXPECT_EQ(value(d, "SELECT Build FROM CONTROL").toInt(), CommonStructureBuild);
    EXPECT_TRUE(d.tableExists(QStringLiteral("TabDemI05")));
    EXPECT_EQ(value(d, "SELECT count(*) FROM TabIvaMes WHERE Q6_Codigo BETWEEN 97 AND 104").toInt(), 8);
}

// Runs the script alone, without the steps, against the list in commonTables(). An index added to
// that list but not to the script fails here, with its name in the output.
TEST_F(DatabaseUpgrade, ScriptBringsEveryIndexOfTheStructureBack)
{
    edit(path(kComum), [](db::Database &d) {
        for (const db::TableDef &table : commonTables())
            for (const db::IndexDef &index : table.indexes)
                d.exec(QStringLiteral("DROP INDEX IF EXISTS \"%1\"").arg(index.name));
    });
    db::Database d;
    d.open(path(kComum), db::OpenMode::Exclusive);
    QFile script(path(kScriptActualizacaoComum));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    d.execScript(QString::fromUtf8(script.readAll()));
    for (const db::TableDef &table : commonTables())
        for (const db::IndexDef &index : table.indexes)
            EXPECT_TRUE(d.indexNames(table.name).contains(index.name)) << index.name.toStdString();
}

TEST_F(DatabaseUpgrade, CompanyStepsRunByTheFileStamp)
{
    struct Case {
        int build;
        QList<int> steps;
    } cases[] = {
        {20091201, {20091215, 20100220, 20100315, 20100508}},
        {20100220, {20100315, 20100508}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.build);
        ASSERT_TRUE(QFile::remove(path(kFirma)));
        ASSERT_TRUE(QFile::copy(path(kModeloFirma999), path(kFirma)));
        makeOldCompany(c.build);

        db::Database d;
        d.open(path(kFirma), db::OpenMode::Exclusive);
        // Called on an open exclusive connection, as with the common file. A stamp of 20100220
        // equals the second step, so only 20100315 and 20100508 follow.
        EXPECT_EQ(ActualizarBaseFirma(d, nullptr), c.steps);

        EXPECT_EQ(value(d, "SELECT PlaCtrFileBuild FROM PLA_Control").toInt(), CompanyStructureBuild);
        EXPECT_EQ(value(d, "SELECT PlaCtrFileVersion FROM PLA_Control").toString(), QStringLiteral("8.0.10"));
        // The field and its index have to come back for both stamps, so they cannot depend on the
        // two earlier steps.
        EXPECT_TRUE(d.columnExists(QStringLiteral("PLA_GER"), QStringLiteral("PlaNumGes")));
        EXPECT_TRUE(d.indexNames(QStringLiteral("PLA_GER")).contains(QStringLiteral("PLA_GER_ixPlaNumGes")));
        // For the file stamped 20100220 the index stays missing: the company upgrade does not
        // restore every index, as the script does for the common file.
        EXPECT_EQ(d.indexNames(QStringLiteral("PLA_MOV")).contains(QStringLiteral("ixMovDiarioDataNint")),
                  c.steps.contains(20091215));
        EXPECT_EQ(value(d, "SELECT count(*) FROM PLA_GER WHERE PLADEB3 IS NULL").toInt(), 0);
        // Run again on an upgraded file: nothing to do.
        EXPECT_TRUE(ActualizarBaseFirma(d, nullptr).isEmpty());
    }
}

TEST_F(DatabaseUpgrade, OpeningAnOldCompanyFileUpgradesItAndReconnectsShared)
{
    makeOldCompany(20100220);
    // The fixture points this connection at the empty company file, so it has to be turned to the
    // aged one before opening.
    module->DatabaseFirma.setDatabaseFileName(kFirma);

    EXPECT_TRUE(OpenFirmaTables(false));
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_TRUE(module->DatabaseFirma.Connected());
    EXPECT_FALSE(module->DatabaseFirma.Exclusive());
    db::Database &d = module->DatabaseFirma.database();
    EXPECT_EQ(value(d, "SELECT PlaCtrFileBuild FROM PLA_Control").toInt(), CompanyStructureBuild);
    EXPECT_TRUE(d.columnExists(QStringLiteral("PLA_GER"), QStringLiteral("PlaNumGes")));
}

// The check of the charts that an old company file goes through shows its
// progress on the shared two-job dialog, closed when the opening ends.
TEST_F(DatabaseUpgrade, TheChartCheckOfAnUpgradeShowsItsProgress)
{
    makeOldCompany(20100220);
    module->DatabaseFirma.setDatabaseFileName(kFirma);
    TFormAProcessar janela;
    QStringList vistos;
    // Connected before the opening, as the progress is over when that call returns. Values of 0
    // and changes while the dialog is hidden are left out, so only labels shown during real
    // progress are collected.
    QObject::connect(janela.ProgressJob1, &QProgressBar::valueChanged, [&](int valor) {
        if (janela.isVisible() && valor > 0)
            vistos << janela.LabelJob1->text();
    });

    ASSERT_TRUE(OpenFirmaTables(false));
    // Has to stop the test here, since first() on an empty list is not allowed.
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.first(), QStringLiteral("A verificar os planos de contas"));
    EXPECT_EQ(janela.ProgressJob1->value(), janela.ProgressJob1->maximum());
    EXPECT_FALSE(janela.isVisible());
}

TEST_F(DatabaseUpgrade, FailedCompanyUpgradeLeavesTheFileAsItWasAndTheOpeningFails)
{
    // With this stamp the steps 20100220, 20100315 and 20100508 are due, so the upgrade does start
    // before it fails.
    makeOldCompany(20100101);
    // A field the structure needs is missing and cannot be made up.
    edit(path(kFirma), [](db::Database &d) {
        // Index before column again, or SQLite would refuse the drop.
        d.exec(QStringLiteral("DROP INDEX PLA_GER_ixPlaContrib"));
        d.exec(QStringLiteral("ALTER TABLE PLA_GER DROP COLUMN PlaContrib"));
    });
    const QByteArray before = bytesOf(path(kFirma));
    module->DatabaseFirma.setDatabaseFileName(kFirma);

    EXPECT_FALSE(OpenFirmaTables(false));
    EXPECT_FALSE(module->DatabaseFirma.Connected());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->lastMessage().startsWith(
        QStringLiteral("Não foi possível actualizar a base de dados da firma\r\n\r\nMensagem de erro:\r\n\r\n")));
    EXPECT_TRUE(scripted->lastMessage().contains(QStringLiteral("PlaContrib")));
    // Whatever the upgrade wrote before it met the missing field must be undone, down to the last
    // byte.
    EXPECT_EQ(bytesOf(path(kFirma)), before);
}

// Neither file is given an old stamp here; the collation is the only thing changed in them, and
// opening has to notice it from the indexes.
TEST_F(DatabaseUpgrade, IndexesOfTheProgramsOwnCollationAreStoredForAnySqliteToolOnOpening)
{
    struct Case {
        const char *name;
        QString file;
        std::function<bool()> open;
        DbConnection *connection;
        const char *stamp;
        int build;
    } cases[] = {
        {"common", kComum, [] { return OpenComunTables(); }, &module->DatabaseComum, "SELECT Build FROM CONTROL",
         CommonStructureBuild},
        {"company", kFirma, [] { return OpenFirmaTables(false); }, &module->DatabaseFirma,
         "SELECT PlaCtrFileBuild FROM PLA_Control", CompanyStructureBuild},
    };
    module->DatabaseFirma.setDatabaseFileName(kFirma);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeProgramCollation(path(c.file));
        // Makes sure the preparation took effect: a plain connection must stumble over PTCI now,
        // or the "ok" after the opening would prove nothing.
        ASSERT_TRUE(plainCheck(path(c.file)).contains(QStringLiteral("no such collation sequence: PTCI")))
            << plainCheck(path(c.file)).toStdString();

        EXPECT_TRUE(c.open());
        EXPECT_TRUE(scripted->messages.empty()) << scripted->lastMessage().toStdString();
        EXPECT_FALSE(c.connection->Exclusive());
        db::Database &d = c.connection->database();
        EXPECT_FALSE(IndicesComNomesDoPrograma(d));
        EXPECT_EQ(value(d, c.stamp).toInt(), c.build);
        // The module lets go of the file before the plain connection checks it. The reference d
        // must not be used after this.
        c.connection->Disconnect();
        EXPECT_EQ(plainCheck(path(c.file)), QStringLiteral("ok"));

        // Nothing left to do at the next opening.
        const QByteArray upgraded = bytesOf(path(c.file));
        // A second opening must find nothing to convert, so it may not write to the file at all.
        EXPECT_TRUE(c.open());
        c.connection->Disconnect();
        EXPECT_EQ(bytesOf(path(c.file)), upgraded);
    }
    // The case-insensitive order and keys are the program's as before.
    ASSERT_TRUE(OpenComunTables());
    module->tbFirmas.setIndexName(QStringLiteral("ixFirNome"));
    // The index is now stored under NOCASE, yet the program's own connection still reports its own
    // collation for it.
    EXPECT_EQ(module->tbFirmas.indexFields(), QStringList{QStringLiteral("FirNome COLLATE PTCI")});
    db::Database &comum = module->DatabaseComum.database();
    // SQLite's built-in NOCASE folds only the letters A to Z, so it would take "José" and "JOSÉ"
    // as different names. The refusal of the second shows that the program's own rule is still at
    // work.
    comum.insert(QStringLiteral("Utilizadores"), {{QStringLiteral("uNome"), QStringLiteral("José")}});
    try {
        comum.insert(QStringLiteral("Utilizadores"), {{QStringLiteral("uNome"), QStringLiteral("JOSÉ")}});
        ADD_FAILURE() << "a name in another case was taken";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::DuplicateKey);
    }
}

// A collation can be swapped for a built-in one, but an index over the program's function PTUPPER
// cannot. The failure must also take back step 20141209, which is due for this stamp, and any
// index already converted.
TEST_F(DatabaseUpgrade, AnIndexThatCannotBeStoredForAnySqliteToolFailsTheWholeUpgrade)
{
    makeOldCommon(20110405);
    storeProgramCollation(path(kComum));
    edit(path(kComum),
         [](db::Database &d) { d.exec(QStringLiteral("CREATE INDEX ixMaiusculas ON Firmas (PTUPPER(FirNome))")); });
    const QByteArray before = bytesOf(path(kComum));

    EXPECT_FALSE(OpenComunTables());
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->lastMessage().contains(QStringLiteral("ixMaiusculas")))
        << scripted->lastMessage().toStdString();
    EXPECT_EQ(bytesOf(path(kComum)), before);
}

} // namespace
