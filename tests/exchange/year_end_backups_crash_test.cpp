// The new year, the carry-over, the backup and the restore killed at
// moments spread over their run, as a crash or a switched-off machine
// would end them: the company list and the files are left wholly before
// or wholly after, the next reading of the list offers a year whose file
// is complete, and the next run removes what the killed one left.
#include "year_end_fixture.h"

#include "core/charts/chart_rows.h"
#include "core/companies/anos_sem_registo.h"
#include "core/companies/criacao_firma.h"
#include "core/database/ficheiro_valido.h"
#include "exchange/backups/copias_seguranca.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "exchange/year_end/saldos_ano_seguinte.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/zip/archive.h"
#include "support/killed_child.h"

#include <QDirIterator>
#include <QRandomGenerator>

namespace
{

const QString k2024 = QStringLiteral("UserDB/001/SNC_Firma001_2024.abs");
const QString k2025 = QStringLiteral("UserDB/001/SNC_Firma001_2025.abs");

// Every file and folder below `pasta` whose name says it is left over by
// a run: work folders, staging and temporary files.
QStringList restos(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString nome = QFileInfo(it.next()).fileName();
        if (nome.startsWith(QLatin1String(".copia-")) || nome.contains(QLatin1String(".reposicao")) ||
            nome.contains(QLatin1String(".novo")) || nome.contains(QLatin1String(".tmp")))
            r << it.filePath();
    }
    return r;
}

// Every balance column of the three charts of a file, and the same after
// the charts are rebuilt from its journal (rolled back).
QStringList saldos(db::Database &d)
{
    QStringList out;
    for (Chart chart : AllCharts) {
        const ChartInfo &c = chartInfo(chart);
        db::Statement q(
            d, QStringLiteral("SELECT %1 || ':' || %2 FROM %3 ORDER BY %1")
                   .arg(QLatin1String(c.codeField),
                        balanceColumnList(chart, QStringLiteral("COALESCE(%1, 0)"), QStringLiteral(" || ',' || ")),
                        QLatin1String(c.table)));
        while (q.step())
            out << q.asString(0);
    }
    return out;
}

QStringList saldosDoDiario(db::Database &d)
{
    db::Transaction t(d);
    EXPECT_TRUE(RebuildBalances(d, DefaultRollUpLimit, {}));
    const QStringList out = saldos(d);
    t.rollback();
    return out;
}

qint64 linhas(const QString &ficheiro)
{
    db::Database d;
    d.open(ficheiro, db::OpenMode::ReadOnly);
    return d.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong();
}

class CrashTest : public YearEndTest
{
protected:
    void SetUp() override
    {
        YearEndTest::SetUp();
        comum().insert(QStringLiteral("FirmasControl"),
                       {{QStringLiteral("FNumero"), 1}, {QStringLiteral("FAno"), 2024}, {QStringLiteral("FMes"), 3}});
    }

    QString caminho(const QString &relativo) const { return pasta.filePath(relativo); }

    // The work runs in children with connections of their own.
    void fecharLigacoes()
    {
        motor.reset();
        modulo->DatabaseFirma.Disconnect();
        modulo->DatabaseComum.Disconnect();
    }

    // Runs `trabalho` once to its end, then `vezes` more times killed at
    // moments spread over (and a little past) its whole run; `repor` goes
    // before each run, `verificar` after it. Returns how many were killed.
    int matar(const std::function<void()> &trabalho, int vezes, const std::function<void()> &repor,
              const std::function<void(KilledChild::End)> &verificar)
    {
        KilledChild filho(trabalho);
        repor();
        const qint64 inteira = filho.timeWhole();
        verificar(KilledChild::End::Finished);
        int mortos = 0;
        for (int vez = 0; vez < vezes; ++vez) {
            SCOPED_TRACE(vez);
            repor();
            const double ponto = (vez + QRandomGenerator::global()->generateDouble()) / vezes;
            const KilledChild::End fim = filho.run(qint64(ponto * 1.1 * double(inteira)));
            EXPECT_NE(fim, KilledChild::End::Failed);
            mortos += fim == KilledChild::End::Killed;
            verificar(fim);
        }
        return mortos;
    }
};

TEST_F(CrashTest, AKilledNewYearLeavesNoYearOrACompleteOneThatTheListOffers)
{
    anoAleatorio(11, 60);
    fecharLigacoes();
    const QString ficheiroComum = caminho(QLatin1String(kFicheiroComum));
    const int mortos = matar(
        [&] {
            db::Database c;
            c.open(ficheiroComum);
            AbrirNovoAno(c, 1, 2024, nullptr, nullptr);
        },
        16,
        [&] {
            // The year goes; what a killed run left under other names stays
            // for the next run to clear.
            if (QFileInfo::exists(caminho(k2025)))
                db::deleteDatabaseFile(caminho(k2025));
            db::Database c;
            c.open(ficheiroComum);
            c.exec(QStringLiteral("DELETE FROM FirmasControl WHERE FAno = 2025"));
        },
        [&](KilledChild::End fim) {
            db::Database c;
            c.open(ficheiroComum);
            const bool tinhaLinha = AnoAbertoExiste(c, 1, 2025);
            // What the company list does when it is next read.
            const QList<AnoRegistado> registados = RegistarAnosSemRegisto(c);
            const bool existe = QFileInfo::exists(caminho(k2025));
            ASSERT_EQ(AnoAbertoExiste(c, 1, 2025), existe);
            EXPECT_EQ(registados.size(), existe && !tinhaLinha ? 1 : 0);
            if (fim == KilledChild::End::Finished) {
                EXPECT_TRUE(tinhaLinha);
            }
            if (!existe)
                return;
            EXPECT_EQ(MotivoDeRecusaDoFicheiro(caminho(k2025), TipoFicheiroDados::Firma), QString());
            db::Database novo;
            novo.open(caminho(k2025), db::OpenMode::ReadOnly);
            EXPECT_EQ(novo.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 0);
            for (Chart chart : AllCharts)
                EXPECT_EQ(novo.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                          .arg(QLatin1String(chartInfo(chart).table),
                                               balanceColumnList(chart, QStringLiteral("COALESCE(%1, 0) <> 0"),
                                                                 QStringLiteral(" OR "))))
                              .toInt(),
                          0);
        });
    // How many kills land inside the run depends on the machine's load;
    // what each one left is checked above.
    EXPECT_GT(mortos, 0);

    // A run after the kills clears what they left (the last one may have
    // been killed before the year's file took its name).
    if (QFileInfo::exists(caminho(k2025)))
        db::deleteDatabaseFile(caminho(k2025));
    {
        db::Database c;
        c.open(ficheiroComum);
        c.exec(QStringLiteral("DELETE FROM FirmasControl WHERE FAno = 2025"));
        AbrirNovoAno(c, 1, 2024, nullptr, nullptr);
    }
    EXPECT_EQ(restos(caminho(QStringLiteral("UserDB"))), QStringList());
}

TEST_F(CrashTest, AKilledCarryOverLeavesTheNextYearWithAllItsOpeningLinesOrNone)
{
    anoAleatorio(12, 150);
    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
    fecharLigacoes();
    const QByteArray semAberturas = ler(caminho(k2025));
    PedidoSaldos pedido;
    pedido.dataLancamento = QDate(2025, 1, 2);
    qint64 todas = -1;
    const int mortos = matar(
        [&] {
            db::Database actual, seguinte;
            actual.open(caminho(k2024));
            seguinte.open(caminho(k2025));
            TransferirSaldosAnoSeguinte(actual, seguinte, pedido, DefaultRollUpLimit, nullptr);
        },
        12,
        [&] {
            QFile f(caminho(k2025));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(semAberturas);
        },
        [&](KilledChild::End fim) {
            db::Database seguinte;
            seguinte.open(caminho(k2025));
            const qint64 n = seguinte.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong();
            if (todas < 0)
                todas = n;
            EXPECT_GT(todas, 50);
            EXPECT_TRUE(n == 0 || n == todas) << n;
            if (fim == KilledChild::End::Finished) {
                EXPECT_EQ(n, todas);
            }
            EXPECT_EQ(saldos(seguinte), saldosDoDiario(seguinte));
        });
    EXPECT_GT(mortos, 0);
}

class BackupCrashTest : public CrashTest
{
protected:
    CaminhosCopia caminhos() const
    {
        return CaminhosDaCopia(pasta.path(), FicheirosCopia::FirmaAno, 1, 2024, QDate(2024, 3, 31));
    }

    // The journal lines of the file an archive holds; -1 when it cannot be
    // read as a company-year file.
    qint64 linhasDoArquivo(const QString &arquivo)
    {
        zipfile::Reader leitor(arquivo);
        const QString extraido = pasta.filePath(QStringLiteral("extraido.abs"));
        if (!leitor.extract(0, extraido, kTamanhoMaximoReposicao) ||
            !MotivoDeRecusaDoFicheiro(extraido, TipoFicheiroDados::Firma).isEmpty())
            return -1;
        const qint64 n = linhas(extraido);
        db::deleteDatabaseFile(extraido);
        return n;
    }
};

TEST_F(BackupCrashTest, AKilledBackupLeavesTheOldArchiveOrTheNewOneAndTheNextClearsItsWorkFolder)
{
    anoAleatorio(13, 200);
    const CaminhosCopia c = caminhos();
    ASSERT_TRUE(FazerCopia(c).feita);
    const qint64 antes = linhasDoArquivo(c.ficheiroCopia());
    anoAleatorio(14, 100);
    fecharLigacoes();
    const qint64 depois = linhas(c.ficheiroDados);
    ASSERT_NE(antes, depois);
    const int mortos = matar([&] { FazerCopia(c); }, 16, [] {},
                             [&](KilledChild::End fim) {
                                 const qint64 arquivo = linhasDoArquivo(c.ficheiroCopia());
                                 const qint64 antigo = linhasDoArquivo(c.ficheiroAntigo());
                                 EXPECT_TRUE(arquivo == antes || arquivo == depois) << arquivo;
                                 EXPECT_TRUE(antigo == antes || antigo == depois) << antigo;
                                 if (fim == KilledChild::End::Finished) {
                                     EXPECT_EQ(antigo, depois);
                                 }
                             });
    EXPECT_GT(mortos, 0);
    ASSERT_TRUE(FazerCopia(c).feita);
    EXPECT_EQ(restos(pasta.path()), QStringList());
}

TEST_F(BackupCrashTest, AKilledRestoreLeavesTheOldFileOrTheRestoredOneAndTheNextClearsItsStaging)
{
    anoAleatorio(15, 200);
    const CaminhosCopia c = caminhos();
    ASSERT_TRUE(FazerCopia(c).feita);
    anoAleatorio(16, 100);
    fecharLigacoes();
    const qint64 copiado = linhasDoArquivo(c.ficheiroCopia());
    const QByteArray actual = ler(c.ficheiroDados);
    const qint64 vivo = linhas(c.ficheiroDados);
    const QDateTime agora(QDate(2024, 4, 1), QTime(10, 0));
    const int mortos =
        matar([&] { ReporCopia(c.ficheiroCopia(), c, FicheirosCopia::FirmaAno, agora); }, 16,
              [&] {
                  // The live file as it was before any restore.
                  QFile f(c.ficheiroDados);
                  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                  f.write(actual);
              },
              [&](KilledChild::End fim) {
                  EXPECT_EQ(MotivoDeRecusaDoFicheiro(c.ficheiroDados, TipoFicheiroDados::Firma), QString());
                  const qint64 n = linhas(c.ficheiroDados);
                  EXPECT_TRUE(n == vivo || n == copiado) << n;
                  if (fim == KilledChild::End::Finished) {
                      EXPECT_EQ(n, copiado);
                  }
              });
    EXPECT_GT(mortos, 0);
    ASSERT_TRUE(ReporCopia(c.ficheiroCopia(), c, FicheirosCopia::FirmaAno, agora));
    EXPECT_EQ(restos(pasta.path()), QStringList());
}

} // namespace
