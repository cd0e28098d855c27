#include "journal_fixture.h"

#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/gravar_linha.h"
#include "support/other_program.h"

#include <sqlite3.h>

namespace
{

// Stands in for the busy time-out of the company file: the first time
// this program waits for the write lock, the other program commits the
// amendment it holds.
struct OutroGravaEnquantoEspera {
    OtherProgram &outro;
    QString resposta;
    int esperas = 0;

    static int ocupado(void *self, int)
    {
        auto *e = static_cast<OutroGravaEnquantoEspera *>(self);
        if (e->esperas++ == 0)
            e->resposta = e->outro.ask(QStringLiteral("grava"));
        else
            sqlite3_sleep(1);
        return e->esperas < 5000;
    }
};

class ConcurrentChangeTest : public JournalTest
{
};

TEST_F(ConcurrentChangeTest, AmendingAndDeletingTakeOutTheLineAsAnotherProgramLeftIt)
{
    enum class Operacao { Emendar, ApagarLinha, ApagarDocumento };
    GravacaoLancamentos gravacao(firma, comum);
    qint64 nint = 1;
    for (const Operacao op : {Operacao::Emendar, Operacao::ApagarLinha, Operacao::ApagarDocumento}) {
        const qint64 id =
            gravacao.GravarLinha(linha(QStringLiteral("3181"), "100,00", LadoLinha::Debito, nint), {}).idLinha;
        gravacao.GravarLinha(linha(QStringLiteral("6131"), "100,00", LadoLinha::Credito, nint), {});
        ASSERT_NE(id, 0);

        // The other program has read the line, changed its value, side and
        // document, and not committed yet; this one then starts on it.
        OtherProgram outro;
        ASSERT_EQ(outro.run(QStringLiteral(PELKO_HELPER_lancamentos),
                            {firma.fileName(), comum.fileName(), QStringLiteral("emendar"), QString::number(id),
                             QString::number(nint + 50), QStringLiteral("70,00")}),
                  QStringLiteral("emendada"));
        OutroGravaEnquantoEspera espera{outro, QString(), 0};
        sqlite3_busy_handler(firma.handle(), &OutroGravaEnquantoEspera::ocupado, &espera);
        AlteracaoLancamentos alteracao(firma, PeriodoTrabalho{3, false});
        ResultadoAlteracao r;
        switch (op) {
        case Operacao::Emendar:
            r = alteracao.EmendarLinha(id, linha(QStringLiteral("6131"), "40,00", LadoLinha::Debito, nint));
            break;
        case Operacao::ApagarLinha:
            r = alteracao.ApagarLinha(id);
            break;
        case Operacao::ApagarDocumento:
            r = alteracao.ApagarDocumento(id);
            break;
        }
        firma.setBusyTimeout(firma.busyTimeout());
        ASSERT_EQ(espera.resposta, QStringLiteral("gravada"));
        EXPECT_TRUE(r.feito) << int(op);

        // What was taken out is what the other program left: the charts
        // hold exactly what the journal posts, and the document deleted
        // is the one the line is in now.
        esperarSaldosIguaisAoDiario();
        const QVariant conta =
            firma.scalar(QStringLiteral("SELECT MovCon || ' ' || MovNint FROM PLA_MOV WHERE rowid = :id"),
                         {{QStringLiteral(":id"), id}});
        if (op == Operacao::Emendar)
            EXPECT_EQ(conta.toString(), QStringLiteral("6131 %1").arg(nint));
        else
            EXPECT_FALSE(conta.isValid()) << int(op);
        ++nint;
    }
}

} // namespace
