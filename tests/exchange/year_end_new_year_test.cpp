/*
 * Checks the opening of a company's next year, which makes the 2025 file out of the 2024 one and
 * writes the year's row in FirmasControl. AbrirNovoAno does both; the tests also build the file
 * alone with ConstruirFicheiroNovoAno and write the row alone with RegistarAnoNovo, to set up a
 * year that has one without the other. RegistarAnosSemRegisto then has to give such files their
 * row. File and row must agree: a failure leaves neither, and a year that has both is refused. The
 * last test goes through the dialog, which also moves the main window to the new year.
 */
#include "year_end_fixture.h"

#include "core/charts/chart_rows.h"
#include "core/companies/criacao_firma.h"
#include "core/database/funcs_snc.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "exchange/year_end/form_fim_de_ano_novo.h"
#include "platform/ui/progress.h"
#include "support/interrupted_write.h"
#include "support/scoped_umask.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <stdexcept>
#include <sys/stat.h>

namespace
{

using YearEndNewYearTest = YearEndTest;

// Relative to the data folder: pasta.filePath() makes them absolute for file access, while the
// dialog's FicheiroNovo and DatabaseFileName() are compared with them as they stand.
const QString k2024 = QStringLiteral("UserDB/001/SNC_Firma001_2024.abs");
const QString k2025 = QStringLiteral("UserDB/001/SNC_Firma001_2025.abs");
const QString k2026 = QStringLiteral("UserDB/001/SNC_Firma001_2026.abs");

qint64 contar(db::Database &db, const QString &sql)
{
    return db.scalar(sql).toLongLong();
}

// Gives the row only when exactly one matches. Otherwise the map holds just the count under
// "linhas", so no row at all reads as linhas 0. The other fields then convert to 0 or false, so
// FMes being 0 does not by itself prove that the row is there.
QVariantMap linhaDoAno(db::Database &comum, int ano)
{
    const QList<QVariantMap> r =
        comum.query(QStringLiteral("SELECT * FROM FirmasControl WHERE FNumero = 1 AND FAno = :a"), {{"a", ano}});
    return r.size() == 1 ? r[0] : QVariantMap{{"linhas", int(r.size())}};
}

// Keeps the nine permission bits and drops the file type, so a result compares directly with a
// mode such as 0644. A file that cannot be read by stat gives 0.
mode_t permissoes(const QString &ficheiro)
{
    struct stat s;
    return ::stat(QFile::encodeName(ficheiro).constData(), &s) == 0 ? s.st_mode & 0777 : 0;
}

// Every file of the company's folder, to see that a failure leaves none.
QStringList ficheirosDaFirma(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta + QStringLiteral("/UserDB/001"), QDir::Files);
    while (it.hasNext())
        r << QFileInfo(it.next()).fileName();
    // The iterator promises no order; sorted, two listings can be compared as lists.
    r.sort();
    return r;
}

TEST_F(YearEndNewYearTest, NewYearHoldsTheChartsWithoutBalancesNorJournal)
{
    anoAleatorio(3, 40);
    // A balance set by hand in one PLA_ANA row, so that the check for empty balance columns has
    // something to find in that table if the opening did not clear it.
    firma().exec("UPDATE PLA_ANA SET ANADEB3 = 10000 WHERE rowid IN (SELECT rowid FROM PLA_ANA LIMIT 1)");
    // The opening only reads the current year: its file must be the same byte for byte afterwards.
    const QByteArray antes = ler(firma().fileName());
    ui::RecordedProgress copia, planos;
    bool copiaFeita = false;
    AbrirNovoAno(comum(), 1, 2024, &copia, &planos, [&] { copiaFeita = true; });
    EXPECT_TRUE(copiaFeita);
    EXPECT_GT(copia.maximum, 0);
    EXPECT_EQ(copia.position, copia.maximum);
    EXPECT_EQ(planos.position, planos.maximum);
    EXPECT_EQ(ler(firma().fileName()), antes);
    // Files named with ".novo" belong to an opening still under way, so a finished one must leave
    // none.
    EXPECT_EQ(ficheirosDaFirma(pasta.path()).filter(".novo").size(), 0);

    db::Database novo;
    novo.open(pasta.filePath(k2025), db::OpenMode::ReadOnly);
    EXPECT_EQ(contar(novo, "SELECT COUNT(*) FROM PLA_MOV"), 0);
    for (Chart c : AllCharts) {
        const ChartInfo &i = chartInfo(c);
        const QString tabela = QLatin1String(i.table);
        EXPECT_EQ(contar(novo, "SELECT COUNT(*) FROM " + tabela), contar(firma(), "SELECT COUNT(*) FROM " + tabela));
        // The condition is repeated for each balance column of the chart and joined with OR, so a
        // row counts as soon as one column is not zero. COALESCE lets an empty column pass as
        // zero.
        EXPECT_EQ(contar(novo, "SELECT COUNT(*) FROM " + tabela + " WHERE " +
                                   balanceColumnList(c, "COALESCE(%1, 0) <> 0", " OR ")),
                  0)
            << i.table;
    }
    // These tables have to arrive whole, among them the national charts the company does not use.
    for (const char *tabela : {"PLA_Control", "POC_Converte", "PLA_GER_AO", "PLA_GER_MZ"})
        EXPECT_EQ(contar(novo, QStringLiteral("SELECT COUNT(*) FROM ") + tabela),
                  contar(firma(), QStringLiteral("SELECT COUNT(*) FROM ") + tabela))
            << tabela;

    const QVariantMap linha = linhaDoAno(comum(), 2025);
    EXPECT_EQ(linha.value("FMes").toInt(), 0);
    EXPECT_EQ(linha.value("FAnoFiscal").toInt(), 1);
    EXPECT_EQ(linha.value("FContrib").toLongLong(), 501234567);
    EXPECT_FALSE(linha.value("FApagada").toBool());
}

TEST_F(YearEndNewYearTest, YearRowIsRevivedWithItsLocksOrMadeWithoutAny)
{
    struct Caso {
        bool existe;
    } casos[] = {{true}, {false}};
    for (const Caso &c : casos) {
        comum().exec("DELETE FROM FirmasControl WHERE FNumero = 1");
        // The two years carry different locks, FBL05 in 2024 and FBL03 in 2025, so the checks
        // below can tell which row a lock came from.
        comum().insert("FirmasControl", {{"FNumero", 1}, {"FAno", 2024}, {"FMes", 5}, {"FBL05", true}});
        if (c.existe)
            comum().insert("FirmasControl",
                           {{"FNumero", 1}, {"FAno", 2025}, {"FMes", 7}, {"FApagada", true}, {"FBL03", true}});
        RegistarAnoNovo(comum(), 1, 2025);
        const QVariantMap linha = linhaDoAno(comum(), 2025);
        EXPECT_EQ(linha.value("FMes").toInt(), 0) << c.existe;
        EXPECT_FALSE(linha.value("FApagada").toBool()) << c.existe;
        // A revived row keeps its own FBL03 while its FMes goes from 7 back to 0; a row made anew
        // has no lock, not even the FBL05 of 2024.
        EXPECT_EQ(linha.value("FBL03").toBool(), c.existe);
        EXPECT_FALSE(linha.value("FBL05").toBool()) << c.existe;
    }
}

TEST_F(YearEndNewYearTest, AFailureAtAnyStepLeavesNoNextYear)
{
    anoAleatorio(4, 20);
    // The whole listing is compared, so a half-made copy or a journal left behind would show as
    // well as a finished 2025 file.
    const QStringList ficheiros = ficheirosDaFirma(pasta.path());
    // After the copy.
    EXPECT_THROW(AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr, [] { throw std::runtime_error("falha"); }),
                 std::runtime_error);
    EXPECT_EQ(ficheirosDaFirma(pasta.path()), ficheiros);
    // While the year row is written.
    comum().exec("CREATE TEMP TRIGGER falha BEFORE INSERT ON main.FirmasControl "
                 "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
    // The trigger makes the insert of the 2025 row fail. It is a TEMP one, held by this connection
    // and not stored in the common database.
    EXPECT_THROW(AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr), db::Error);
    comum().exec("DROP TRIGGER falha");
    EXPECT_EQ(ficheirosDaFirma(pasta.path()), ficheiros);
    // A count of 0 also rules out a row marked as deleted.
    EXPECT_EQ(linhaDoAno(comum(), 2025).value("linhas").toInt(), 0);
    // A next year that is there already is never replaced.
    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
    const QByteArray feito = ler(pasta.filePath(k2025));
    // File and row are both there now, which is what makes this a refusal; with the file alone the
    // opening registers it, as the next test shows.
    EXPECT_THROW(AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(ler(pasta.filePath(k2025)), feito);
}

TEST_F(YearEndNewYearTest, AYearFileLeftWithoutItsRowIsRegisteredAsTheOpeningWouldHave)
{
    // A file is registered only when its year follows one the company has, so 2024 needs its row
    // first.
    comum().insert("FirmasControl", {{"FNumero", 1}, {"FAno", 2024}, {"FMes", 3}});
    // Leaves what an opening stopped between its two steps would leave: the file made, the row not
    // written.
    const auto semRegisto = [&](const QString &de, const QString &para) {
        ConstruirFicheiroNovoAno(de, para, nullptr, nullptr);
    };
    struct Caso {
        const char *nome;
        std::function<void()> preparar;
        QList<int> registados;
    };
    const Caso casos[] = {
        {"a file without its row", [&] { semRegisto(k2024, k2025); }, {2025}},
        {"a file with the row of a deleted year",
         [&] {
             semRegisto(k2024, k2025);
             comum().insert("FirmasControl",
                            {{"FNumero", 1}, {"FAno", 2025}, {"FMes", 7}, {"FApagada", true}, {"FBL03", true}});
         },
         {2025}},
        {"two years in a row",
         [&] {
             semRegisto(k2024, k2025);
             // Built from a year that has no row itself. 2026 can be registered only after 2025
             // is, and a single call must manage both, in that order.
             semRegisto(k2025, k2026);
         },
         {2025, 2026}},
        {"not a company-year file",
         [&] {
             QFile f(pasta.filePath(k2025));
             // A failed ASSERT returns from this lambda only, not from the test, and needs a
             // function that returns void.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("nada");
         },
         {}},
        {"a year that follows none of the company's", [&] { semRegisto(k2024, k2026); }, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        for (const QString &f : {k2025, k2026})
            RemoverFicheiroFeito(pasta.filePath(f));
        // Each case starts with 2024 alone; a file or row left by the case before would change
        // what gets registered.
        comum().exec("DELETE FROM FirmasControl WHERE FAno > 2024");
        c.preparar();
        QList<AnoRegistado> esperados;
        for (int ano : c.registados)
            esperados.append({1, ano});
        EXPECT_EQ(RegistarAnosSemRegisto(comum()), esperados);
        for (int ano : c.registados) {
            EXPECT_TRUE(AnoAbertoExiste(comum(), 1, ano)) << ano;
            EXPECT_EQ(linhaDoAno(comum(), ano).value("FMes").toInt(), 0);
        }
        EXPECT_EQ(AnoAbertoExiste(comum(), 1, 2025), c.registados.contains(2025));
        // A second call finds nothing to do: the years just registered are not reported again and
        // the refused files stay refused.
        EXPECT_TRUE(RegistarAnosSemRegisto(comum()).isEmpty());
    }

    // The company list registers such a year when it is read, and opening
    // the year again registers the file it finds instead of refusing it.
    for (const QString &f : {k2025, k2026})
        RemoverFicheiroFeito(pasta.filePath(f));
    // The last case left a 2026 file, which would follow 2025 once that year is registered.
    comum().exec("DELETE FROM FirmasControl WHERE FAno > 2024");
    semRegisto(k2024, k2025);
    // Closed first so that OpenComunTables has to open the common database again and read the
    // company list.
    modulo->DatabaseComum.Disconnect();
    ASSERT_TRUE(OpenComunTables(1));
    EXPECT_TRUE(AnoAbertoExiste(comum(), 1, 2025));
    EXPECT_TRUE(respostas->messages.empty());

    comum().exec("DELETE FROM FirmasControl WHERE FAno = 2025");
    const QByteArray feito = ler(pasta.filePath(k2025));
    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
    EXPECT_TRUE(AnoAbertoExiste(comum(), 1, 2025));
    // The same bytes as before: the file found was registered, not built a second time.
    EXPECT_EQ(ler(pasta.filePath(k2025)), feito);
    EXPECT_THROW(AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr), std::runtime_error);
}

TEST_F(YearEndNewYearTest, LinksUnderTheNamesOfAStoppedOpeningAreRemovedAsLinksNeverFollowed)
{
    // The user's own files, which links planted in the shared data folder
    // point to.
    QTemporaryDir proprio;
    for (const QString &f : {QStringLiteral("contas.abs"), QStringLiteral("notas.txt")}) {
        QFile ficheiro(proprio.filePath(f));
        ASSERT_TRUE(ficheiro.open(QIODevice::WriteOnly));
        ficheiro.write("do utilizador");
    }
    // The form of name an opening works under: the final name, some characters and ".novo". SQLite
    // puts the journal of a database beside it under the same name with "-journal".
    const QString novo = pasta.filePath(k2025) + QStringLiteral(".Ab12Cd.novo");
    ASSERT_TRUE(QFile::link(proprio.filePath(QStringLiteral("contas.abs")), novo));
    ASSERT_TRUE(QFile::link(proprio.filePath(QStringLiteral("notas.txt")), novo + QStringLiteral("-journal")));

    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);

    EXPECT_TRUE(AnoAbertoExiste(comum(), 1, 2025));
    const QDir dele(proprio.path());
    // Hidden entries are listed too, so a file created next to the user's own would show as well
    // as one removed.
    EXPECT_EQ(dele.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("contas.abs"), QStringLiteral("notas.txt")}));
    for (const QString &f : dele.entryList(QDir::Files))
        EXPECT_EQ(ler(dele.filePath(f)), QByteArray("do utilizador"));
    // isSymLink() looks at the link itself, whereas exists() would follow it.
    EXPECT_FALSE(QFileInfo(novo).isSymLink());
    EXPECT_FALSE(QFileInfo(novo + QStringLiteral("-journal")).isSymLink());
}

TEST_F(YearEndNewYearTest, TheNewYearFileGetsThePermissionsTheUmaskGivesANewFile)
{
    // The 2024 file is made 0600, so a new file that took over its mode would fail in each round.
    // The masks ask for 0644, 0664 and 0640.
    QFile::setPermissions(pasta.filePath(k2024), QFile::ReadOwner | QFile::WriteOwner);
    for (const mode_t mascara : {mode_t(022), mode_t(002), mode_t(027)}) {
        SCOPED_TRACE(mascara);
        RemoverFicheiroFeito(pasta.filePath(k2025));
        // With the file and the row of the previous round still there, the opening would be
        // refused.
        comum().exec("DELETE FROM FirmasControl WHERE FAno = 2025");
        {
            // The umask belongs to the whole process, so the change is confined to this block.
            const ScopedUmask escolhida(mascara);
            AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
        }
        EXPECT_EQ(permissoes(pasta.filePath(k2025)), 0666 & ~mascara);
    }
}

TEST_F(YearEndNewYearTest, AWriteLeftHalfDoneInTheCurrentYearIsUndoneBeforeItIsCopied)
{
    // Read while the company is still connected; its count is compared with the new year's below.
    const QStringList contas = contasDeMovimento("2");
    modulo->DatabaseFirma.Disconnect();
    const QString actual = pasta.filePath(k2024);
    InterruptedWrite(actual, "UPDATE PLA_GER SET PlaDes = 'interrompida'");
    // Without the half-done write really in the file, the rest of the test would prove nothing.
    ASSERT_TRUE(ler(actual).contains("interrompida"));
    {
        // Read-only, the file cannot be read at all.
        db::Database soLeitura;
        // SQLite must roll the leftover journal back before it reads, and a read-only connection
        // cannot write to do so.
        EXPECT_THROW(soLeitura.open(actual, db::OpenMode::ReadOnly), db::Error);
    }
    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
    EXPECT_FALSE(QFileInfo::exists(actual + "-journal"));
    db::Database novo;
    novo.open(pasta.filePath(k2025), db::OpenMode::ReadOnly);
    EXPECT_EQ(contar(novo, "SELECT COUNT(*) FROM PLA_GER WHERE PlaDes = 'interrompida'"), 0);
    EXPECT_EQ(contar(novo, "SELECT COUNT(*) FROM PLA_GER WHERE PlaTip = 'M' AND PlaCon LIKE '2%'"), contas.size());
    modulo->DatabaseFirma.Connect();
    EXPECT_EQ(contar(firma(), "SELECT COUNT(*) FROM PLA_GER WHERE PlaDes = 'interrompida'"), 0);
}

TEST_F(YearEndNewYearTest, DialogOpensTheNewYearAndWorksInItFromPeriodZero)
{
    TFormFimDeAnoNovo dialogo;
    EXPECT_TRUE(OpcaoRegistada("TFormFimDeAnoNovo"));
    dialogo.FormShow();
    EXPECT_EQ(dialogo.FicheiroNovo, k2025);
    EXPECT_EQ(dialogo.NxGroupHeader1->text(), QStringLiteral("Abertura do novo ano 2025"));
    EXPECT_EQ(dialogo.RzLabel1->text(), QStringLiteral("Confirma a abertura do novo ano 2025 ?"));
    EXPECT_FALSE(dialogo.CheckBox1->isEnabled());
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());
    dialogo.CheckBoxConfirmar->setChecked(true);
    EXPECT_TRUE(dialogo.btnGravar->isEnabled());
    dialogo.CheckBoxConfirmar->setChecked(false);
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());
    dialogo.CheckBoxConfirmar->setChecked(true);

    // The run is over when click() returns, so its results are checked straight away.
    dialogo.btnGravar->click();
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(k2025)));
    EXPECT_TRUE(dialogo.CheckBox1->isChecked());
    EXPECT_TRUE(dialogo.CheckBox2->isChecked());
    EXPECT_EQ(form->AnoActual, 2025);
    EXPECT_EQ(form->MesActual, 0);
    EXPECT_EQ(modulo->DatabaseFirma.DatabaseFileName(), k2025);
    EXPECT_TRUE(modulo->DatabaseFirma.Connected());
    EXPECT_TRUE(modulo->DatabaseComum.Connected());
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    // One opening per showing: the button stays off until FormShow is called again.
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());

    // Shown again for 2025, a failure: the message, the year unchanged.
    dialogo.FormShow();
    dialogo.CheckBoxConfirmar->setChecked(true);
    QFile bloqueio(pasta.filePath("UserDB/001/SNC_Firma001_2026.abs"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // The empty file holds the name of the next year and is no company-year to register, so the
    // opening is refused.
    dialogo.btnGravar->click();
    EXPECT_TRUE(respostas->lastMessage().startsWith("Não foi possível concluir a abertura do novo ano."));
    EXPECT_EQ(form->AnoActual, 2025);
    EXPECT_FALSE(dialogo.ACorrer());
}

} // namespace
