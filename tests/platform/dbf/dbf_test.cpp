/*
 * Writes small dBase tables with dbf::Writer into a temporary folder and checks what dbf::Reader
 * gets back from them. Several tests first patch bytes on disk between the two steps: the deletion
 * mark, the record count, the language driver or the end of the file. Each writer lives in its own
 * block, so that it is destroyed before the file is patched or read. Refusals are checked by
 * catching the exception and comparing its message, since the text must tell the user which file,
 * record and field is at fault.
 */
#include "platform/dbf/dbf_reader.h"
#include "platform/dbf/dbf_writer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Name, type, width and decimals of each field. The tests address fields by their position here,
// so a change of order changes what index 2 means. With the deletion byte a record takes 1 + 20 +
// 6 + 12 + 8 = 47 bytes.
const QList<dbf::Field> kCampos = {
    {QStringLiteral("NOME"), 'C', 20, 0},
    {QStringLiteral("NUM"), 'N', 6, 0},
    {QStringLiteral("VALOR"), 'N', 12, 2},
    {QStringLiteral("DATA"), 'D', 8, 0},
};

// GoogleTest builds a new fixture for each test, so no table is seen by another test, and
// QTemporaryDir deletes the folder with its files at the end.
class DbfTest : public ::testing::Test
{
protected:
    QString caminho(const char *nome) const { return dir.filePath(QLatin1String(nome)); }
    QTemporaryDir dir;
};

// Marks a record (from 0) of a written table as deleted, as dBase does: a
// "*" in the first byte of the record, which follows the header (its
// length in bytes 8 and 9) at its place by the record length (10 and 11).
void marcarApagado(const QString &ficheiro, int registo)
{
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray cabecalho = f.read(12);
    ASSERT_EQ(cabecalho.size(), 12);
    // Little-endian 16-bit number. The quint8 casts keep a byte above 0x7F from turning negative
    // where char is signed: A1 00 gives 161.
    const auto palavra = [&](int i) { return int(quint8(cabecalho[i])) | int(quint8(cabecalho[i + 1])) << 8; };
    // With a header of 161 bytes and records of 47, record 1 starts at 161 + 47 = 208.
    ASSERT_TRUE(f.seek(palavra(8) + qint64(registo) * palavra(10)));
    ASSERT_EQ(f.write("*", 1), 1);
}

} // namespace

TEST_F(DbfTest, ReadsWhatTheWriterWroteInTheCodePageItsHeaderNames)
{
    for (CodePage page : {CodePage::Windows1252, CodePage::Ibm850, CodePage::Ibm860}) {
        const QString f = caminho("t.dbf");
        QFile::remove(f);
        {
            dbf::Writer w(f, kCampos, page);
            // The ã tells the three pages apart: it is E3 in Windows-1252, C6 in cp850 and 84 in
            // cp860.
            w.append({QStringLiteral("Conceição & Filhos"), QStringLiteral("123"), QStringLiteral("-1234.56"),
                      QStringLiteral("20240229")});
            // Fewer values than fields are accepted. This is record 1, marked as deleted below.
            w.append({QStringLiteral("apagado"), QStringLiteral("1")});
            w.append({QString(), QString(), QString(), QString()});
        }
        marcarApagado(f, 1);
        // The fallback is not used: the header says which page it is.
        dbf::Reader r(f, page == CodePage::Windows1252 ? CodePage::Ibm850 : CodePage::Windows1252);
        EXPECT_EQ(r.codePage(), page);
        // A deleted record still counts and keeps its index, so the blank one stays at 2.
        ASSERT_EQ(r.recordCount(), 3);
        ASSERT_EQ(r.fieldCount(), 4);
        EXPECT_EQ(r.field(2).type, 'N');
        EXPECT_EQ(r.field(2).decimals, 2);
        EXPECT_EQ(r.fieldIndex(QStringLiteral("valor")), 2);
        EXPECT_EQ(r.fieldIndex(QStringLiteral("OUTRO")), -1);
        EXPECT_EQ(r.text(0, 0), QStringLiteral("Conceição & Filhos"));
        EXPECT_EQ(r.integer(0, 1), 123);
        EXPECT_EQ(r.money(0, 2), -Money::fromCents(123456));
        EXPECT_EQ(r.date(0, 3), QDate(2024, 2, 29));
        EXPECT_FALSE(r.isDeleted(0));
        EXPECT_TRUE(r.isDeleted(1));
        // Blank values.
        EXPECT_EQ(r.integer(2, 1), std::nullopt);
        EXPECT_EQ(r.money(2, 2), Money());
        EXPECT_FALSE(r.date(2, 3).isValid());
    }
}

TEST_F(DbfTest, RefusesWhatDoesNotReadNamingTheRecordAndTheField)
{
    const QString f = caminho("mau.dbf");
    {
        dbf::Writer w(f, kCampos);
        w.append({QStringLiteral("a"), QStringLiteral("12"), QStringLiteral("1.5"), QStringLiteral("20240101")});
        // The writer stores these values as given, so it is the reader that must refuse them. 2023
        // is not a leap year, hence no 29 February.
        w.append({QStringLiteral("b"), QStringLiteral("1x"), QStringLiteral("1,50"), QStringLiteral("20230229")});
    }
    dbf::Reader r(f);
    struct Caso {
        std::function<void()> ler;
        const char *mensagem;
    };
    // Indexes count from 0 and messages from 1: record 1 is reported as "Registo 2". Index 2 is
    // just past the two records written.
    const Caso casos[] = {
        {[&] { r.integer(1, 1); }, "Registo 2 do ficheiro %1, campo NUM: \"1x\" não é um número inteiro"},
        {[&] { r.money(1, 2); }, "Registo 2 do ficheiro %1, campo VALOR: \"1,50\" não é um valor"},
        {[&] { r.date(1, 3); }, "Registo 2 do ficheiro %1, campo DATA: \"20230229\" não é uma data"},
        {[&] { r.requireField(QStringLiteral("SicVal")); }, "O ficheiro %1 não tem o campo SicVal"},
        {[&] { r.text(2, 0); }, "Registo 3 do ficheiro %1: não existe"},
    };
    for (const Caso &c : casos) {
        try {
            c.ler();
            ADD_FAILURE() << c.mensagem;
        } catch (const dbf::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.mensagem).arg(f));
        }
    }
    // A refused value leaves the reader usable, and 1.5 is 150 cents.
    EXPECT_EQ(r.money(0, 2), Money::fromCents(150));
}

TEST_F(DbfTest, ATruncatedOrForeignFileIsRefusedNotRead)
{
    const QString f = caminho("curto.dbf");
    {
        dbf::Writer w(f, kCampos);
        for (int i = 0; i < 5; ++i)
            w.append({QStringLiteral("x"), QString::number(i)});
    }
    QFile ficheiro(f);
    // The 30 bytes are the end-of-file mark and the last 29 of the fifth record. Its remaining 18
    // bytes end inside NOME, so NUM is gone, while the four records before it are whole.
    ASSERT_TRUE(ficheiro.resize(ficheiro.size() - 30));
    // Opening the shortened table succeeds; the refusal comes when the cut record is read.
    dbf::Reader r(f);
    EXPECT_EQ(r.integer(3, 1), 3);
    try {
        r.integer(4, 1);
        ADD_FAILURE();
    } catch (const dbf::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Registo 5 do ficheiro"))) << e.message().toStdString();
    }

    const QString texto = caminho("texto.dbf");
    QFile t(texto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("isto nao e um ficheiro dBase\r\n");
    t.close();
    // The braces matter: with parentheses the statement would declare a variable called texto
    // instead of opening the file.
    EXPECT_THROW(dbf::Reader{texto}, dbf::Error);
    EXPECT_THROW(dbf::Reader{caminho("nenhum.dbf")}, dbf::Error);
}

TEST_F(DbfTest, AmountsAreInCentsTrailingZerosAside)
{
    const QString f = caminho("valores.dbf");
    const QStringList valores = {"1.2300", "-7.5", "12", "1.235", "0.00001", "-0.001"};
    {
        // Four decimals leave room for fractions of a cent to reach the reader.
        dbf::Writer w(f, {{QStringLiteral("VALOR"), 'N', 14, 4}});
        for (const QString &v : valores)
            w.append({v});
    }
    dbf::Reader r(f);
    EXPECT_EQ(r.money(0, 0), Money::fromCents(123));
    EXPECT_EQ(r.money(1, 0), -Money::fromCents(750));
    EXPECT_EQ(r.money(2, 0), Money::fromCents(1200));
    // From index 3 on, the values have a nonzero digit after the second decimal; they are refused,
    // not rounded.
    for (int i = 3; i < valores.size(); ++i) {
        try {
            r.money(i, 0);
            ADD_FAILURE() << valores.at(i).toStdString();
        } catch (const dbf::FractionOfCentError &e) {
            // The first arg fills %1; the path and the value then go in together, so a percent
            // sign in the path is not taken for a marker.
            EXPECT_EQ(e.message(), QStringLiteral("Registo %1 do ficheiro %2, campo VALOR: \"%3\" tem fracções de "
                                                  "cêntimo: os valores só podem ter duas casas decimais")
                                       .arg(i + 1)
                                       .arg(f, valores.at(i)));
        }
    }
}

TEST_F(DbfTest, AFileHoldingOtherThanTheRecordsItsHeaderCountsIsRefused)
{
    const QString f = caminho("contagem.dbf");
    {
        dbf::Writer w(f, kCampos);
        for (int i = 0; i < 4; ++i)
            w.append({QStringLiteral("x"), QString::number(i)});
    }
    // Overwrites the record count, bytes 4 to 7 of the header, low byte first: 5 becomes 05 00 00
    // 00. The file is closed on return, so the next reader sees the new count.
    const auto cabecalho = [&](quint32 registos) {
        QFile ficheiro(f);
        ASSERT_TRUE(ficheiro.open(QIODevice::ReadWrite));
        ASSERT_TRUE(ficheiro.seek(4));
        const char bytes[4] = {char(registos), char(registos >> 8), char(registos >> 16), char(registos >> 24)};
        ASSERT_EQ(ficheiro.write(bytes, 4), 4);
    };
    dbf::Reader(f).requireWhole(); // as written, with its end-of-file mark
    struct Caso {
        quint32 registos;
        const char *mensagem;
    };
    for (const Caso &c : {Caso{1, "O ficheiro %1 está danificado: tem 4 registos, mas o cabeçalho indica 1"},
                          Caso{0, "O ficheiro %1 está danificado: tem 4 registos, mas o cabeçalho indica 0"},
                          Caso{5, "O ficheiro %1 está incompleto: o cabeçalho indica 5 registos, mas o ficheiro só"}}) {
        cabecalho(c.registos);
        const dbf::Reader r(f);
        // Both checks must refuse a wrong count, whether it is too low or too high.
        for (const std::function<void()> &exigir :
             std::initializer_list<std::function<void()>>{[&] { r.requireRecordCount(); }, [&] { r.requireWhole(); }}) {
            try {
                exigir();
                ADD_FAILURE() << c.registos;
            } catch (const dbf::Error &e) {
                EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.mensagem).arg(f))) << e.message().toStdString();
            }
        }
    }
    // Without its end-of-file mark, a file of whole records is whole.
    cabecalho(4);
    QFile ficheiro(f);
    ASSERT_TRUE(ficheiro.open(QIODevice::ReadOnly));
    const QByteArray bytes = ficheiro.readAll();
    ficheiro.close();
    ASSERT_EQ(bytes.back(), '\x1A');
    ASSERT_TRUE(ficheiro.resize(bytes.size() - 1));
    EXPECT_NO_THROW(dbf::Reader(f).requireWhole());
}

TEST_F(DbfTest, LogicalsReadTheLettersDbaseWritesAndRefuseAnyOther)
{
    const QString f = caminho("logicos.dbf");
    // The first four read as true and the next six as false, among them "?" and blank, which dBase
    // uses for a value not filled in. Only "X" is refused.
    const QStringList valores = {"T", "t", "Y", "y", "F", "f", "N", "n", "?", "", "X"};
    {
        dbf::Writer w(f, {{QStringLiteral("SIM"), 'L', 1, 0}});
        for (const QString &v : valores)
            w.append({v});
    }
    dbf::Reader r(f);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(r.logical(i, 0), i < 4) << valores.at(i).toStdString();
    try {
        r.logical(10, 0);
        ADD_FAILURE();
    } catch (const dbf::Error &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Registo 11 do ficheiro %1, campo SIM: \"X\" não é um valor lógico").arg(f));
    }
}

TEST_F(DbfTest, OemLanguageDriversOfEveryCountryReadInTheirCodePage)
{
    // dBase names the same DOS code page under one driver byte per country;
    // a Portuguese installation writes 0x25 (cp850) or 0x24 (cp860).
    struct Caso {
        int driver;
        CodePage pagina;
    };
    for (const Caso c :
         {Caso{0x02, CodePage::Ibm850}, Caso{0x25, CodePage::Ibm850}, Caso{0x37, CodePage::Ibm850},
          Caso{0x14, CodePage::Ibm850}, Caso{0x24, CodePage::Ibm860}, Caso{0x58, CodePage::Windows1252}}) {
        SCOPED_TRACE(c.driver);
        const QString f = caminho("oem.dbf");
        QFile::remove(f);
        {
            dbf::Writer w(f, kCampos, c.pagina);
            w.append({QStringLiteral("Évora, Conceição")});
        }
        QFile ficheiro(f);
        ASSERT_TRUE(ficheiro.open(QIODevice::ReadWrite));
        // Byte 29 of the header holds the language driver. Only this byte changes, so the text
        // stays encoded in the page the writer used.
        ASSERT_TRUE(ficheiro.seek(29));
        const char driver = char(c.driver);
        ASSERT_EQ(ficheiro.write(&driver, 1), 1);
        ficheiro.close();
        dbf::Reader r(f, CodePage::Windows1252);
        EXPECT_EQ(r.codePage(), c.pagina);
        EXPECT_EQ(r.text(0, 0), QStringLiteral("Évora, Conceição"));
    }
}
