/*
 * Writes zip archives into a temporary folder and reads them back, through zipfile::Reader,
 * through libzip directly or as raw bytes. Besides the round trip, the tests check that a
 * cancelled or failed write leaves the folder as it was, and that an extraction over its limit
 * does not touch the target.
 */
#include "platform/zip/archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

namespace
{

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here;
// tests that care ask QFile::exists.
QByteArray ler(const QString &ficheiro)
{
    QFile f(ficheiro);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper, which must return void for it; the calling test goes
// on.
void escrever(const QString &ficheiro, const QByteArray &dados)
{
    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// Each test gets a fixture of its own, hence an empty folder, which is removed with it.
class ZipArchiveTest : public ::testing::Test
{
protected:
    QString caminho(const char *nome) const { return pasta.filePath(QLatin1String(nome)); }
    QTemporaryDir pasta;
};

TEST_F(ZipArchiveTest, OneEntryDeflatedWithItsNameInTheDosCodePage)
{
    // About 194 kB that repeat every 3798 bytes, well within deflate's window, so the bound of a
    // third below is easily met.
    QByteArray dados;
    for (int i = 0; i < 50000; ++i)
        dados += QByteArray::number(i % 977) + ';';
    escrever(caminho("origem.bin"), dados);
    const QString nome = QStringLiteral("Açores_2024.abs");
    ASSERT_TRUE(zipfile::writeSingleFileArchive(caminho("copia.zip"), caminho("origem.bin"), nome));

    // The stored name is the code page's bytes, without the UTF-8 flag.
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho("copia.zip")).constData(), ZIP_RDONLY, &erro);
    ASSERT_NE(z, nullptr);
    // The ç is the single byte 0x87 here, where UTF-8 would have two. ENC_RAW returns the name
    // unconverted, and the QByteArray copies it before the archive is closed.
    EXPECT_EQ(QByteArray(zip_get_name(z, 0, ZIP_FL_ENC_RAW)), QByteArray("A\x87ores_2024.abs"));
    zip_discard(z);

    zipfile::Reader leitor(caminho("copia.zip"));
    ASSERT_EQ(leitor.entries().size(), 1);
    const zipfile::Entry &e = leitor.entries().first();
    EXPECT_EQ(e.name, nome);
    EXPECT_EQ(e.method, ZIP_CM_DEFLATE);
    EXPECT_EQ(e.size, dados.size());
    EXPECT_LT(e.compressedSize, dados.size() / 3);
    // The limit is inclusive: exactly the entry's size is accepted, while one byte less is refused
    // further down.
    ASSERT_TRUE(leitor.extract(0, caminho("extraido.bin"), dados.size()));
    EXPECT_EQ(ler(caminho("extraido.bin")), dados);

    // A limit below the entry's size refuses it before anything is
    // written: a file already there is not even truncated.
    EXPECT_THROW(leitor.extract(0, caminho("curto.bin"), 1000), zipfile::Error);
    EXPECT_FALSE(QFile::exists(caminho("curto.bin")));
    escrever(caminho("curto.bin"), "antes");
    EXPECT_THROW(leitor.extract(0, caminho("curto.bin"), dados.size() - 1), zipfile::Error);
    EXPECT_EQ(ler(caminho("curto.bin")), QByteArray("antes"));
}

TEST_F(ZipArchiveTest, CancelledOrFailedWriteKeepsTheOldArchive)
{
    escrever(caminho("origem.bin"), QByteArray(4 << 20, 'a'));
    escrever(caminho("copia.zip"), "antiga");
    // A progress callback that returns false cancels the write, which is reported as false; the
    // failures below throw instead.
    EXPECT_FALSE(zipfile::writeSingleFileArchive(caminho("copia.zip"), caminho("origem.bin"), QStringLiteral("x.abs"),
                                                 [](qint64, qint64) { return false; }));
    EXPECT_THROW(
        zipfile::writeSingleFileArchive(caminho("copia.zip"), caminho("nao-existe.bin"), QStringLiteral("x.abs")),
        zipfile::Error);
    EXPECT_THROW(
        zipfile::writeSingleFileArchive(caminho("copia.zip"), caminho("origem.bin"), QStringLiteral("a/x.abs")),
        zipfile::Error);
    EXPECT_EQ(ler(caminho("copia.zip")), QByteArray("antiga"));
    // The listing also shows that no partial or temporary file stayed beside the archive.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("copia.zip"), QStringLiteral("origem.bin")}));
    // The six bytes "antiga" are no zip archive, so opening them throws.
    EXPECT_THROW(zipfile::Reader(caminho("copia.zip")), zipfile::Error);
}

TEST_F(ZipArchiveTest, SeveralEntriesInTheirOrderStoredOrDeflated)
{
    QByteArray grande;
    for (int i = 0; i < 20000; ++i)
        grande += "<linha n=\"" + QByteArray::number(i) + "\"/>";
    escrever(caminho("conteudo.xml"), grande);
    // The fields are the name, the content as bytes, a file to take the content from instead, and
    // whether to store without compression.
    const QList<zipfile::NewEntry> entradas{
        {QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", {}, true},
        {QStringLiteral("content.xml"), {}, caminho("conteudo.xml"), false},
        {QStringLiteral("META-INF/manifest.xml"), "<manifest/>", {}, false},
    };
    zipfile::writeArchive(caminho("folha.ods"), entradas);

    // The first entry, stored, can be read at its fixed place in the file.
    const QByteArray bytes = ler(caminho("folha.ods"));
    // A local header has 30 fixed bytes, then the 8 of the name, so the content starts at 38 and
    // runs for 46. An extra field in the header would shift it.
    EXPECT_EQ(bytes.mid(30, 8), QByteArray("mimetype"));
    EXPECT_EQ(bytes.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));

    zipfile::Reader leitor(caminho("folha.ods"));
    ASSERT_EQ(leitor.entries().size(), 3);
    EXPECT_EQ(leitor.entries()[0].method, ZIP_CM_STORE);
    EXPECT_EQ(leitor.entries()[1].name, QStringLiteral("content.xml"));
    EXPECT_EQ(leitor.entries()[1].method, ZIP_CM_DEFLATE);
    EXPECT_EQ(leitor.entries()[2].name, QStringLiteral("META-INF/manifest.xml"));
    ASSERT_TRUE(leitor.extract(1, caminho("lido.xml"), grande.size()));
    EXPECT_EQ(ler(caminho("lido.xml")), grande);

    // A source that cannot be read leaves no archive behind.
    EXPECT_THROW(zipfile::writeArchive(caminho("falhada.ods"),
                                       {{QStringLiteral("content.xml"), {}, caminho("nao-existe.xml"), false}}),
                 zipfile::Error);
    EXPECT_FALSE(QFile::exists(caminho("falhada.ods")));
}

} // namespace
