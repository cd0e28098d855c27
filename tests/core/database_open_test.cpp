/*
 * Opens and closes the common, company and previous-year databases through the module's functions
 * and checks the connection state and the message that each outcome gives. A second program that
 * holds the file, a missing or damaged file and a file of a newer structure each have their own
 * outcome. Messages go to a scripted recorder, which is cleared before a step whose messages are
 * counted. The company's file name must be set on the connection before a function opens it; the
 * previous year's name is worked out from the company and year.
 */
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/structure_upgrade.h"
#include "core/database/tdm.h"
#include "core/database/wait_popup.h"

#include "database_test_fixture.h"
#include "support/other_program.h"
#include "support/scoped_install.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace
{

using DatabaseOpening = DatabaseModuleTest;

TEST_F(DatabaseOpening, ExclusiveOpeningIsRefusedWhileAnotherProgramHasTheCompanyOpen)
{
    const QString company = QStringLiteral("UserDB/999/SNC_Firma999_2010.abs");
    module->DatabaseFirma.setDatabaseFileName(company);
    // Stands for another user. Its answer is awaited before going on, so the file is surely held
    // when the module tries to open it.
    OtherProgram other;
    ASSERT_EQ(other.start(path(company), QStringLiteral("shared")), QStringLiteral("open"));

    EXPECT_FALSE(OpenFirmaDatabase(true));
    EXPECT_FALSE(module->DatabaseFirma.Connected());
    // A refusal gives one message only, so the opening must not report the same failure at two
    // levels.
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->lastMessage(), QString::fromUtf8(kTextoAcessoExclusivo));
    EXPECT_EQ(scripted->messages.front().caption, QStringLiteral(" Erro de acesso Exclusivo"));
    EXPECT_EQ(scripted->messages.front().type, ui::MessageType::Error);

    // Shared use beside the other program is fine.
    EXPECT_TRUE(OpenFirmaTables(false));

    // The other program must let go before exclusive use is possible. The module itself holds the
    // file for shared use by now, and OpenFirmaDatabase has to change that to exclusive.
    other.stop();
    scripted->clear();
    EXPECT_TRUE(OpenFirmaDatabase(true));
    EXPECT_TRUE(module->DatabaseFirma.Connected());
    EXPECT_TRUE(module->DatabaseFirma.Exclusive());
    EXPECT_TRUE(scripted->messages.empty());

    // While this program has it exclusively, the other one is refused.
    OtherProgram late;
    EXPECT_TRUE(late.start(path(company), QStringLiteral("shared")).startsWith(QStringLiteral("refused")));
}

TEST_F(DatabaseOpening, MissingOrDamagedCompanyFileIsNamedInsteadOfBlamingAnotherUser)
{
    // A file that exists but holds no database. The name for 2012 is never created, so the loop
    // covers both the missing and the damaged kind.
    QFile damaged(path("UserDB/999/SNC_Firma999_2011.abs"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();

    for (const char *file : {"UserDB/999/SNC_Firma999_2012.abs", "UserDB/999/SNC_Firma999_2011.abs"}) {
        scripted->clear();
        module->DatabaseFirma.setDatabaseFileName(QLatin1String(file));
        EXPECT_FALSE(OpenFirmaTables(false)) << file;
        ASSERT_EQ(scripted->messages.size(), 1u) << file;
        EXPECT_NE(scripted->lastMessage(), QString::fromUtf8(kTextoAcessoExclusivo));
        EXPECT_TRUE(
            scripted->lastMessage().startsWith(QStringLiteral("Não foi possível abrir a base de dados da firma")));
        // The first 11 characters are the folder part UserDB/999/, so what is looked for in the
        // message is the bare file name.
        EXPECT_TRUE(scripted->lastMessage().contains(QLatin1String(file).mid(11))) << file;
        EXPECT_EQ(scripted->messages.front().caption, QStringLiteral(" Erro ao abrir a firma"));
        EXPECT_FALSE(module->DatabaseFirma.Connected());
    }
    // Opening never creates the missing file.
    EXPECT_FALSE(QFileInfo::exists(path("UserDB/999/SNC_Firma999_2012.abs")));
}

TEST_F(DatabaseOpening, OpenAllAndCloseAll)
{
    module->DatabaseFirma.setDatabaseFileName(QStringLiteral("UserDB/999/SNC_Firma999_2010.abs"));

    EXPECT_TRUE(OpenAllTables());
    EXPECT_TRUE(module->DatabaseComum.Connected());
    EXPECT_TRUE(module->DatabaseFirma.Connected());
    // OpenAllTables takes the company for shared use, so other programs may open it too.
    EXPECT_FALSE(module->DatabaseFirma.Exclusive());

    EXPECT_TRUE(module->tbPlaGer.isOpen());
    EXPECT_TRUE(module->tbPlaMov.isOpen());
    EXPECT_FALSE(module->tbPlaGer.isEmpty());

    // Closing the databases must also close the cursors on them, and the whole round must show no
    // message.
    CloseAllTables();
    EXPECT_FALSE(module->DatabaseComum.Connected());
    EXPECT_FALSE(module->DatabaseFirma.Connected());
    EXPECT_FALSE(module->tbPlaGer.isOpen());
    EXPECT_TRUE(scripted->messages.empty());
}

// The years are listed from the newest and the cursor is placed on the company's current year, not
// on the first row.
TEST_F(DatabaseOpening, CommonDataSetsStandOnTheCompanyAndItsCurrentYear)
{
    // Written before the module opens the file. The current year is 2011, the middle one of three,
    // so neither the first nor the last row passes for it by chance.
    edit(path(kFicheiroComum), [](db::Database &d) {
        d.exec(QStringLiteral("INSERT INTO Firmas (FirNumero, FirNome, FirAnoCorr) VALUES (1, :n, 2011)"),
               {{QStringLiteral(":n"), QStringLiteral("Uma Firma")}});
        for (int ano : {2010, 2011, 2012})
            d.exec(QStringLiteral("INSERT INTO FirmasControl (FNumero, FAno) VALUES (1, :a)"),
                   {{QStringLiteral(":a"), ano}});
    });

    ASSERT_TRUE(OpenComunTables(1));
    EXPECT_EQ(module->tbFirmas.asInteger(QStringLiteral("FirNumero")), 1);
    // Only the company's years, newest first.
    EXPECT_EQ(module->tbFirCtr.recordCount(), 3);
    EXPECT_EQ(module->tbFirCtr.asInteger(QStringLiteral("FAno")), 2011);
    EXPECT_TRUE(module->tbUsers.isOpen());

    // Read again on the same row while it exists; where the refresh left
    // it once another program deleted it.
    EXPECT_TRUE(RefreshKeepPosition(module->tbFirCtr));
    EXPECT_EQ(module->tbFirCtr.asInteger(QStringLiteral("FAno")), 2011);
    {
        // A second connection in its own block: the deletion is done and the file closed before
        // the module refreshes.
        db::Database other;
        other.open(path(kFicheiroComum), db::OpenMode::Shared);
        other.exec(QStringLiteral("DELETE FROM FirmasControl WHERE FAno = 2011"));
    }
    // The row of 2011 is gone, so the result is false, but the cursor has still been read again
    // and holds the two years left.
    EXPECT_FALSE(RefreshKeepPosition(module->tbFirCtr));
    EXPECT_EQ(module->tbFirCtr.recordCount(), 2);
    module->tbUsers.close();
    // A closed cursor has no position to lose; it is opened and the result is true.
    EXPECT_TRUE(RefreshKeepPosition(module->tbUsers));
    EXPECT_TRUE(module->tbUsers.isOpen());

    TablesEnableControls(false);
    EXPECT_TRUE(module->tbFirmas.controlsDisabled());
    EXPECT_TRUE(module->tbUsers.controlsDisabled());
    TablesEnableControls(true);
    EXPECT_FALSE(module->tbFirmas.controlsDisabled());

    CloseAllTables();
    EXPECT_FALSE(module->tbFirmas.isOpen());
    EXPECT_FALSE(module->tbFirCtr.isOpen());
}

TEST_F(DatabaseOpening, AFileOfANewerVersionIsRefusedNamingItAndBothVersionsAndIsNotWritten)
{
    const QString company = QStringLiteral("UserDB/999/SNC_Firma999_2010.abs");
    // The stamp writes a newer build into the file before the opening is tried. The third case has
    // no stamp because it uses the company file already stamped by the second, so their order must
    // stay.
    struct Case {
        const char *name;
        QString file;
        const char *stamp;
        const char *program; // the program's own version and build
        std::function<bool()> open;
        DbConnection *connection;
    } cases[] = {
        {"common", QLatin1String(kFicheiroComum), "UPDATE CONTROL SET Build = 20990101, Version = '9.0.0'",
         "8.1.10, build 20141209", [] { return OpenComunTables(); }, &module->DatabaseComum},
        {"company", company, "UPDATE PLA_Control SET PlaCtrFileBuild = 20990101, PlaCtrFileVersion = '9.0.0'",
         "8.0.10, build 20100508", [] { return OpenFirmaTables(false); }, &module->DatabaseFirma},
        {"company for maintenance", company, "", "8.0.10, build 20100508", [] { return OpenFirmaDatabase(true); },
         &module->DatabaseFirma},
    };
    module->DatabaseFirma.setDatabaseFileName(company);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.stamp)
            edit(path(c.file), [&](db::Database &d) { d.exec(QLatin1String(c.stamp)); });
        // Taken after the stamp and before the opening, so the comparison at the end shows only
        // what the opening wrote.
        const QByteArray before = bytesOf(path(c.file));
        scripted->clear();

        EXPECT_FALSE(c.open());
        EXPECT_FALSE(c.connection->Connected());
        ASSERT_EQ(scripted->messages.size(), 1u);
        const QString text = scripted->lastMessage();
        // The message shows the path with the separators of the platform, so the expected one is
        // converted too.
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path(c.file)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("estrutura 9.0.0, build 20990101"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("estrutura ") + QLatin1String(c.program))) << text.toStdString();
        EXPECT_EQ(scripted->messages.front().type, ui::MessageType::Error);
        EXPECT_EQ(bytesOf(path(c.file)), before);
    }
    // Nor is it taken as the previous year, or upgraded behind the opening's back.
    ASSERT_TRUE(QFile::copy(path(company), path("UserDB/999/SNC_Firma999_2009.abs")));
    EXPECT_FALSE(OpenAnoAnterior(999, 2010));
    db::Database direct;
    // Opened without the module, so its check on opening plays no part and the upgrade has to
    // refuse the file by itself.
    direct.open(path(company), db::OpenMode::Exclusive);
    EXPECT_THROW(ActualizarBaseFirma(direct, nullptr), db::Error);
}

TEST_F(DatabaseOpening, PreviousYearOpensOnlyAnExistingCompanyFile)
{
    // For 2010 the previous year is 2009, here a good copy. The file of 2008 is plain text and
    // that of 2007 does not exist.
    ASSERT_TRUE(QFile::copy(path("UserDB/999/SNC_Firma999_2010.abs"), path("UserDB/999/SNC_Firma999_2009.abs")));
    QFile notADatabase(path("UserDB/999/SNC_Firma999_2008.abs"));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write("isto não é uma base de dados");
    notADatabase.close();

    EXPECT_TRUE(OpenAnoAnterior(999, 2010));
    EXPECT_TRUE(module->DbNovoAno.Connected());
    EXPECT_EQ(module->DbNovoAno.DatabaseFileName(), QStringLiteral("UserDB/999/SNC_Firma999_2009.abs"));

    EXPECT_FALSE(OpenAnoAnterior(999, 2009)); // damaged
    // The failed attempt must also drop the connection to 2009 that the successful one left open.
    EXPECT_FALSE(module->DbNovoAno.Connected());
    EXPECT_FALSE(OpenAnoAnterior(999, 2008)); // missing
    EXPECT_FALSE(OpenAnoAnterior(1, 2010));
    // A previous year that cannot be opened is an ordinary answer for the caller, so the user is
    // told nothing.
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(DatabaseOpening, WaitPopupIsClosedOnEveryWayOut)
{
    // Writes down each call in order, so that a popup shown and never closed would be seen.
    struct RecordingPopup : WaitPopup {
        QStringList *events;
        explicit RecordingPopup(QStringList *e) : events(e) {}
        void show(int width, const QString &text) override { *events << QStringLiteral("%1 %2").arg(width).arg(text); }
        void close() override { *events << QStringLiteral("close"); }
    };
    // Declared before the installed popup, which writes to it through a pointer and is destroyed
    // first.
    QStringList events;
    const ScopedInstall<std::unique_ptr<WaitPopup>> popup(installWaitPopup, std::make_unique<RecordingPopup>(&events));

    // An old company file whose upgrade cannot take the file for itself.
    const QString company = QStringLiteral("UserDB/999/SNC_Firma999_2010.abs");
    // Build 20100400 is below the program's 20100508, so the opening starts an upgrade.
    edit(path(company),
         [](db::Database &d) { d.exec(QStringLiteral("UPDATE PLA_Control SET PlaCtrFileBuild = 20100400")); });
    module->DatabaseFirma.setDatabaseFileName(company);
    {
        // The other program's shared use is enough to deny the upgrade the exclusive use it needs,
        // so the opening fails after the popup was shown.
        OtherProgram other;
        ASSERT_EQ(other.start(path(company), QStringLiteral("shared")), QStringLiteral("open"));
        EXPECT_FALSE(OpenFirmaTables(false));
    }
    EXPECT_EQ(scripted->lastMessage(), QString::fromUtf8(kTextoAcessoExclusivo));
    EXPECT_EQ(events, (QStringList{QStringLiteral("400 A actualizar os ficheiros da firma"), QStringLiteral("close")}));
}

} // namespace
