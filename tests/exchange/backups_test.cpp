#include "maintenance_fixture.h"

#include "core/main_window/radio_group.h"
#include "exchange/backups/copias_seguranca.h"
#include "exchange/backups/form_backups_tbx.h"
#include "platform/zip/archive.h"
#include "support/interrupted_write.h"
#include "support/other_program.h"
#include "support/scoped_umask.h"

#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTabWidget>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace
{

// Every row of every table of a database file, as text, table by table.
QStringList conteudo(const QString &ficheiro)
{
    db::Database d;
    d.open(ficheiro, db::OpenMode::ReadOnly);
    QStringList out;
    QStringList tabelas;
    db::Statement t(d, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (t.step())
        tabelas << t.asString(0);
    for (const QString &tabela : tabelas) {
        db::Statement q(d, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(tabela));
        while (q.step()) {
            QStringList campos;
            for (int i = 0; i < q.columnCount(); ++i)
                campos << (q.isNull(i) ? QStringLiteral("<null>") : q.asString(i));
            out << tabela + QLatin1Char('|') + campos.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Every file below a folder, with its size.
QStringList arvore(const QString &pasta)
{
    QStringList out;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size());
    }
    out.sort();
    return out;
}

// Writes an archive with the given entries, as another tool could.
void arquivo(const QString &caminho, const QList<QPair<QByteArray, QByteArray>> &entradas)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(z, nullptr);
    for (const auto &[nome, dados] : entradas) {
        auto *copia = static_cast<char *>(malloc(size_t(std::max<qsizetype>(dados.size(), 1))));
        memcpy(copia, dados.constData(), size_t(dados.size()));
        zip_source_t *s = zip_source_buffer(z, copia, zip_uint64_t(dados.size()), 1);
        ASSERT_GE(zip_file_add(z, nome.constData(), s, ZIP_FL_ENC_GUESS), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Bytes that do not deflate.
QByteArray aleatorio(qsizetype tamanho)
{
    QByteArray bytes(tamanho, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Rewrites the inflated size the local header and the directory declare
// for the first entry.
void declararTamanho(const QString &caminho, quint32 tamanho)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const auto escrever = [&bytes](qsizetype onde, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[onde + i] = char((v >> (8 * i)) & 0xff);
    };
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    escrever(22, tamanho);
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    escrever(central + 24, tamanho);
    f.seek(0);
    f.write(bytes);
}

mode_t permissoes(const QString &ficheiro)
{
    struct stat s;
    return ::stat(QFile::encodeName(ficheiro).constData(), &s) == 0 ? s.st_mode & 0777 : 0;
}

class BackupsTest : public MaintenanceTest
{
protected:
    CaminhosCopia caminhosFirma() const
    {
        return CaminhosDaCopia(pasta.path(), FicheirosCopia::FirmaAno, 1, 2024, QDate(2024, 3, 31));
    }
};

TEST_F(BackupsTest, PathsOfEachChoice)
{
    const CaminhosCopia firma =
        CaminhosDaCopia(QStringLiteral("/p"), FicheirosCopia::FirmaAno, 7, 2014, QDate(2015, 3, 3));
    EXPECT_EQ(firma.ficheiroDados, QStringLiteral("/p/UserDB/007/SNC_Firma007_2014.abs"));
    EXPECT_EQ(firma.ficheiroCopia(), QStringLiteral("/p/Backups/007/SNC_Firma007_2014.zip"));
    EXPECT_EQ(firma.ficheiroAntigo(), QStringLiteral("/p/Backups/007/Antigos/SNC_Firma007_2014-20150303.zip"));
    EXPECT_EQ(firma.nomeDados(), QStringLiteral("SNC_Firma007_2014.abs"));

    const CaminhosCopia lista = CaminhosDaCopia(QStringLiteral("/p"), FicheirosCopia::ListaFirmas, 7, 2014,
                                                QDate(2015, 3, 3), QStringLiteral("/media/pen"));
    EXPECT_EQ(lista.ficheiroDados, QStringLiteral("/p/UserDB/SNC_DbFirmas.abs"));
    EXPECT_EQ(lista.ficheiroCopia(), QStringLiteral("/media/pen/Pelko/Backups/SNC_DbFirmas.zip"));
    EXPECT_EQ(lista.ficheiroAntigo(), QStringLiteral("/p/Backups/000/Antigos/SNC_DbFirmas-20150303.zip"));
}

TEST_F(BackupsTest, TheFirstBackupOfAFreshInstallationMakesItsBackupsFolder)
{
    ASSERT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("Backups"))));
    const CaminhosCopia c = caminhosFirma();
    const ResultadoCopia r = FazerCopia(c);
    EXPECT_TRUE(r.feita);
    EXPECT_TRUE(r.avisoAntigo.isEmpty()) << r.avisoAntigo.toStdString();
    EXPECT_TRUE(QFileInfo(c.ficheiroCopia()).isFile());
    EXPECT_TRUE(QFileInfo(c.ficheiroAntigo()).isFile());
}

TEST_F(BackupsTest, BackupThenRestoreGivesBackEveryTable)
{
    documentos(30);
    const CaminhosCopia c = caminhosFirma();
    const QStringList original = conteudo(c.ficheiroDados);

    // Another program is in the middle of a write: the copy holds the file
    // as its last commit left it.
    {
        db::Database outro;
        outro.open(c.ficheiroDados);
        db::Transaction t(outro);
        outro.exec(QStringLiteral("DELETE FROM PLA_MOV"));
        ASSERT_TRUE(FazerCopia(c).feita);
    }
    for (int vez = 0; vez < 2; ++vez) // the second copy of the day replaces both files
        ASSERT_TRUE(FazerCopia(c).avisoAntigo.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(c.ficheiroAntigo()));
    EXPECT_EQ(ler(c.ficheiroAntigo()), ler(c.ficheiroCopia()));
    EXPECT_EQ(QDir(c.pastaCopia).entryList(QDir::Files | QDir::Hidden), QStringList{c.nomeCopia});

    zipfile::Reader leitor(c.ficheiroCopia());
    ASSERT_EQ(leitor.entries().size(), 1);
    EXPECT_EQ(leitor.entries().first().name, QStringLiteral("SNC_Firma001_2024.abs"));
    EXPECT_EQ(leitor.entries().first().method, ZIP_CM_DEFLATE);
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (!unzip.isEmpty()) {
        QProcess lista;
        lista.start(unzip, {QStringLiteral("-l"), c.ficheiroCopia()});
        ASSERT_TRUE(lista.waitForFinished());
        EXPECT_EQ(lista.exitCode(), 0);
        EXPECT_TRUE(lista.readAllStandardOutput().contains(" SNC_Firma001_2024.abs\n"));
    }

    firma().exec(QStringLiteral("DELETE FROM PLA_MOV WHERE MovNint > 10"));
    const QStringList alterado = conteudo(c.ficheiroDados);
    modulo->DatabaseFirma.Disconnect();
    const QDateTime agora(QDate(2024, 4, 1), QTime(10, 15, 0));
    ASSERT_TRUE(ReporCopia(c.ficheiroCopia(), c, FicheirosCopia::FirmaAno, agora));
    EXPECT_EQ(conteudo(c.ficheiroDados), original);
    // The file it replaced is kept.
    const QString guardado = c.pastaDados + QStringLiteral("/Antigos/SNC_Firma001_2024-20240401-101500.abs");
    EXPECT_EQ(conteudo(guardado), alterado);
    EXPECT_EQ(QDir(c.pastaDados).entryList({QStringLiteral("*.reposicao*")}, QDir::Files), QStringList());
}

TEST_F(BackupsTest, HostileArchivesAreRefusedAndChangeNothing)
{
    documentos(5);
    const CaminhosCopia c = caminhosFirma();
    ASSERT_TRUE(FazerCopia(c).feita);
    const QByteArray boa = ler(c.ficheiroCopia());
    QByteArray base;
    {
        zipfile::Reader leitor(c.ficheiroCopia());
        const QString extraido = pasta.filePath(QStringLiteral("extraido.abs"));
        ASSERT_TRUE(leitor.extract(0, extraido, 1 << 30));
        base = ler(extraido);
        QFile::remove(extraido);
    }
    const QByteArray nome("SNC_Firma001_2024.abs");
    const QString fora = QDir::temp().filePath(QStringLiteral("SNC_Firma001_2024.abs"));
    ASSERT_FALSE(QFileInfo::exists(fora));

    const QString hostil = pasta.filePath(QStringLiteral("hostil.zip"));
    struct Caso {
        const char *nome;
        std::function<void()> fazer;
    };
    const Caso casos[] = {
        {"parent folder",
         [&] {
             arquivo(hostil, {{"../" + nome, base}});
         }},
        {"absolute path",
         [&] {
             arquivo(hostil, {{QFile::encodeName(fora), base}});
         }},
        {"two entries",
         [&] {
             arquivo(hostil, {{nome, base}, {"leia-me.txt", "x"}});
         }},
        {"other company",
         [&] {
             arquivo(hostil, {{"SNC_Firma002_2024.abs", base}});
         }},
        {"not a database",
         [&] {
             arquivo(hostil, {{nome, QByteArray(8192, 'x')}});
         }},
        {"truncated",
         [&] {
             QFile f(hostil);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(boa.left(boa.size() / 2));
         }},
        {"inflates past its declared size",
         [&] {
             arquivo(hostil, {{nome, QByteArray(8 << 20, '\0')}});
             declararTamanho(hostil, 4096);
         }},
        {"declares a size deflate cannot reach",
         [&] {
             arquivo(hostil, {{nome, QByteArray(8 << 20, '\0')}});
             declararTamanho(hostil, 0x7fffffff);
         }},
        {"declares more than a data file can hold",
         [&] {
             // Random bytes do not deflate: the declared size is one
             // deflate could reach from what the archive holds.
             arquivo(hostil, {{nome, aleatorio(1 << 20)}});
             declararTamanho(hostil, quint32(kTamanhoMaximoReposicao + (64 << 20)));
         }},
    };
    modulo->DatabaseFirma.Disconnect();
    const QByteArray vivo = ler(c.ficheiroDados);
    const QStringList antes = arvore(pasta.path());
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.fazer();
        const QStringList comHostil = arvore(pasta.path());
        try {
            ReporCopia(hostil, c, FicheirosCopia::FirmaAno, QDateTime::currentDateTime());
            ADD_FAILURE() << "restored";
        } catch (const ErroCopia &e) {
            EXPECT_FALSE(e.mensagem().isEmpty());
        }
        EXPECT_EQ(ler(c.ficheiroDados), vivo);
        EXPECT_EQ(arvore(pasta.path()), comHostil);
        EXPECT_FALSE(QFileInfo::exists(fora));
        QFile::remove(hostil);
    }
    EXPECT_EQ(arvore(pasta.path()), antes);

    // The sound archive is refused too while a program has the file open.
    modulo->DatabaseFirma.Connect();
    EXPECT_THROW(ReporCopia(c.ficheiroCopia(), c, FicheirosCopia::FirmaAno, QDateTime::currentDateTime()), ErroCopia);
    EXPECT_EQ(ler(c.ficheiroDados), vivo);
}

TEST_F(BackupsTest, AnEntryLargerThanADataFileIsRefusedBeforeAnythingIsInflated)
{
    const CaminhosCopia c = caminhosFirma();
    const QString bomba = pasta.filePath(QStringLiteral("bomba.zip"));
    arquivo(bomba, {{"SNC_Firma001_2024.abs", aleatorio(1 << 20)}});
    declararTamanho(bomba, quint32(kTamanhoMaximoReposicao + 1));
    modulo->DatabaseFirma.Disconnect();
    const QStringList antes = arvore(c.pastaDados);
    try {
        ReporCopia(bomba, c, FicheirosCopia::FirmaAno, QDateTime::currentDateTime());
        ADD_FAILURE() << "restored";
    } catch (const ErroCopia &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("mais do que um ficheiro de dados do programa pode ter")))
            << e.mensagem().toStdString();
    }
    EXPECT_EQ(arvore(c.pastaDados), antes);
}

TEST_F(BackupsTest, ABackupOfABusyFileFinishesWhileAnotherProgramPosts)
{
    // Some fifteen hundred pages: an online copy that starts over whenever
    // another program writes would never end.
    firma().exec(QStringLiteral("CREATE TABLE Enchimento (x BLOB)"));
    firma().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                "INSERT INTO Enchimento SELECT randomblob(4000) FROM n"));
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaTip = 'I' WHERE PlaCon = '318'"));
    conta(QStringLiteral("3181"), QStringLiteral("M"), QStringLiteral("Mercadorias em trânsito"));
    const CaminhosCopia c = caminhosFirma();
    modulo->DatabaseFirma.Disconnect();
    const auto linhasVivas = [&] {
        db::Database d;
        d.open(c.ficheiroDados, db::OpenMode::ReadOnly);
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong();
    };

    // A busy office: a line every few milliseconds.
    OtherProgram outro;
    ASSERT_EQ(outro.run(QStringLiteral(PELKO_HELPER_lancamentos),
                        {c.ficheiroDados, ficheiroComum(), QStringLiteral("ciclo"), QStringLiteral("0"),
                         QStringLiteral("1"), QStringLiteral("5")}),
              QStringLiteral("pronto"));
    while (linhasVivas() < 20)
        QThread::msleep(5);
    const QString extraido = pasta.filePath(QStringLiteral("extraido.abs"));
    for (int vez = 0; vez < 3; ++vez) {
        SCOPED_TRACE(vez);
        const qint64 antes = linhasVivas();
        ASSERT_TRUE(FazerCopia(c).feita);
        zipfile::Reader leitor(c.ficheiroCopia());
        ASSERT_TRUE(leitor.extract(0, extraido, kTamanhoMaximoReposicao));
        {
            // The copy is one moment of the file: every line it holds is
            // in the account's balance, and no other amount is.
            db::Database copia;
            copia.open(extraido, db::OpenMode::ReadOnly);
            EXPECT_EQ(copia.integrityCheck(), QStringList());
            const qint64 linhas = copia.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong();
            EXPECT_GE(linhas, antes);
            EXPECT_EQ(
                copia.scalar(QStringLiteral("SELECT SUM(MovValor) FROM PLA_MOV WHERE MovCon = '3181'")).toLongLong(),
                copia.scalar(QStringLiteral("SELECT PLACRE3 FROM PLA_GER WHERE PlaCon = '3181'")).toLongLong());
        }
        db::deleteDatabaseFile(extraido);
    }
    // The other program went on posting all along.
    const qint64 depois = linhasVivas();
    QThread::msleep(100);
    EXPECT_GT(linhasVivas(), depois);
    outro.kill();
}

TEST_F(BackupsTest, AWriteLeftHalfDoneIsUndoneBeforeTheCopy)
{
    documentos(20);
    const CaminhosCopia c = caminhosFirma();
    const QStringList inteiro = conteudo(c.ficheiroDados);
    modulo->DatabaseFirma.Disconnect();
    InterruptedWrite(c.ficheiroDados, "UPDATE PLA_GER SET PlaDes = 'interrompida'");
    ASSERT_TRUE(ler(c.ficheiroDados).contains("interrompida"));
    ASSERT_TRUE(FazerCopia(c).feita);
    EXPECT_FALSE(QFileInfo::exists(c.ficheiroDados + QStringLiteral("-journal")));
    EXPECT_EQ(conteudo(c.ficheiroDados), inteiro);
    zipfile::Reader leitor(c.ficheiroCopia());
    const QString extraido = pasta.filePath(QStringLiteral("extraido.abs"));
    ASSERT_TRUE(leitor.extract(0, extraido, kTamanhoMaximoReposicao));
    EXPECT_EQ(conteudo(extraido), inteiro);
}

TEST_F(BackupsTest, AWriteLeftHalfDoneThatCannotBeUndoneIsRefusedSayingWhatToDo)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes a read-only file";
    documentos(5);
    const CaminhosCopia c = caminhosFirma();
    modulo->DatabaseFirma.Disconnect();
    InterruptedWrite(c.ficheiroDados, "UPDATE PLA_GER SET PlaDes = 'interrompida'");
    QFile::setPermissions(c.ficheiroDados, QFile::ReadOwner);
    try {
        FazerCopia(c);
        ADD_FAILURE() << "copied";
    } catch (const ErroCopia &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("gravação interrompida"))) << e.mensagem().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(c.ficheiroDados + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(c.ficheiroCopia()));
    QFile::setPermissions(c.ficheiroDados, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(BackupsTest, ArchivesAndRestoredFilesKeepThePermissionsOfWhatTheyReplaceWithinTheUmasks)
{
    documentos(5);
    const CaminhosCopia c = caminhosFirma();
    modulo->DatabaseFirma.Disconnect();
    const QDateTime agora(QDate(2024, 4, 1), QTime(10, 0));
    struct Caso {
        mode_t mascara;
        mode_t ficheiro; // of the file replaced; 0: there is none
    } casos[] = {{022, 0660}, {002, 0}, {027, 0604}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.mascara);
        QFile::remove(c.ficheiroCopia());
        QFile::remove(c.ficheiroAntigo());
        const ScopedUmask mascara(caso.mascara);
        ASSERT_TRUE(FazerCopia(c).feita);
        EXPECT_EQ(permissoes(c.ficheiroCopia()), 0666 & ~caso.mascara);
        EXPECT_EQ(permissoes(c.ficheiroAntigo()), 0666 & ~caso.mascara);
        // A second copy replaces the archive and keeps its permissions,
        // within what the umask allows.
        ::chmod(QFile::encodeName(c.ficheiroCopia()).constData(), 0640);
        EXPECT_TRUE(FazerCopia(c).feita);
        EXPECT_EQ(permissoes(c.ficheiroCopia()), mode_t(0640 & ~caso.mascara));

        if (caso.ficheiro)
            ::chmod(QFile::encodeName(c.ficheiroDados).constData(), caso.ficheiro);
        else
            db::deleteDatabaseFile(c.ficheiroDados);
        ASSERT_TRUE(ReporCopia(c.ficheiroCopia(), c, FicheirosCopia::FirmaAno, agora));
        EXPECT_EQ(permissoes(c.ficheiroDados), (caso.ficheiro ? caso.ficheiro : 0666) & ~caso.mascara);
    }
}

TEST_F(BackupsTest, WhatAStoppedCopyOrRestoreLeftGoesAtTheNextUnlessAProgramHoldsIt)
{
    documentos(5);
    const CaminhosCopia c = caminhosFirma();
    modulo->DatabaseFirma.Disconnect();
    const auto deixar = [](const QString &ficheiro) {
        QDir().mkpath(QFileInfo(ficheiro).absolutePath());
        QFile f(ficheiro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("resto");
    };
    const QStringList restos = {
        c.pastaCopia + QStringLiteral("/.copia-Ab12Cd/SNC_Firma001_2024.abs"),
        c.pastaCopia + QStringLiteral("/.copia-Ab12Cd/.copia-lock"),
        c.pastaCopia + QStringLiteral("/.copia-Ef34Gh/SNC_Firma001_2024.zip.Xy.tmp"),
        c.ficheiroDados + QStringLiteral(".Ij56Kl.reposicao"),
        c.ficheiroDados + QStringLiteral(".Ij56Kl.reposicao-journal"),
        c.ficheiroDados + QStringLiteral(".Ij56Kl.reposicao-lock"),
        c.ficheiroDados + QStringLiteral(".Mn78Op.reposicao-lock"),
    };
    const QString emUso = c.pastaCopia + QStringLiteral("/.copia-Qr90St");
    const QString reposicaoEmUso = c.ficheiroDados + QStringLiteral(".Uv12Wx.reposicao");
    for (const QString &f : restos + QStringList{emUso + QStringLiteral("/SNC_Firma001_2024.abs"), reposicaoEmUso})
        deixar(f);
    // Held as a copy and a restore running elsewhere hold them.
    db::PresenceLock copia = db::PresenceLock::acquire(emUso + QStringLiteral("/.copia"), db::OpenMode::Exclusive);
    db::PresenceLock reposicao = db::PresenceLock::acquire(reposicaoEmUso, db::OpenMode::Shared);

    for (const bool repor : {false, true}) {
        SCOPED_TRACE(repor);
        if (repor)
            ASSERT_TRUE(ReporCopia(c.ficheiroCopia(), c, FicheirosCopia::FirmaAno, QDateTime::currentDateTime()));
        else
            ASSERT_TRUE(FazerCopia(c).feita);
        for (const QString &f : restos)
            EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.pastaCopia + QStringLiteral("/.copia-Ab12Cd")));
        EXPECT_TRUE(QFileInfo::exists(emUso + QStringLiteral("/SNC_Firma001_2024.abs")));
        EXPECT_TRUE(QFileInfo::exists(reposicaoEmUso));
        for (const QString &f : restos)
            deixar(f);
    }
    copia.release();
    reposicao.release();
    ASSERT_TRUE(FazerCopia(c).feita);
    EXPECT_FALSE(QFileInfo::exists(emUso));
    EXPECT_FALSE(QFileInfo::exists(reposicaoEmUso));
}

TEST_F(BackupsTest, LinksWhereLeftoversAreExpectedAreRemovedAsLinksAndNamedNeverFollowed)
{
    documentos(5);
    const CaminhosCopia c = caminhosFirma();
    modulo->DatabaseFirma.Disconnect();
    // The user's own folder, which links planted in the shared folders
    // point to.
    QTemporaryDir proprio;
    ASSERT_TRUE(QDir(proprio.path()).mkdir(QStringLiteral("Documentos")));
    for (const QString &f : {QStringLiteral("carta.odt"), QStringLiteral("Documentos/contas.ods")}) {
        QFile ficheiro(proprio.filePath(f));
        ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
        ficheiro.write("do utilizador");
    }
    const QStringList doUtilizador = arvore(proprio.path());
    ASSERT_EQ(doUtilizador.size(), 2);
    ASSERT_TRUE(FazerCopia(c).feita);

    const QStringList ligacoes = {c.pastaCopia + QStringLiteral("/.copia-AbCdEf"),
                                  c.ficheiroDados + QStringLiteral(".Zz99Zz.reposicao")};
    for (const bool repor : {false, true}) {
        SCOPED_TRACE(repor);
        ASSERT_TRUE(QFile::link(proprio.path(), ligacoes[0]));
        ASSERT_TRUE(QFile::link(proprio.filePath(QStringLiteral("carta.odt")), ligacoes[1]));
        QStringList encontradas;
        if (repor)
            ASSERT_TRUE(ReporCopia(c.ficheiroCopia(), c, FicheirosCopia::FirmaAno, QDateTime::currentDateTime(), {},
                                   &encontradas));
        else
            encontradas = FazerCopia(c).ligacoes;
        EXPECT_EQ(arvore(proprio.path()), doUtilizador);
        encontradas.sort();
        EXPECT_EQ(encontradas, ligacoes);
        for (const QString &l : ligacoes)
            EXPECT_FALSE(QFileInfo(l).isSymLink()) << l.toStdString();
        const QString aviso = TextoLigacoesRemovidas(encontradas);
        for (const QString &l : ligacoes)
            EXPECT_TRUE(aviso.contains(QDir::toNativeSeparators(l))) << aviso.toStdString();
    }
    EXPECT_TRUE(TextoLigacoesRemovidas({}).isEmpty());
}

TEST_F(BackupsTest, TheDialogNamesALinkFoundAmongTheLeftovers)
{
    anoNaLista();
    id->PastaPrograma = pasta.path();
    QTemporaryDir proprio;
    QFile ficheiro(proprio.filePath(QStringLiteral("carta.odt")));
    ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
    ficheiro.write("do utilizador");
    ficheiro.close();
    TfmBackupsTBX dialogo;
    dialogo.FormShow();
    dialogo.RadioGroupCopyTo->SetItemIndex(0);
    const QString pastaCopia = QFileInfo(dialogo.LabelBakupCurFile->text()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(pastaCopia));
    const QString ligacao = pastaCopia + QStringLiteral("/.copia-AbCdEf");
    ASSERT_TRUE(QFile::link(proprio.path(), ligacao));
    ASSERT_TRUE(dialogo.Copiar());
    EXPECT_EQ(arvore(proprio.path()),
              QStringList{proprio.filePath(QStringLiteral("carta.odt")) + QStringLiteral(" 13")});
    ASSERT_GE(respostas->messages.size(), 2u);
    const ui::MessageRequest &aviso = respostas->messages[respostas->messages.size() - 2];
    EXPECT_EQ(aviso.type, ui::MessageType::Warning);
    EXPECT_TRUE(aviso.text.contains(QDir::toNativeSeparators(ligacao))) << aviso.text.toStdString();
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Copia de segurança completa."));
}

TEST_F(BackupsTest, ACopyOfTheCompanyListDatesTheOpenYearsLastBackupToo)
{
    anoNaLista();
    id->PastaPrograma = pasta.path();
    TfmBackupsTBX dialogo;
    dialogo.FormShow();
    dialogo.RadioGroupCopyWhat->SetItemIndex(1);
    dialogo.RadioGroupCopyTo->SetItemIndex(0);
    ASSERT_TRUE(dialogo.Copiar());
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Copia de segurança completa."));
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT FUltBak FROM FirmasControl WHERE FNumero = 1")).toDate(),
              QDate::currentDate());
}

TEST_F(BackupsTest, DialogCopiesTheYearAndDatesItsLastBackup)
{
    anoNaLista();
    id->PastaPrograma = pasta.path();
    TfmBackupsTBX dialogo;
    dialogo.FormShow();
    EXPECT_TRUE(dialogo.NxPageControl1->isTabVisible(0));
    EXPECT_FALSE(dialogo.Copiar());
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("Por favor selecione o \"Destino da cópia\" e os \"Ficheiros a copiar\"."));
    dialogo.RadioGroupCopyTo->SetItemIndex(0);
    const CaminhosCopia c = caminhosFirma();
    EXPECT_EQ(dialogo.LabelBakupCurFile->text(), QDir::toNativeSeparators(c.ficheiroCopia()));
    ASSERT_TRUE(dialogo.Copiar());
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Copia de segurança completa."));
    EXPECT_TRUE(QFileInfo::exists(c.ficheiroCopia()));
    EXPECT_TRUE(QFileInfo::exists(c.ficheiroAntigo()));
    ASSERT_TRUE(modulo->DatabaseComum.Connected());
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT FUltBak FROM FirmasControl WHERE FNumero = 1")).toDate(),
              QDate::currentDate());

    // A restore answered No changes nothing.
    id->Supervisor = true;
    dialogo.NxPageControl1->setCurrentIndex(1);
    dialogo.RadioGroupRestoreFrom->SetItemIndex(0);
    const QByteArray vivo = ler(c.ficheiroDados);
    respostas->answers.push_back(ui::ModalResult::No);
    EXPECT_FALSE(dialogo.Repor());
    EXPECT_EQ(ler(c.ficheiroDados), vivo);
}

} // namespace
