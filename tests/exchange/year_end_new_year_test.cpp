#include "year_end_fixture.h"

#include "core/charts/chart_rows.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "exchange/year_end/form_fim_de_ano_novo.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <stdexcept>

namespace
{

using YearEndNewYearTest = YearEndTest;

const QString k2025 = QStringLiteral("UserDB/001/SNC_Firma001_2025.abs");

qint64 contar(db::Database &db, const QString &sql)
{
    return db.scalar(sql).toLongLong();
}

QVariantMap linhaDoAno(db::Database &comum, int ano)
{
    const QList<QVariantMap> r =
        comum.query(QStringLiteral("SELECT * FROM FirmasControl WHERE FNumero = 1 AND FAno = :a"), {{"a", ano}});
    return r.size() == 1 ? r[0] : QVariantMap{{"linhas", int(r.size())}};
}

// Every file of the company's folder, to see that a failure leaves none.
QStringList ficheirosDaFirma(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta + QStringLiteral("/UserDB/001"), QDir::Files);
    while (it.hasNext())
        r << QFileInfo(it.next()).fileName();
    r.sort();
    return r;
}

TEST_F(YearEndNewYearTest, NewYearHoldsTheChartsWithoutBalancesNorJournal)
{
    anoAleatorio(3, 40);
    firma().exec("UPDATE PLA_ANA SET ANADEB3 = 10000 WHERE rowid IN (SELECT rowid FROM PLA_ANA LIMIT 1)");
    const QByteArray antes = ler(firma().fileName());
    ui::RecordedProgress copia, planos;
    bool copiaFeita = false;
    AbrirNovoAno(comum(), 1, 2024, &copia, &planos, [&] { copiaFeita = true; });
    EXPECT_TRUE(copiaFeita);
    EXPECT_GT(copia.maximum, 0);
    EXPECT_EQ(copia.position, copia.maximum);
    EXPECT_EQ(planos.position, planos.maximum);
    EXPECT_EQ(ler(firma().fileName()), antes);
    EXPECT_EQ(ficheirosDaFirma(pasta.path()).filter(".novo").size(), 0);

    db::Database novo;
    novo.open(pasta.filePath(k2025), db::OpenMode::ReadOnly);
    EXPECT_EQ(contar(novo, "SELECT COUNT(*) FROM PLA_MOV"), 0);
    for (Chart c : AllCharts) {
        const ChartInfo &i = chartInfo(c);
        const QString tabela = QLatin1String(i.table);
        EXPECT_EQ(contar(novo, "SELECT COUNT(*) FROM " + tabela), contar(firma(), "SELECT COUNT(*) FROM " + tabela));
        EXPECT_EQ(contar(novo, "SELECT COUNT(*) FROM " + tabela + " WHERE " +
                                   balanceColumnList(c, "COALESCE(%1, 0) <> 0", " OR ")),
                  0)
            << i.table;
    }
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
        comum().insert("FirmasControl", {{"FNumero", 1}, {"FAno", 2024}, {"FMes", 5}, {"FBL05", true}});
        if (c.existe)
            comum().insert("FirmasControl",
                           {{"FNumero", 1}, {"FAno", 2025}, {"FMes", 7}, {"FApagada", true}, {"FBL03", true}});
        RegistarAnoNovo(comum(), 1, 2025);
        const QVariantMap linha = linhaDoAno(comum(), 2025);
        EXPECT_EQ(linha.value("FMes").toInt(), 0) << c.existe;
        EXPECT_FALSE(linha.value("FApagada").toBool()) << c.existe;
        EXPECT_EQ(linha.value("FBL03").toBool(), c.existe);
        EXPECT_FALSE(linha.value("FBL05").toBool()) << c.existe;
    }
}

TEST_F(YearEndNewYearTest, AFailureAtAnyStepLeavesNoNextYear)
{
    anoAleatorio(4, 20);
    const QStringList ficheiros = ficheirosDaFirma(pasta.path());
    // After the copy.
    EXPECT_THROW(AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr, [] { throw std::runtime_error("falha"); }),
                 std::runtime_error);
    EXPECT_EQ(ficheirosDaFirma(pasta.path()), ficheiros);
    // While the year row is written.
    comum().exec("CREATE TEMP TRIGGER falha BEFORE INSERT ON main.FirmasControl "
                 "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
    EXPECT_THROW(AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr), db::Error);
    comum().exec("DROP TRIGGER falha");
    EXPECT_EQ(ficheirosDaFirma(pasta.path()), ficheiros);
    EXPECT_EQ(linhaDoAno(comum(), 2025).value("linhas").toInt(), 0);
    // A next year that is there already is never replaced.
    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
    const QByteArray feito = ler(pasta.filePath(k2025));
    EXPECT_THROW(AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr), std::runtime_error);
    EXPECT_EQ(ler(pasta.filePath(k2025)), feito);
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
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());

    // Shown again for 2025, a failure: the message, the year unchanged.
    dialogo.FormShow();
    dialogo.CheckBoxConfirmar->setChecked(true);
    QFile bloqueio(pasta.filePath("UserDB/001/SNC_Firma001_2026.abs"));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    dialogo.btnGravar->click();
    EXPECT_TRUE(respostas->lastMessage().startsWith("Não foi possível concluir a abertura do novo ano."));
    EXPECT_EQ(form->AnoActual, 2025);
    EXPECT_FALSE(dialogo.ACorrer());
}

} // namespace
