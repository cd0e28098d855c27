// A colleague who may write the shared program and data folders plants
// links in them: whatever the program does through them, it reads,
// writes, removes and re-permissions nothing outside its own folders, or
// it refuses naming the link.
#include "maintenance_fixture.h"

#include "exchange/backups/copias_seguranca.h"
#include "exchange/conversao/aplicar_conversao.h"
#include "exchange/movimentos/movimentos_mov.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "platform/files/staged_file.h"
#include "platform/text/ini_file.h"
#include "support/file_bytes.h"
#include "support/file_mode.h"
#include "support/planted_link.h"

#include <QDirIterator>

#include <functional>

namespace
{

// Every entry below `folder`: its path, bytes and mode.
QStringList estado(const QString &folder)
{
    QStringList out;
    // Hidden and system entries are included so that a stray lock or temporary file shows. Links
    // are listed but not entered, since following them is not asked for.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out << f + QLatin1Char(' ') + QString::number(modeOf(f), 8) + QLatin1Char(' ') +
                   QString::fromLatin1(fileBytes(f).toHex().left(64));
    }
    // The iterator promises no order, so two listings can be compared only once sorted.
    out.sort();
    return out;
}

// The text of what the operation threw; empty when it went through.
QString recusa(const std::function<void()> &operacao)
{
    // The two types with a message of their own are caught before the general handler, which would
    // otherwise take any exception derived from std::exception.
    try {
        operacao();
    } catch (const ErroCopia &e) {
        return e.mensagem();
    } catch (const db::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

class SharedFoldersTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // Skipping here ends the set-up, and the test body is not run.
        if (!canPlantForeignLinks())
            GTEST_SKIP() << "only the superuser can make a link that belongs to another user";
        anoNaLista();
        documentos(10);
        // The user's own files, private, where the links point.
        ASSERT_TRUE(QDir(proprio.path()).mkpath(QStringLiteral("001/Antigos")));
        // The names are those the operations would use: with Temp linked to this folder, the
        // export's MOV_001_2024.asc would land on the user's file of that name.
        for (const char *f : {"MOV_001_2024.asc", "SNC_Firma001_2024.zip", "privado.ini", "001/Antigos/carta.odt",
                              "SNC_Firma001_2025.abs-lock"}) {
            writeBytes(proprio.filePath(QLatin1String(f)), "do utilizador");
            // Mode 0600 makes a change of permissions visible in the listing, even when the
            // content stays the same.
            ASSERT_EQ(::chmod(QFile::encodeName(proprio.filePath(QLatin1String(f))).constData(), 0600), 0);
        }
        for (const char *f : {"Temp", "Backups/001"})
            ASSERT_TRUE(QDir(pasta.path()).mkpath(QLatin1String(f)));
    }
    // The hook is static and outlives the test, and the function set below refers to local
    // variables, so it is cleared after each test.
    void TearDown() override { files::StagedFile::setBeforeInstall({}); }

    CaminhosCopia caminhos() const
    {
        return CaminhosDaCopia(pasta.path(), FicheirosCopia::FirmaAno, 1, 2024, QDate(2024, 3, 31));
    }

    // The user's private folder, a temporary one apart from the program's; nothing in it may
    // change.
    QTemporaryDir proprio;
};

TEST_F(SharedFoldersTest, ALinkPlantedAtAnyDepthIsRefusedNamingItAndNothingOutsideChanges)
{
    // The operation is kept as a function because it must run only after its link is in place. The
    // link's path is relative to the program folder.
    struct Caso {
        const char *nome;
        QString ligacao; // below the program folder
        QString alvo;    // in the user's own folder
        std::function<void()> operacao;
    };
    const QString lista = pasta.filePath(QStringLiteral("PelkoSNC.ini"));
    const Caso casos[] = {
        {"the export folder", "Temp", proprio.path(),
         [&] { ExportarMovimentos(firma(), pasta.filePath("Temp/MOV_001_2024.asc"), IntervaloMov{}); }},
        {"the company's backup folder", "Backups/001", proprio.path(), [&] { FazerCopia(caminhos()); }},
        {"the backups", "Backups", proprio.path(), [&] { FazerCopia(caminhos()); }},
        {"the new year's lock", "UserDB/001/SNC_Firma001_2025.abs-lock", proprio.filePath("SNC_Firma001_2025.abs-lock"),
         [&] { AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr); }},
        {"the settings file", "PelkoSNC.ini", proprio.filePath("privado.ini"),
         [&] {
             // writeString reports failure by its result, so the error text is thrown for recusa
             // to return. If the write succeeds, "written" does not contain the link's path and
             // the check fails.
             IniFile ini(lista);
             if (ini.writeString(QStringLiteral("Sistema"), QStringLiteral("Tema"), QStringLiteral("13")))
                 throw std::runtime_error("written");
             throw std::runtime_error(ini.errorString().toStdString());
         }},
        // Last: the restores need the books closed.
        {"the folder of the replaced files", "UserDB/001/Antigos", proprio.filePath("001/Antigos"),
         [&] {
             // The books are still open for this copy and are closed just after it. They stay
             // closed for the two cases that follow, so the order of the table matters.
             FazerCopia(caminhos());
             modulo->DatabaseFirma.Disconnect();
             ReporCopia(caminhos().ficheiroCopia(), caminhos(), FicheirosCopia::FirmaAno,
                        QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
         }},
        // Sources that would be read into the books: a sound archive and a
        // sound company file of the user's own.
        {"the backup archive", "Backups/001/SNC_Firma001_2024.zip", proprio.filePath("SNC_Firma001_2024.zip"),
         [&] {
             ReporCopia(caminhos().ficheiroCopia(), caminhos(), FicheirosCopia::FirmaAno,
                        QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
         }},
        {"the conversion's copy", QDir(pasta.path()).relativeFilePath(FicheiroCopiaConversao(ficheiroFirma())),
         proprio.filePath("001/copia.abs"), [&] { AnularConversao(ficheiroFirma()); }},
    };
    // The user's own archive and company file, each as the program made it.
    ASSERT_TRUE(FazerCopia(caminhos()).feita);
    for (const auto &[de, para] : {std::pair{caminhos().ficheiroCopia(), proprio.filePath("SNC_Firma001_2024.zip")},
                                   std::pair{ficheiroFirma(), proprio.filePath("001/copia.abs")}}) {
        // QFile::copy does not overwrite, so a placeholder of that name has to go first. With
        // sound content behind the link, a refusal can come only from the link and not from a
        // damaged file.
        QFile::remove(para);
        ASSERT_TRUE(QFile::copy(de, para));
        ASSERT_EQ(::chmod(QFile::encodeName(para).constData(), 0600), 0);
    }
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString ligacao = pasta.filePath(c.ligacao);
        // What stood there waits aside.
        const QString aparte = ligacao + QStringLiteral(".aparte");
        // The link needs the real entry's name, so that entry is renamed and put back at the end
        // of the round, as later cases use it.
        const bool havia = QFileInfo::exists(ligacao);
        if (havia) {
            ASSERT_TRUE(QFile::rename(ligacao, aparte));
        }
        ASSERT_TRUE(plantLink(c.alvo, ligacao));
        // Both states are taken after the link is planted, so that only the operation itself can
        // make a difference.
        const QStringList antes = estado(proprio.path());
        const QByteArray livros = fileBytes(ficheiroFirma());

        const QString texto = recusa(c.operacao);

        // An operation that went through gives an empty text, which fails here as well. The full
        // path of the link is required.
        EXPECT_TRUE(texto.contains(ligacao)) << texto.toStdString();
        EXPECT_EQ(estado(proprio.path()), antes);
        EXPECT_EQ(fileBytes(ficheiroFirma()), livros);
        // This removes the link and leaves its target alone.
        ASSERT_TRUE(QFile::remove(ligacao));
        if (havia) {
            ASSERT_TRUE(QFile::rename(aparte, ligacao));
        }
    }
}

TEST_F(SharedFoldersTest, TheBooksAndTheirFolderReachedThroughALinkAreNotOpened)
{
    modulo->DatabaseFirma.Disconnect();
    // A sound copy of the books lies behind the link, so opening it would succeed if links were
    // followed.
    ASSERT_TRUE(QFile::copy(ficheiroFirma(), proprio.filePath("001/SNC_Firma001_2024.abs")));
    const QString dados = pasta.filePath(QStringLiteral("UserDB/001"));
    // The real folder is moved away for good; both rounds build what they need at its old path.
    ASSERT_TRUE(QFile::rename(dados, dados + QStringLiteral(".aparte")));
    // The first round links the folder and the second the file alone. The order counts: the
    // folder's link is removed at the end of the first round, and only then can a real folder be
    // made at that path.
    for (const QString &ligacao : {dados, ficheiroFirma()}) {
        SCOPED_TRACE(ligacao.toStdString());
        if (ligacao != dados) {
            ASSERT_TRUE(QDir().mkpath(dados));
        }
        ASSERT_TRUE(plantLink(
            ligacao == dados ? proprio.filePath("001") : proprio.filePath("001/SNC_Firma001_2024.abs"), ligacao));
        const QStringList antes = estado(proprio.path());
        db::Database livros;
        const QString texto = recusa([&] { livros.open(ficheiroFirma(), db::OpenMode::Shared); });
        EXPECT_TRUE(texto.contains(ligacao)) << texto.toStdString();
        EXPECT_EQ(estado(proprio.path()), antes);
        ASSERT_TRUE(QFile::remove(ligacao));
    }
}

// Between the check of a restored or new file and its rename into place,
// another user swaps it for a link to a file of the user's own.
TEST_F(SharedFoldersTest, AStagedFileSwappedForALinkBeforeItsInstallChangesNothing)
{
    ASSERT_TRUE(FazerCopia(caminhos()).feita);
    // The books gain documents after the copy, so a restore that went through would change their
    // bytes.
    documentos(5, 4);
    modulo->DatabaseFirma.Disconnect();
    const QString alvo = proprio.filePath(QStringLiteral("MOV_001_2024.asc"));
    QStringList trocados;
    // Called with the path of the staged file just before it is installed. The swap is recorded so
    // that the test can tell whether that point was reached.
    files::StagedFile::setBeforeInstall([&](const QString &staged) {
        trocados << QFileInfo(staged).fileName();
        ASSERT_TRUE(QFile::remove(staged));
        ASSERT_TRUE(QFile::link(alvo, staged));
    });
    const QStringList antes = estado(proprio.path());
    const QByteArray livros = fileBytes(ficheiroFirma());

    const QString reposicao = recusa([&] {
        ReporCopia(caminhos().ficheiroCopia(), caminhos(), FicheirosCopia::FirmaAno,
                   QDateTime(QDate(2024, 4, 1), QTime(10, 0)));
    });
    const QString anoNovo = recusa([&] { AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr); });

    // One swap for the restore and one for the new year: both got as far as installing, so neither
    // refusal came from an earlier check.
    EXPECT_EQ(trocados.size(), 2) << trocados.join(' ').toStdString();
    EXPECT_FALSE(reposicao.isEmpty());
    EXPECT_FALSE(anoNovo.isEmpty());
    EXPECT_EQ(estado(proprio.path()), antes);
    EXPECT_EQ(fileBytes(ficheiroFirma()), livros);
    // Neither operation may leave a trace: the books are still a real file, the new year has none,
    // and no replaced copy named after the given time, 1 April 2024 at 10:00, is kept in Antigos.
    EXPECT_FALSE(QFileInfo(ficheiroFirma()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2025.abs"))));
    EXPECT_FALSE(
        QFileInfo::exists(pasta.filePath(QStringLiteral("UserDB/001/Antigos/SNC_Firma001_2024-20240401-100000.abs"))));
}

} // namespace
