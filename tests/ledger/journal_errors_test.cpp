/*
 * Checks how documents out of balance are found and flagged in PLA_MOV. A document is a month and
 * a number, and its error flag is repeated on each of its lines. The tests write lines directly,
 * with flags that may be out of date, then run the check of one document or the search over the
 * whole journal and read the flags back. IrParaErro moves over the stored flags, so it is called
 * after LocalizarErros has rewritten them.
 */
#include "journal_fixture.h"

#include "ledger/journal/verificar_documento.h"

namespace
{

class JournalErrorsTest : public JournalTest
{
protected:
    // Lines written straight into the journal, as imports leave them.
    void movimento(int mes, qint64 nint, const QString &contaGeral, const char *valor, bool debito, bool erro = false,
                   const QString &analitica = QString())
    {
        // The flag is stored as given and not worked out, which lets a test start from a wrong
        // one.
        firma.exec(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovMes, MovNint, MovDeb, MovValor, MovErro) "
                                  "VALUES (:con, :ana, :mes, :nint, :deb, :valor, :erro)"),
                   {{QStringLiteral(":con"), contaGeral},
                    {QStringLiteral(":ana"), analitica},
                    {QStringLiteral(":mes"), mes},
                    {QStringLiteral(":nint"), nint},
                    {QStringLiteral(":deb"), debito},
                    {QStringLiteral(":valor"), QVariant::fromValue(reais(valor))},
                    {QStringLiteral(":erro"), erro}});
    }

    // "mes/nint" of the documents whose lines carry the flag, each line
    // once.
    QStringList marcadas()
    {
        QStringList out;
        // Goes by rowid, so the lists expected below follow the order of the movimento() calls and
        // not that of month and number.
        db::Statement q(firma, QStringLiteral("SELECT MovMes, MovNint FROM PLA_MOV WHERE MovErro ORDER BY rowid"));
        while (q.step())
            out << QStringLiteral("%1/%2").arg(q.asInteger(0)).arg(q.asInteger(1));
        return out;
    }
};

TEST_F(JournalErrorsTest, DocumentCheckCountsOnlyLinesWithAGeneralAccount)
{
    EXPECT_TRUE(VerificarDocumento(firma, 3, 1)); // no lines

    // Balanced on the general chart; the analytic-only line is not summed
    // but shares the flag.
    movimento(3, 1, QStringLiteral("3181"), "10,00", true, true);
    // Debit and credit are both 10,00. Had the 99,00 of the analytic line been counted, the
    // document would be out by that amount. All three lines start flagged, so the check has to
    // clear them.
    movimento(3, 1, QStringLiteral("6131"), "10,00", false, true);
    movimento(3, 1, QString(), "99,00", true, true, QStringLiteral("911"));
    // Same number in another period: a document of its own.
    movimento(0, 1, QStringLiteral("3181"), "10,00", true);
    // One cent short of the 10,00 debit, which is enough to put document 0/1 in error.
    movimento(0, 1, QStringLiteral("6131"), "9,99", false);

    EXPECT_TRUE(VerificarDocumento(firma, 3, 1));
    // Also shows that checking 3/1 left 0/1 alone: it is out of balance but not flagged until its
    // own check runs.
    EXPECT_TRUE(marcadas().isEmpty());
    EXPECT_FALSE(VerificarDocumento(firma, 0, 1));
    EXPECT_EQ(marcadas(), (QStringList{"0/1", "0/1"}));
    // The check must leave no transaction open on the connection it was given.
    EXPECT_FALSE(firma.inTransaction());
}

TEST_F(JournalErrorsTest, ErrorSearchRewritesEveryFlagAndFindsTheFirstError)
{
    movimento(1, 5, QStringLiteral("3181"), "10,00", true, true); // balanced, stale flag
    movimento(1, 5, QStringLiteral("6131"), "10,00", false, false);
    movimento(2, 9, QStringLiteral("3181"), "10,00", true); // in error
    movimento(1, 0, QStringLiteral("3181"), "1,00", true);  // in error, numbered 0
    movimento(2, 3, QStringLiteral("3181"), "4,00", false); // in error
    movimento(2, 3, QStringLiteral("6131"), "3,00", true);

    const ResultadoErros r = LocalizarErros(firma);
    EXPECT_TRUE(r.temErros);
    EXPECT_EQ(r.documentosComErro, 3);
    ASSERT_TRUE(r.primeiroErro.has_value());
    // 1/0 comes earlier in the journal, but a document numbered 0 is passed over as the first
    // error while another one exists. It still counts among the three.
    EXPECT_EQ(*r.primeiroErro, (PosicaoDocumento{2, 3}));
    EXPECT_EQ(marcadas(), (QStringList{"2/9", "1/0", "2/3", "2/3"}));

    // Navigation over the stored flags, in journal order.
    EXPECT_EQ(IrParaErro(firma, {2, 3}, true), (PosicaoDocumento{2, 9}));
    EXPECT_EQ(IrParaErro(firma, {2, 9}, true), std::nullopt);
    EXPECT_EQ(IrParaErro(firma, {2, 3}, false), (PosicaoDocumento{1, 0}));
    EXPECT_EQ(IrParaErro(firma, {1, 0}, false), std::nullopt);
    EXPECT_EQ(IrParaErro(firma, {1, 5}, true), (PosicaoDocumento{2, 3}));

    // Once every document balances the search says so.
    movimento(2, 9, QStringLiteral("6131"), "10,00", false);
    movimento(1, 0, QStringLiteral("6131"), "1,00", false);
    movimento(2, 3, QStringLiteral("6131"), "1,00", true);
    const ResultadoErros limpo = LocalizarErros(firma);
    EXPECT_FALSE(limpo.temErros);
    EXPECT_FALSE(limpo.primeiroErro.has_value());
    EXPECT_TRUE(marcadas().isEmpty());
}

// The other side of the rule for number 0: 4/2 balances, so 4/0 is the only error left and has to
// be given as the first one.
TEST_F(JournalErrorsTest, DocumentNumberedZeroAloneIsStillReported)
{
    movimento(4, 0, QStringLiteral("3181"), "1,00", true);
    movimento(4, 2, QStringLiteral("3181"), "1,00", true);
    movimento(4, 2, QStringLiteral("6131"), "1,00", false);
    const ResultadoErros r = LocalizarErros(firma);
    EXPECT_TRUE(r.temErros);
    // An empty optional is unequal to any position, so this also fails when no first error is
    // given.
    EXPECT_EQ(r.primeiroErro, (PosicaoDocumento{4, 0}));
}

} // namespace
