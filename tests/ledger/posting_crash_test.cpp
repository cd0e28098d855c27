#include "journal_fixture.h"

#include "support/other_program.h"

#include <QRandomGenerator>

#include <chrono>
#include <thread>

namespace
{

class PostingCrashTest : public JournalTest
{
};

TEST_F(PostingCrashTest, AKilledProgramLeavesEveryCodedLineWithAllItsCounterpartsOrNone)
{
    codigoMovimento(51, true, QStringLiteral("6131"), 23, QStringLiteral("34531"));
    const QString contarGrupos =
        QStringLiteral("SELECT COUNT(*) FROM (SELECT MovNint FROM PLA_MOV WHERE MovDesCod = 51 "
                       "GROUP BY MovMes, MovNint HAVING COUNT(*) %1 3)");
    QRandomGenerator &acaso = *QRandomGenerator::global();
    for (int vez = 0; vez < 50; ++vez) {
        OtherProgram outro;
        ASSERT_EQ(outro.run(QStringLiteral(PELKO_HELPER_lancamentos),
                            {firma.fileName(), comum.fileName(), QStringLiteral("ciclo"), QStringLiteral("51"),
                             QString::number(vez * 100000 + 1)}),
                  QStringLiteral("pronto"));
        // The moment of the crash is the point of the test.
        std::this_thread::sleep_for(std::chrono::microseconds(acaso.bounded(20000)));
        outro.kill();
        // Reading the file rolls back what the killed program left half
        // written, as the next program to open it would.
        ASSERT_EQ(firma.scalar(contarGrupos.arg(QStringLiteral("<>"))).toInt(), 0) << "after kill " << vez;
    }
    EXPECT_GT(firma.scalar(contarGrupos.arg(QStringLiteral("="))).toInt(), 0);
    esperarSaldosIguaisAoDiario();
}

} // namespace
