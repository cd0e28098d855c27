#include "companies_fixture.h"
#include "core/companies/abertura_firma.h"
#include "core/companies/periodos_firma.h"
#include "core/database/program_paths.h"
#include "core/id/tid.h"
#include "platform/text/ini_file.h"

#include "support/other_program.h"
#include "support/scope_exit.h"
#include "support/scoped_global.h"

#include <QDir>

namespace
{

class CompanyOpening : public CompaniesTest
{
protected:
    void SetUp() override
    {
        CompaniesTest::SetUp();
        ASSERT_EQ(criar(1, 2024).estado, ResultadoFirmaNova::Estado::Gravada);
        ASSERT_EQ(criar(1, 2023).estado, ResultadoFirmaNova::Estado::Gravada);
        RegistarOuvintePeriodo(QStringLiteral("teste"), [this](const PreparacaoPeriodo &p) { avisos << p; });
    }
    void TearDown() override
    {
        RegistarOuvintePeriodo(QStringLiteral("teste"), {});
        CompaniesTest::TearDown();
    }
    QList<PreparacaoPeriodo> avisos;
};

TEST_F(CompanyOpening, APresentFileOpensAndSetsTheContextAndTheStoredChoice)
{
    escolher(1, 2023);
    ContextoFirma c;
    ASSERT_EQ(AbrirFirmaAno(3, 0, c), 1);
    EXPECT_EQ(c.FirmaActual, 1);
    EXPECT_EQ(c.AnoActual, 2023);
    EXPECT_EQ(c.MesActual, 3);
    // A tax number is a code: as typed, never with thousands dots.
    EXPECT_EQ(c.ContribuinteFirma, QStringLiteral("123456789"));
    EXPECT_EQ(module->DatabaseFirma.DatabaseFileName(), FicheiroFirmaAno(1, 2023));
    EXPECT_TRUE(module->DatabaseFirma.Connected());
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT FirMesCorr * 10000 + FirAnoCorr FROM Firmas WHERE FirNumero = 1")),
              3 * 10000 + 2023);
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT FMes FROM FirmasControl WHERE FNumero = 1 AND FAno = 2023")), 3);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.at(0).ficheiroAberto);
    EXPECT_EQ(avisos.at(0).dataLancamento, QStringLiteral("/03/2023"));
}

TEST_F(CompanyOpening, AFileThatCannotBeOpenedLeavesThePreviousContextAndConnection)
{
    escolher(1, 2024);
    ContextoFirma c;
    ASSERT_EQ(AbrirFirmaAno(5, 0, c), 1);
    const ContextoFirma antes = c;
    avisos.clear();

    OtherProgram outro;
    ASSERT_EQ(outro.start(path(FicheiroFirmaAno(1, 2023)), QStringLiteral("exclusive")), QStringLiteral("open"));
    escolher(1, 2023);
    EXPECT_EQ(AbrirFirmaAno(2, 0, c), 0);
    EXPECT_EQ(c, antes);
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(scripted->lastMessage(), QString::fromUtf8(kTextoAcessoExclusivo));
    EXPECT_EQ(module->DatabaseFirma.DatabaseFileName(), FicheiroFirmaAno(1, 2024));
    EXPECT_TRUE(module->DatabaseFirma.Connected());
    // Nothing of the refused choice was stored.
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT FMes FROM FirmasControl WHERE FNumero = 1 AND FAno = 2023")), 0);
}

TEST_F(CompanyOpening, MissingFileDecisionTable)
{
    const std::unique_ptr<TID> id =
        TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
    struct Caso {
        const char *nome;
        bool supervisor;
        bool apagado;
        ui::ModalResult resposta;
        int anosDepois;
        int firmasDepois;
    };
    const Caso casos[] = {
        {"deleted year: warning only", true, true, ui::ModalResult::Ok, 2, 1},
        {"answer No keeps the rows", true, false, ui::ModalResult::No, 2, 1},
        {"not a supervisor: told whom to ask, nothing removed", false, false, ui::ModalResult::Yes, 2, 1},
        {"answer Yes with another year removes the year only", true, false, ui::ModalResult::Yes, 1, 1},
        {"answer Yes on the only year removes the company too", true, false, ui::ModalResult::Yes, 0, 0},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        id->Supervisor = caso.supervisor;
        const int ano = caso.anosDepois == 0 ? 2023 : 2024;
        if (existe(FicheiroFirmaAno(1, ano)))
            db::deleteDatabaseFile(path(FicheiroFirmaAno(1, ano)));
        comum().exec(QStringLiteral("UPDATE FirmasControl SET FApagada = :a WHERE FNumero = 1 AND FAno = :y"),
                     {{"a", caso.apagado}, {"y", ano}});
        module->tbFirCtr.refresh();
        escolher(1, ano);
        scripted->clear();
        scripted->answers.assign({caso.resposta});
        ContextoFirma c;
        EXPECT_EQ(AbrirFirmaAno(1, 0, c), 0);
        EXPECT_EQ(c.FirmaActual, -1);
        ASSERT_EQ(scripted->messages.size(), 1u);
        const ui::MessageRequest &m = scripted->messages.front();
        const QString caminho = QDir::toNativeSeparators(QFileInfo(path(FicheiroFirmaAno(1, ano))).absoluteFilePath());
        if (caso.apagado) {
            EXPECT_EQ(m.text, TextoAnoApagado());
        } else if (!caso.supervisor) {
            EXPECT_EQ(m.text, TextoFicheiroEmFaltaSemDireitos(caminho).join(QStringLiteral("\r\n\r\n")));
            EXPECT_TRUE(m.text.contains(QStringLiteral("Supervisor do sistema")));
            EXPECT_EQ(m.buttons, ui::Buttons(ui::Button::Ok));
        } else {
            EXPECT_EQ(m.text, TextoFicheiroEmFalta(caminho));
            EXPECT_EQ(m.defaultButton, ui::Button::No);
        }
        EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 1")),
                  caso.anosDepois);
        EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 1")),
                  caso.firmasDepois);
        comum().exec(QStringLiteral("UPDATE FirmasControl SET FApagada = 0 WHERE FNumero = 1"));
        module->tbFirCtr.refresh();
    }
}

TEST_F(CompanyOpening, AYearAndItsCompanyLeaveTheListTogetherOrNotAtAll)
{
    const std::unique_ptr<TID> id =
        TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
    id->Supervisor = true;
    // The company row cannot be deleted: the year removed before it comes back.
    comum().exec(QStringLiteral("DELETE FROM FirmasControl WHERE FNumero = 1 AND FAno = 2024"));
    db::deleteDatabaseFile(path(FicheiroFirmaAno(1, 2023)));
    comum().exec(QStringLiteral(
        "CREATE TEMP TRIGGER recusa BEFORE DELETE ON Firmas BEGIN SELECT RAISE(ABORT, 'recusada'); END"));
    module->tbFirCtr.refresh();
    escolher(1, 2023);
    scripted->clear();
    scripted->answers.push_back(ui::ModalResult::Yes);
    ContextoFirma c;
    EXPECT_EQ(AbrirFirmaAno(1, 0, c), 0);
    comum().exec(QStringLiteral("DROP TRIGGER temp.recusa"));
    ASSERT_EQ(scripted->messages.size(), 2u);
    EXPECT_EQ(scripted->messages.back().type, ui::MessageType::Error);
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = 1")), 1);
    EXPECT_EQ(contar(comum(), QStringLiteral("SELECT COUNT(*) FROM Firmas WHERE FirNumero = 1")), 1);
    EXPECT_EQ(module->tbFirCtr.recordCount(), 1);
}

TEST_F(CompanyOpening, AYearKeptByTheOldProgramIsOfferedWhateverTheCaseOfItsFileNames)
{
    // The old program's tables are read in any letter case; the offer must
    // find them the same way.
    IniFile definicoes(path(QStringLiteral("definicoes.ini")));
    const ScopedGlobal<IniFile *> configuracao(FicheiroConfiguracao, &definicoes);
    const QString seccao = QString::fromUtf8(kSeccaoPastaUserV7);
    const QString chave = QString::fromUtf8(kChavePastaUserV7);
    const QString user = path(QStringLiteral("Poc7/User"));
    FicheiroConfiguracao->writeString(seccao, chave, user);
    db::deleteDatabaseFile(path(FicheiroFirmaAno(1, 2023)));
    const QString pastaAno = PastaAnoAntigo(user, 1, 2023);
    for (const char *nome : {"POC_PLA.DBF", "poc_pla.dbf", "Poc_Pla.Dbf"}) {
        SCOPED_TRACE(nome);
        QDir(pastaAno).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pastaAno));
        QFile tabela(QDir(pastaAno).filePath(QLatin1String(nome)));
        ASSERT_TRUE(tabela.open(QIODevice::WriteOnly));
        tabela.close();
        QString oferecida;
        RegistarImportacaoAnoAntigo([&](const QString &pasta, const QString &) {
            oferecida = pasta;
            return false;
        });
        const ScopeExit retirar([] { RegistarImportacaoAnoAntigo({}); });
        escolher(1, 2023);
        ContextoFirma c;
        EXPECT_EQ(AbrirFirmaAno(1, 0, c), 0);
        EXPECT_EQ(oferecida, pastaAno);
    }
}

TEST_F(CompanyOpening, LocksOfTheYearAndOfThePeriodReachTheEntryScreen)
{
    escolher(1, 2024);
    ContextoFirma c;
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FBL03 = 1 WHERE FNumero = 1 AND FAno = 2024"));
    module->tbFirCtr.refresh();
    escolher(1, 2024);
    ASSERT_EQ(AbrirFirmaAno(3, 0, c), 1);
    ASSERT_EQ(AbrirFirmaAno(4, 1, c), 1);
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FBLANO = 1 WHERE FNumero = 1 AND FAno = 2024"));
    module->tbFirCtr.refresh();
    escolher(1, 2024);
    ASSERT_EQ(AbrirFirmaAno(4, 1, c), 1);
    ASSERT_EQ(avisos.size(), 3);
    EXPECT_TRUE(avisos.at(0).bloqueado);
    EXPECT_FALSE(avisos.at(1).bloqueado);
    EXPECT_FALSE(avisos.at(1).ficheiroAberto);
    EXPECT_TRUE(avisos.at(2).bloqueado);
}

TEST(CompanyPeriods, LockEvaluation)
{
    BloqueiosAno soMarco;
    soMarco.periodos[3] = true;
    BloqueiosAno ano;
    ano.ano = true;
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(PeriodoBloqueado(soMarco, p), p == 3) << p;
        EXPECT_TRUE(PeriodoBloqueado(ano, p)) << p;
    }
}

TEST(CompanyPeriods, DaysAndOldFolder)
{
    const std::pair<int, std::pair<int, int>> dias[] = {{0, {31, 31}}, {2, {28, 29}}, {4, {30, 30}}, {13, {31, 31}}};
    for (const auto &[p, d] : dias) {
        EXPECT_EQ(DiasPeriodosNaoBissexto(p), d.first) << p;
        EXPECT_EQ(DiasPeriodos(p), d.second) << p;
    }
    EXPECT_EQ(PastaAnoAntigo(QStringLiteral("C:\\Pelko\\\\User"), 7, 2009), QStringLiteral("C:/Pelko/User/007/2009/"));
    EXPECT_EQ(PastaAnoAntigo(QStringLiteral("\\\\srv\\User\\"), 7, 2009), QStringLiteral("//srv/User/007/2009/"));
}

TEST_F(CompanyOpening, JournalStandsOnTheLastLineOfThePeriodOrAnEarlierOne)
{
    edit(path(FicheiroFirmaAno(1, 2024)), [](db::Database &d) {
        for (int mes = 2; mes <= 5; ++mes)
            for (int n = 1; n <= 2; ++n)
                d.exec(QStringLiteral("INSERT INTO PLA_MOV (MovMes, MovNint, MovCon) VALUES (:m, :n, 'x')"),
                       {{"m", mes}, {"n", n}});
    });
    escolher(1, 2024);
    ContextoFirma c;
    ASSERT_EQ(AbrirFirmaAno(0, 0, c), 1);
    db::Cursor &diario = module->tbPlaMov;
    const std::tuple<int, int, int> casos[] = {{3, 3, 2}, {12, 5, 2}, {2, 2, 2}, {0, 2, 1}};
    for (const auto &[periodo, mes, nint] : casos) {
        PosicionarDiario(diario, periodo);
        EXPECT_EQ(diario.asInteger(QStringLiteral("MovMes")), mes) << periodo;
        EXPECT_EQ(diario.asInteger(QStringLiteral("MovNint")), nint) << periodo;
    }
}

} // namespace
