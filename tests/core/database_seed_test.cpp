/*
 * Covers what happens before the program has its databases: turning folder settings into paths,
 * naming company files, copying the templates to an empty data folder, and creating the module on
 * top of that. Seeding runs in a fixed order, stops at the first missing template and leaves
 * existing files alone. When the common file is missing beside company files the user decides, and
 * the test scripts the answers and chosen files as two queues. The last tests create the identity
 * first and the module after it, since the module takes its folders from the identity.
 */
#include "core/database/program_paths.h"
#include "core/database/seed_files.h"
#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "platform/db/database.h"
#include "platform/text/ini_file.h"
#include "support/planted_link.h"
#include "support/scoped_env.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <deque>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// In the order in which they are copied. The tests compare the result with this list and use its
// positions, so a new seed changes the indexes below.
const QStringList kSeeds{QStringLiteral("UserDB/SNC_DbFirmas.abs"), QStringLiteral("UserDB/000/SNC_Firma000.abs"),
                         QStringLiteral("UserDB/999/SNC_Firma999_2010.abs")};

// Gives an empty array for a file that cannot be opened.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DatabaseFolders, SettingsValuesBecomeProgramPaths)
{
    // A relative value is joined to the program folder and backslashes become slashes. A path from
    // the root or one that begins with a drive letter stays where it points. In 1:Dados the
    // character before the colon is not a letter, so it is an ordinary relative name.
    struct Case {
        const char *value;
        const char *expected;
    } cases[] = {
        {"UserDB", "/opt/pelko/UserDB"},   {"Dados\\2024", "/opt/pelko/Dados/2024"},
        {"/srv/dados", "/srv/dados"},      {"\\srv\\dados", "/srv/dados"},
        {"D:\\Dados", "D:/Dados"},         {"d:Dados", "d:Dados"},
        {"1:Dados", "/opt/pelko/1:Dados"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResolverPastaDeDefinicao(QString::fromUtf8(c.value), QStringLiteral("/opt/pelko")),
                  QString::fromUtf8(c.expected))
            << c.value;
}

// The company number is filled with zeros to three digits and the year to four. A longer number is
// kept whole: 1234 stays 1234, and the year 99 becomes 0099.
TEST(DatabaseFolders, CompanyYearFileNames)
{
    EXPECT_EQ(FicheiroFirmaAno(1, 2010), QStringLiteral("UserDB/001/SNC_Firma001_2010.abs"));
    EXPECT_EQ(FicheiroFirmaAno(999, 2009), QStringLiteral("UserDB/999/SNC_Firma999_2009.abs"));
    EXPECT_EQ(FicheiroFirmaAno(1234, 99), QStringLiteral("UserDB/1234/SNC_Firma1234_0099.abs"));
}

TEST(DatabaseSeed, FirstRunSeedsTheDataFolderAndASecondRunCopiesNothing)
{
    TempProgramFolder program;
    ASSERT_TRUE(program.isValid());

    const SeedResult first = SemearFicheirosIniciais(program.path());
    ASSERT_TRUE(first.ok()) << first.erro.toStdString();
    // Compares the order as well as the names.
    EXPECT_EQ(first.copiados, kSeeds);
    for (const char *folder : {"UserDB", "UserDB/000", "UserDB/999"})
        EXPECT_TRUE(QFileInfo(program.filePath(QLatin1String(folder))).isDir()) << folder;
    // Runs parallel to kSeeds: the template at one position is the source of the seed at the same
    // position.
    const char *templates[] = {"Std_SNC_DbFirmas.abs", "Std_SNC_Firma000.abs", "Std_SNC_Firma999.abs"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bytesOf(program.filePath(kSeeds[i])),
                  bytesOf(program.filePath(QStringLiteral("System/Data/") + QLatin1String(templates[i]))));
    // Nothing but the seeds: no temporary copy left behind.
    EXPECT_EQ(QDir(program.filePath(QStringLiteral("UserDB"))).entryList(QDir::Files),
              QStringList{QStringLiteral("SNC_DbFirmas.abs")});

    // A seed in use is never overwritten.
    QFile changed(program.filePath(kSeeds[1]));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // This text is no database, and the second run must leave it all the same: the presence of a
    // file decides, not its content.
    changed.write("dados do utilizador");
    changed.close();

    const SeedResult second = SemearFicheirosIniciais(program.path());
    EXPECT_TRUE(second.ok());
    EXPECT_TRUE(second.copiados.isEmpty());
    EXPECT_EQ(bytesOf(program.filePath(kSeeds[1])), QByteArray("dados do utilizador"));
}

TEST(DatabaseSeed, MissingTemplateStopsAfterTheSeedsBeforeItWithTheSystemMessage)
{
    TempProgramFolder program;
    // The template of the third seed, so the first two must be copied before the run stops.
    ASSERT_TRUE(QFile::remove(program.filePath(QStringLiteral("System/Data/Std_SNC_Firma999.abs"))));
    ScriptedInteractionGuard scripted;

    EXPECT_FALSE(PrepararPastaDeDados(program.path()));

    EXPECT_TRUE(QFileInfo::exists(program.filePath(kSeeds[0])));
    EXPECT_TRUE(QFileInfo::exists(program.filePath(kSeeds[1])));
    EXPECT_FALSE(QFileInfo::exists(program.filePath(kSeeds[2])));
    ASSERT_EQ(scripted->messages.size(), 1u);
    const ui::MessageRequest &shown = scripted->messages.front();
    EXPECT_EQ(shown.text, QStringLiteral("Não foi possível inicializar o programa porque um\r\nficheiro do sistema não "
                                         "foi encontrado.\r\n\r\nFicheiro não encontrado:  Std_SNC_Firma999.abs"));
    EXPECT_EQ(shown.caption, QStringLiteral("Erro de Acesso à Pasta do Sistema do Programa"));
    EXPECT_EQ(shown.type, ui::MessageType::Error);
    EXPECT_EQ(shown.buttons, ui::Buttons(ui::Button::Ok));
    // The message is marked as a system one and has no owner window.
    EXPECT_TRUE(shown.system);
    EXPECT_EQ(shown.owner, nullptr);
}

// A data folder whose common file went missing while company files are
// there: the user restores the common file from a copy, starts a new
// company list, or leaves; nothing is ever seeded over the companies
// behind the user's back.
TEST(DatabaseSeed, AMissingCommonFileBesideCompaniesIsPutToTheUser)
{
    using ui::ModalResult;
    // The queue answers serves the message boxes and the queue files serves the file choices, each
    // in the order they are asked for. The number of messages counts the questions and the
    // refusals.
    struct Case {
        const char *name;
        std::deque<ModalResult> answers;
        QStringList files; // relative to the program folder
        bool starts;
        const char *commonIs; // "missing", "backup" or "template"
        int messages;
    } cases[] = {
        {"leave", {ModalResult::Cancel}, {}, false, "missing", 1},
        {"restore after a wrong choice",
         {ModalResult::Yes, ModalResult::Ok, ModalResult::Yes, ModalResult::Yes, ModalResult::Ok, ModalResult::Yes,
          ModalResult::Ok},
         {QStringLiteral("UserDB/001/SNC_Firma001_2024.abs"), QString(), QStringLiteral("Backups/novo.abs"),
          QStringLiteral("Backups/SNC_DbFirmas.abs")},
         true,
         "backup",
         7},
        {"new list", {ModalResult::No}, {}, true, "template", 1},
    };
    // The restoring case goes like this: Yes and a company file, refused; Yes and no file chosen,
    // which leads straight back to the question; Yes and a copy of a newer version, refused; Yes
    // and the good copy, accepted with a last message. That makes four questions, two refusals and
    // one closing message, seven in all.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder program;
        // A normal first run, which also leaves company 999 in place; company 001 is added to it
        // below.
        ASSERT_TRUE(SemearFicheirosIniciais(program.path()).ok());
        const QString comum = program.filePath(kSeeds[0]);
        const QString firma = program.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs"));
        ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("UserDB/001")));
        ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("Backups")));
        ASSERT_TRUE(QFile::copy(program.filePath(kSeeds[2]), firma));
        {
            db::Database d;
            d.open(comum, db::OpenMode::Exclusive);
            // This row makes the backup differ from the template, so the end of the test can tell
            // a restored file from a new one.
            d.exec(QStringLiteral("INSERT INTO Firmas (FirNumero, FirNome) VALUES (1, 'Firma Um')"));
        }
        ASSERT_TRUE(QFile::copy(comum, program.filePath(QStringLiteral("Backups/SNC_DbFirmas.abs"))));
        // Both copies are taken while the common file is still there. Only this one is then
        // stamped with a newer version, which makes it unfit.
        ASSERT_TRUE(QFile::copy(comum, program.filePath(QStringLiteral("Backups/novo.abs"))));
        {
            db::Database d;
            d.open(program.filePath(QStringLiteral("Backups/novo.abs")), db::OpenMode::Exclusive);
            d.exec(QStringLiteral("UPDATE CONTROL SET Build = 20990101, Version = '9.0.0'"));
        }
        const QByteArray backup = bytesOf(program.filePath(QStringLiteral("Backups/SNC_DbFirmas.abs")));
        const QByteArray company = bytesOf(firma);
        // Removed last, once the copies exist and their bytes are kept for comparison.
        ASSERT_TRUE(QFile::remove(comum));

        ScriptedInteractionGuard scripted;
        scripted->answers = c.answers;
        for (const QString &f : c.files)
            scripted->files.push_back(f.isEmpty() ? f : program.filePath(f));

        EXPECT_EQ(PrepararPastaDeDados(program.path()), c.starts);

        ASSERT_EQ(int(scripted->messages.size()), c.messages);
        const ui::MessageRequest &question = scripted->messages.front();
        EXPECT_TRUE(question.text.contains(QDir::toNativeSeparators(comum))) << question.text.toStdString();
        // Companies 001 and 999 are counted. The seeded folder 000 is there as well but is not one
        // of them.
        EXPECT_TRUE(question.text.contains(QStringLiteral("2 firma(s): 001, 999"))) << question.text.toStdString();
        EXPECT_EQ(question.buttons, ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
        // Both queues must be used up, so a question that was skipped would be noticed as surely
        // as one too many.
        EXPECT_TRUE(scripted->answers.empty());
        EXPECT_TRUE(scripted->files.empty());
        const QString commonIs = QLatin1String(c.commonIs);
        if (commonIs == QLatin1String("missing"))
            EXPECT_FALSE(QFileInfo::exists(comum));
        else if (commonIs == QLatin1String("backup"))
            EXPECT_EQ(bytesOf(comum), backup);
        else
            EXPECT_EQ(bytesOf(comum), bytesOf(program.filePath(QStringLiteral("System/Data/Std_SNC_DbFirmas.abs"))));
        if (commonIs == QLatin1String("backup")) {
            // The copies that were not fit were each refused with the reason.
            EXPECT_TRUE(scripted->messages[1].text.contains(QStringLiteral("falta a tabela CONTROL")))
                << scripted->messages[1].text.toStdString();
            EXPECT_TRUE(scripted->messages[4].text.contains(QStringLiteral("versão mais recente")))
                << scripted->messages[4].text.toStdString();
        }
        // The companies are never touched, and no staging copy stays.
        EXPECT_EQ(bytesOf(firma), company);
        // A restored file goes through a temporary copy whose name holds this word; none may
        // remain, whichever way the user chose.
        EXPECT_TRUE(
            QDir(program.filePath(QStringLiteral("UserDB"))).entryList({QStringLiteral("*reposicao*")}).isEmpty());
    }
}

// The module as the start-up creates it: the identity object's folders
// come from the settings, the data folder is seeded, and a missing
// template stops the creation.
class DatabaseModuleCreation : public ::testing::Test
{
protected:
    // The user's data folder is moved to a temporary one before any identity is created, so the
    // tests do not touch that of the person running them.
    void SetUp() override
    {
        ASSERT_TRUE(userData.isValid());
        dataHome = std::make_unique<ScopedEnv>("XDG_DATA_HOME", userData.path().toLocal8Bit());
    }
    // The identity goes first, while the variable still points to the temporary folder; only then
    // is the environment put back.
    void TearDown() override
    {
        id.reset();
        dataHome.reset();
    }

    TempProgramFolder program;
    QTemporaryDir userData;
    std::unique_ptr<ScopedEnv> dataHome;
    std::unique_ptr<TID> id;
    ScriptedInteractionGuard scripted;
};

TEST_F(DatabaseModuleCreation, ResolvesTheFoldersAndSeedsTheDataFolder)
{
    // The identity must exist before the module, whose constructor reads the folders from it and
    // seeds the data folder.
    id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
    {
        // DM points to the module during its life. The inner block ends that life, so the next
        // check sees the pointer cleared.
        TDM module;
        EXPECT_EQ(DM, &module);
        EXPECT_FALSE(module.BasesLigadasNoArranque);
    }
    EXPECT_EQ(DM, nullptr);
    // With no folder named in the settings, each one is a subfolder of the program folder.
    EXPECT_EQ(id->PastaDados, id->PastaPrograma + QStringLiteral("/UserDB"));
    EXPECT_EQ(id->PastaSistema, id->PastaPrograma + QStringLiteral("/System"));
    EXPECT_EQ(id->PastaFicheiros, id->PastaPrograma + QStringLiteral("/User"));
    for (const QString &seed : kSeeds)
        EXPECT_TRUE(QFileInfo::exists(program.filePath(seed))) << seed.toStdString();
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(DatabaseModuleCreation, MissingTemplateStopsTheStart)
{
    ASSERT_TRUE(QFile::remove(program.filePath(QStringLiteral("System/Data/Std_SNC_DbFirmas.abs"))));
    id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
    // An object whose constructor throws has no destructor run, so DM must be null without relying
    // on one.
    EXPECT_THROW(TDM module, ArranqueInterrompido);
    EXPECT_EQ(DM, nullptr);
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_TRUE(scripted->messages.front().text.endsWith(QStringLiteral("Std_SNC_DbFirmas.abs")));
}

// The settings file is writable by the group of the program's users: a
// folder a colleague names there is reached by the shared folders' rule,
// and a system folder must be one only the installation's owner and root
// can change, else the program does not start and says why.
TEST_F(DatabaseModuleCreation, FoldersTheSettingsNameAreHeldToTheRulesOfTheirKind)
{
    // The exact keys of the settings file, dots included. They are also looked for in the message,
    // so the user can tell which setting to change.
    const QString sistema = QStringLiteral("Pasta do sistema.....(System)");
    const QString dados = QStringLiteral("Pasta de dados.......(UserDB)");
    QTemporaryDir fora;
    ASSERT_TRUE(fora.isValid());
    const QString aberta = fora.filePath(QStringLiteral("aberta"));     // any user may write it
    const QString guardada = fora.filePath(QStringLiteral("guardada")); // root's alone
    const QString ligacao = fora.filePath(QStringLiteral("ligacao"));   // a colleague's link to it
    ASSERT_TRUE(QDir(fora.path()).mkdir(QStringLiteral("aberta")));
    ASSERT_TRUE(copyFolder(TempProgramFolder::buildSystemFolder(), guardada));
    // Set with chmod because the mode given to a new folder is cut by the process's umask.
    ASSERT_EQ(::chmod(QFile::encodeName(aberta).constData(), 0777), 0);
    // A link that belongs to another user cannot be made in every environment. Where it cannot,
    // the case that needs it is skipped and the others still run.
    const bool comLigacao = canPlantForeignLinks() && plantLink(guardada, ligacao);

    // The two kinds differ when the folder does not exist: a missing system folder stops the
    // start, while a missing data folder does not. The folder open to any user is refused as a
    // system folder, and the message gives the command that puts it right.
    struct Case {
        QString chave;
        QString pasta;
        bool arranca;
        QString dizer; // in the message, besides the folder
    } cases[] = {
        {sistema, guardada, true, {}},
        {sistema, aberta, false, QStringLiteral("chmod o-w ") + aberta},
        {sistema, fora.filePath(QStringLiteral("nenhuma")), false, QStringLiteral("Não foi possível abrir a pasta")},
        {dados, fora.filePath(QStringLiteral("por fazer")), true, {}},
        {dados, ligacao, false, QStringLiteral("pertence a outro utilizador")},
    };
    for (const Case &c : cases) {
        if (c.pasta == ligacao && !comLigacao)
            continue;
        SCOPED_TRACE(c.pasta.toStdString());
        id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
        // Written after the identity is created and before the module, which reads the setting
        // while it is being constructed.
        ASSERT_TRUE(FicheiroConfiguracao->writeString(QStringLiteral("Sistema e Interface"), c.chave, c.pasta));
        scripted->clear();
        if (c.arranca) {
            TDM module;
            EXPECT_TRUE(scripted->messages.empty());
            // The folder from the settings is taken as it is, since it is already an absolute
            // path.
            EXPECT_EQ(c.chave == sistema ? id->PastaSistema : id->PastaDados, c.pasta);
        } else {
            EXPECT_THROW(TDM module, ArranqueInterrompido);
            ASSERT_EQ(scripted->messages.size(), 1u);
            const QString &text = scripted->messages.front().text;
            for (const QString &dito : {c.pasta, c.chave, c.dizer})
                EXPECT_TRUE(text.contains(dito)) << text.toStdString();
        }
        // The program folder serves all the cases, so the key is removed; otherwise the next case
        // could fail on the folder of this one.
        ASSERT_TRUE(FicheiroConfiguracao->deleteKey(QStringLiteral("Sistema e Interface"), c.chave));
        id.reset();
    }
}

} // namespace
