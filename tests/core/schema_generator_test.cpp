// The template generator refuses a bad seed file with the file and line,
// and never leaves a half-made or replaced template behind.
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString generator = QStringLiteral(PELKO_PROGRAM_DIR "/../tools/make_templates");
const QString seedSource = QStringLiteral(PELKO_SOURCE_DIR "/System/Data/seed");

struct GeneratorRun {
    int exitCode = -1;
    QString errors;
};

GeneratorRun runGenerator(const QString &seed, const QString &output)
{
    QProcess p;
    p.start(generator, {seed, output});
    EXPECT_TRUE(p.waitForFinished(120000));
    return GeneratorRun{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                        QString::fromUtf8(p.readAllStandardError())};
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace

TEST(SchemaGenerator, BadSeedFileFailsWithItsFileAndLine)
{
    struct Case {
        const char *file;
        const char *content;
        int line;
        const char *says;
    };
    const Case cases[] = {
        {"common/Tab_Diarios.csv", "DiaCod,DiaDes\n1,A\n2,B,extra\n", 3, "3 values where the header names 2"},
        {"common/Tab_Diarios.csv", "DiaCod,Nome\n1,A\n", 1, "unknown field \"Nome\""},
        {"common/Tab_Diarios.csv", "DiaCod,DiaDes\n1,Uma descrição bem maior do que trinta\n", 2, "longer than 30"},
        {"common/Tab_Diarios.csv", "DiaCod,DiaDes\n70000,A\n", 2, "does not fit in 16 bits"},
        {"common/Tab_Diarios.csv", "DiaCod,DiaDes\nx,A\n", 2, "is not a whole number"},
        {"common/Tab_Diarios.csv", "DiaCod,DiaDes\n1,A\n1,B\n", 3, "UNIQUE"},
        {"common/Tab_Diarios.csv", "DiaCod,DiaDes\n1,\"duas\nlinhas\"\n2,\"aberta\n", 4, "not closed"},
        {"common/Tab_Diarios.csv", "DiaCod,DiaDes\n1,\"duas\nlinhas\"\n2,B,C\n", 4, "values where"},
        {"common/Utilizadores.csv", "uNome,uIsSupervisor\nX,2\n", 2, "is not 0 or 1"},
        {"common/FirmasControl.csv", "FNumero,FAno,FUltBak\n1,2010,2010-02-30\n", 2, "is not a date"},
        {"common/Firmas.csv", "FirNumero,FirNome\n,Sem número\n", 2, "NOT NULL"},
        {"company/PLA_GER.csv", "PlaTip,PlaCon,PlaDes,PLADEB3\nM,111,Caixa,12.5\n", 2, "is not a whole number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.says);
        QTemporaryDir dir;
        const QString seed = dir.filePath(QStringLiteral("seed"));
        ASSERT_TRUE(copyFolder(seedSource, seed));
        const QString path = QDir(seed).filePath(QLatin1String(c.file));
        writeFile(path, c.content);
        const GeneratorRun run = runGenerator(seed, dir.filePath(QStringLiteral("out")));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(path + QLatin1Char(':') + QString::number(c.line) + QLatin1Char(':')))
            << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.says))) << run.errors.toStdString();
    }
}

TEST(SchemaGenerator, SeedFileNamingNoTableIsRefused)
{
    QTemporaryDir dir;
    const QString seed = dir.filePath(QStringLiteral("seed"));
    ASSERT_TRUE(copyFolder(seedSource, seed));
    writeFile(QDir(seed).filePath(QStringLiteral("common/Tab_Diario.csv")), "DiaCod,DiaDes\n");
    const GeneratorRun run = runGenerator(seed, dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("names no table"))) << run.errors.toStdString();
}

TEST(SchemaGenerator, FailedRunKeepsThePreviousTemplateAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString seed = dir.filePath(QStringLiteral("seed"));
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(copyFolder(seedSource, seed));
    ASSERT_EQ(runGenerator(seed, out).exitCode, 0);
    const QString common = QDir(out).filePath(QStringLiteral("Std_SNC_DbFirmas.abs"));
    QFile before(common);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray good = before.readAll();
    before.close();

    writeFile(QDir(seed).filePath(QStringLiteral("common/Tab_Lanca.csv")), "LanCodigo,LanAuto\n1,talvez\n");
    EXPECT_EQ(runGenerator(seed, out).exitCode, 1);
    QFile after(common);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), good);
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 3) << QDir(out).entryList().join(' ').toStdString();
}
