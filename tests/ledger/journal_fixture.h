/*
 * Sets up two real database files for a test to post into, and the helpers that arrange them and
 * read them back. Rows that arrange a test go straight into the tables by SQL, so accounts and
 * movement codes must be in place before the posting that relies on them. What the posting did is
 * then read back as plain values, journal rows and balance texts, which compare as whole lists.
 * The printing overloads let a failed comparison show those values in readable form.
 */
#pragma once

// A company-year for the journal posting tests: the seed company's file
// (Angolan chart, empty journal) and the common file with the movement
// codes, both copied from the build's templates into a temporary folder
// and opened directly.
#include "core/charts/chart.h"
#include "core/charts/chart_rows.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "ledger/journal/linha_lancamento.h"
#include "ledger/journal/mensagem_lancamento.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "support/temp_program_folder.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// GoogleTest picks up PrintTo by argument-dependent lookup, so the overload has to live in the
// namespace of the type it prints.
inline void PrintTo(const Money &value, std::ostream *out)
{
    *out << value.toString(4, false).toStdString();
}

inline void PrintTo(const QString &texto, std::ostream *out)
{
    *out << texto.toStdString();
}

// The parse result is dereferenced unchecked, so the text must be a valid amount in the form the
// tests use: comma for decimals, points between thousands, as in "1.140,00".
inline Money reais(const char *texto)
{
    return *Money::parse(QString::fromLatin1(texto));
}

// One journal row as stored, in a form that compares and prints well.
struct LinhaGravada {
    // The order of the fields is the order of the SELECT list in linhas() and of the braces that
    // build expected rows; change them together.
    QString MovCon, MovAna, MovCus;
    int MovMes = 0;
    qint64 MovNint = 0;
    bool MovDeb = false;
    QString MovTipo;
    Money MovValor;
    // Set while the line's document does not balance: a lone debit is stored with it, and the
    // credit that closes the document takes it off both.
    bool MovErro = false;

    bool operator==(const LinhaGravada &) const = default;
    friend void PrintTo(const LinhaGravada &l, std::ostream *out)
    {
        *out << (l.MovCon + "|" + l.MovAna + "|" + l.MovCus + "|" + QString::number(l.MovMes) + "/" +
                 QString::number(l.MovNint) + "|" + (l.MovDeb ? "D" : "C") + l.MovTipo + "|" +
                 l.MovValor.toString(4, false) + (l.MovErro ? "|erro" : ""))
                    .toStdString();
    }
};

inline void PrintTo(const MensagemLancamento &m, std::ostream *out)
{
    *out << (m.sistema ? "[system] " : "") << m.titulo.toStdString() << ": " << m.texto.toStdString();
}

class JournalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs on files that failed to copy.
        ASSERT_TRUE(pasta.isValid());
        const QString dados = TempProgramFolder::buildSystemFolder() + QStringLiteral("/Data/");
        const QString ficheiroFirma = pasta.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
        const QString ficheiroComum = pasta.filePath(QStringLiteral("SNC_DbFirmas.abs"));
        ASSERT_TRUE(QFile::copy(dados + QStringLiteral("Std_SNC_Firma999.abs"), ficheiroFirma));
        ASSERT_TRUE(QFile::copy(dados + QStringLiteral("Std_SNC_DbFirmas.abs"), ficheiroComum));
        // QFile::copy carries the source's permissions over, so a read-only template would give a
        // copy that cannot be posted to.
        QFile::setPermissions(ficheiroFirma, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(ficheiroComum, QFile::ReadOwner | QFile::WriteOwner);
        firma.open(ficheiroFirma);
        comum.open(ficheiroComum);
        // Tests compare the whole journal with a literal list, which holds only if it starts
        // empty.
        ASSERT_EQ(firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 0);
    }

    // Puts one account in a chart, replacing any with the same code. Type "M" takes amounts and
    // "R" does not. Accounts above it are not created, and `ana` and `cus` are ignored outside the
    // general chart.
    void conta(Chart chart, const QString &codigo, const QString &tipo, const QString &ana = QString(),
               const QString &cus = QString())
    {
        const ChartInfo &c = chartInfo(chart);
        // Deleting first drops the old row's balances too, so call this before posting to the
        // account. Table and field names cannot be bound as parameters, hence the text
        // substitution.
        firma.exec(
            QStringLiteral("DELETE FROM %1 WHERE %2 = :codigo").arg(QLatin1String(c.table), QLatin1String(c.codeField)),
            {{QStringLiteral(":codigo"), codigo}});
        firma.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:tipo, :codigo)")
                       .arg(QLatin1String(c.table), QLatin1String(c.typeField), QLatin1String(c.codeField)),
                   {{QStringLiteral(":tipo"), tipo}, {QStringLiteral(":codigo"), codigo}});
        if (chart == Chart::Geral && (!ana.isEmpty() || !cus.isEmpty()))
            firma.exec(
                QStringLiteral("UPDATE PLA_GER SET PlaAna = :ana, PlaCus = :cus WHERE PlaCon = :codigo"),
                {{QStringLiteral(":ana"), ana}, {QStringLiteral(":cus"), cus}, {QStringLiteral(":codigo"), codigo}});
    }

    void codigoMovimento(int codigo, bool automatico, const QString &conta1, int taxa = 0,
                         const QString &contaIva = QString(), bool iva50 = false)
    {
        // Lets a test redefine the same code again and again, as a loop over VAT rates does.
        comum.exec(QStringLiteral("DELETE FROM Tab_Lanca WHERE LanCodigo = :c"), {{QStringLiteral(":c"), codigo}});
        comum.exec(QStringLiteral("INSERT INTO Tab_Lanca (LanCodigo, LanDescri, LanAuto, LanConta1, LanPerIva1, "
                                  "LanContaIva1, LanIva50) VALUES (:c, :d, :a, :c1, :p, :ci, :m)"),
                   {{QStringLiteral(":c"), codigo},
                    {QStringLiteral(":d"), QStringLiteral("Código %1").arg(codigo)},
                    {QStringLiteral(":a"), automatico},
                    {QStringLiteral(":c1"), conta1},
                    {QStringLiteral(":p"), taxa},
                    {QStringLiteral(":ci"), contaIva},
                    {QStringLiteral(":m"), iva50}});
    }

    // A complete line of period 3, day 15, journal 1, document `nint`.
    static LinhaLancamento linha(const QString &contaGeral, const char *valor, LadoLinha lado, qint64 nint = 1)
    {
        LinhaLancamento l;
        l.MovCon = contaGeral;
        l.MovMes = 3;
        l.MovDia = 15;
        l.MovDiario = 1;
        l.MovNint = nint;
        l.MovDes = QStringLiteral("Factura 1");
        l.MovValor = reais(valor);
        l.Lado = lado;
        // Deliberately a different day from MovDia, so a mix-up of the two dates shows.
        l.MovDataLan = QDate(2024, 3, 20);
        return l;
    }

    QList<LinhaGravada> linhas()
    {
        QList<LinhaGravada> out;
        // By rowid, lines come back in the order they were inserted, a typed line ahead of its
        // counterparts.
        db::Statement q(firma, QStringLiteral("SELECT MovCon, MovAna, MovCus, MovMes, MovNint, MovDeb, MovTipo, "
                                              "MovValor, MovErro FROM PLA_MOV ORDER BY rowid"));
        while (q.step())
            out << LinhaGravada{q.asString(0), q.asString(1), q.asString(2), int(q.asInteger(3)), q.asInteger(4),
                                q.asBool(5),   q.asString(6), q.asMoney(7),  q.asBool(8)};
        return out;
    }

    // Every balance column of the three charts, one text per account.
    QStringList saldos()
    {
        QStringList out;
        for (Chart chart : AllCharts) {
            const ChartInfo &c = chartInfo(chart);
            // In SQL a NULL operand makes the whole concatenation NULL, so one empty column would
            // hide the others. COALESCE avoids that and makes an unset balance equal to zero.
            db::Statement q(firma, QStringLiteral("SELECT %1 || ':' || %2 FROM %3 ORDER BY %1")
                                       .arg(QLatin1String(c.codeField),
                                            balanceColumnList(chart, QStringLiteral("COALESCE(%1, 0)"),
                                                              QStringLiteral(" || ',' || ")),
                                            QLatin1String(c.table)));
            while (q.step())
                out << QString::number(int(chart)) + QLatin1Char('/') + q.asString(0);
        }
        return out;
    }

    // The charts hold exactly what the journal posts: rebuilding every
    // balance from the journal changes nothing.
    void esperarSaldosIguaisAoDiario()
    {
        const QStringList antes = saldos();
        // The rebuild is a trial: the comparison runs inside the transaction, then the rollback
        // gives back the balances that posting wrote.
        db::Transaction t(firma);
        ASSERT_TRUE(RebuildBalances(firma, 10, {}));
        EXPECT_EQ(saldos(), antes);
        t.rollback();
    }

    // Declared before the databases, so it is destroyed after them and the folder is not removed
    // under open files.
    QTemporaryDir pasta;
    db::Database firma;
    db::Database comum;
};
