// The journal part of the audit file checked from the XML alone against
// the books read with plain SQL: years typed through the entry road and
// amended, so that documents spread over several days and journals and
// some do not balance.
#include "saft_fixture.h"

#include "exchange/saft/form_exportar_saft.h"
#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/dias_periodo.h"
#include "ledger/journal/gravar_linha.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{

using Chave = std::pair<int, qint64>; // period, internal number

// The cents of an amount as the file writes it (two decimals, a point);
// anything else fails the test.
qint64 centimos(const QString &texto)
{
    // The sign is captured apart from the digits so that it applies to the whole amount: "-0.50"
    // gives 0 * 100 + 50 = 50 and then -50, though its whole part is zero. A text of another form
    // leaves the captures empty, so the function records the failure, returns 0 and the test goes
    // on.
    static const QRegularExpression forma(QStringLiteral("^(-?)([0-9]+)\\.([0-9]{2})$"));
    const QRegularExpressionMatch m = forma.match(texto);
    EXPECT_TRUE(m.hasMatch()) << texto.toStdString();
    const qint64 c = m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
    return m.captured(1).isEmpty() ? c : -c;
}

// A description as the file must carry it: trimmed, "&" as the letter e,
// "<" and ">" as guillemets, and a text naming the document when empty.
QString descricaoEsperada(QString descricao, qint64 nint)
{
    // Trimming comes before the test for emptiness, so a description made up of blanks also gets
    // the text naming the document. "  Renda de Março " becomes "Renda de Março", and an empty
    // description in document 7 becomes "* Movimento Nº 7 *".
    descricao = descricao.trimmed();
    if (descricao.isEmpty())
        return QStringLiteral("* Movimento Nº %1 *").arg(nint);
    descricao.replace(QLatin1Char('&'), QLatin1Char('e'));
    descricao.replace(QLatin1Char('<'), QStringLiteral("«"));
    descricao.replace(QLatin1Char('>'), QStringLiteral("»"));
    return descricao;
}

// What the books say of a document (the lines of one period and number
// that name a general account), by plain SQL.
struct DocumentoNosLivros {
    // The two sums run over all the document's lines, whereas the fields below them come from a
    // single row.
    qint64 debito = 0;  // cents
    qint64 credito = 0; // cents
    // Its first line in journal, day and writing order.
    int diario = 0;
    int dia = 0;
    QString descricao;
};

// digitar fills PLA_MOV through the program's own posting and amending classes, while
// documentosNosLivros reads it back with SQL alone, so the expected values do not pass through the
// export being tested.
class SaftAnoDigitado : public SaftTest
{
protected:
    // Types a year of documents of two to five lines through the entry
    // road: most on one day and journal, some with lines on other days or
    // in other journals, one in ten left out of balance; then amends lines
    // to other days, journals and documents of their period.
    void digitar(unsigned semente)
    {
        // The standard fixes the sequence mt19937 yields for a seed, so a failing seed can be run
        // again. Adding or moving a draw changes everything drawn after it, and with it the year
        // that the seed stands for.
        std::mt19937 g(semente);
        // Both ends are included, so entre(1, 7) has seven outcomes. b must not be less than a:
        // with b = a - 1 the remainder would be taken by zero.
        const auto entre = [&](int a, int b) { return a + int(g() % unsigned(b - a + 1)); };
        const QStringList contas = {QStringLiteral("2111"),  QStringLiteral("2112"), QStringLiteral("2211"),
                                    QStringLiteral("2212"),  QStringLiteral("6221"), QStringLiteral("6222"),
                                    QStringLiteral("711"),   QStringLiteral("611"),  QStringLiteral("1411"),
                                    QStringLiteral("24311"), QStringLiteral("24321")};
        const QStringList descricoes = {QStringLiteral("Factura nº 12 & recibo"), QStringLiteral("Venda <balcão>"),
                                        QStringLiteral("Pagamento à Électricité"), QStringLiteral("  Renda de Março "),
                                        QString()};
        const auto escolher = [&](const QStringList &l) { return l.at(int(g() % unsigned(l.size()))); };

        // One enclosing transaction spares a disk sync per line; each line
        // is still posted and amended all or nothing within it.
        db::Transaction ano(firma());
        GravacaoLancamentos gravacao(firma(), comum());
        // Each posted line is kept with its row id, as it stands in the books, because an
        // amendment needs both the id and the full current line.
        std::vector<std::pair<qint64, LinhaLancamento>> digitadas;
        // A missing period starts at 0, so its first document is number 1 and the numbers in use
        // run from 1 to the stored value without gaps.
        std::map<int, qint64> numeros; // the last number of each period
        for (int d = 0; d < 60; ++d) {
            // Of the 60 documents, the seven with d divisible by 9 go to period 13 or 14, and d =
            // 13, 26, 39 and 52 go to period 0, which the file must leave out. d = 0 meets both
            // conditions and the first one wins. The rest fall in periods 1 to 12.
            const int mes = d % 9 == 0 ? entre(13, 14) : d % 13 == 0 ? 0 : entre(1, 12);
            const int ultimoDia = UltimoDiaDoPeriodo(2024, mes);
            const qint64 nint = ++numeros[mes];
            const int dia = entre(1, ultimoDia);
            const int diario = entre(1, 7);
            const int n = entre(2, 5);
            // With at least two lines and at most n - 1 debits, each document has a line on either
            // side.
            const int debitos = entre(1, n - 1);
            const qint64 total = entre(100, 5000000);
            const bool desequilibrado = g() % 10 == 0;
            // Each side's total cut into its lines.
            std::vector<qint64> valores;
            // The sorted cuts between 0 and the total give parts that add up to it exactly: a
            // total of 1000 cut at 700 and 300 gives 300, 400 and 300. Two equal cuts give a line
            // of zero. The debit parts are pushed first, which is the order the loop over the
            // lines relies on.
            for (const int partes : {debitos, n - debitos}) {
                std::vector<qint64> cortes{0, total};
                for (int p = 1; p < partes; ++p)
                    cortes.push_back(entre(1, int(total - 1)));
                std::sort(cortes.begin(), cortes.end());
                for (int p = 0; p < partes; ++p)
                    valores.push_back(cortes[p + 1] - cortes[p]);
            }
            for (int i = 0; i < n; ++i) {
                LinhaLancamento l;
                l.MovCon = escolher(contas);
                l.MovMes = mes;
                // About one line in four draws its own day and one in six its own journal. The
                // draw may return the document's own value, so these are upper bounds on the lines
                // that stray.
                l.MovDia = g() % 4 == 0 ? entre(1, ultimoDia) : dia;
                l.MovDiario = g() % 6 == 0 ? entre(1, 7) : diario;
                l.MovNint = nint;
                l.MovDes = escolher(descricoes);
                // The last line is a credit, since debitos is at most n - 1, so the extra 0.01 to
                // 9.99 raises one side alone: debits of 1000 cents may meet credits of 1250.
                l.MovValor = Money::fromCents(valores[i] + (desequilibrado && i == n - 1 ? entre(1, 999) : 0));
                l.Lado = i < debitos ? LadoLinha::Debito : LadoLinha::Credito;
                l.MovDataLan = QDate(2024, 3, 31);
                const ResultadoGravacao r = gravacao.GravarLinha(l, OpcoesLancamentos{});
                ASSERT_TRUE(r.linhaGravada) << l.MovCon.toStdString();
                digitadas.emplace_back(r.idLinha, l);
            }
        }
        for (int e = 0; e < 30; ++e) {
            // The binding is a reference into digitadas, so storing the amended line below updates
            // the list. A line drawn twice is then amended from its latest state and not from the
            // one first typed.
            auto &[id, linha] = digitadas[g() % digitadas.size()];
            LinhaLancamento nova = linha;
            switch (g() % 4) {
            case 0:
                nova.MovDia = entre(1, UltimoDiaDoPeriodo(2024, linha.MovMes));
                break;
            case 1:
                nova.MovDiario = entre(1, 7);
                break;
            case 2:
                nova.MovDia = entre(1, UltimoDiaDoPeriodo(2024, linha.MovMes));
                nova.MovDiario = entre(1, 7);
                break;
            default: // to another document of its period
                // The line keeps its side and value, so the move can unbalance both the document
                // it leaves and the one it joins. The draw may also return the line's own number,
                // which changes nothing, and a document may lose all its lines and disappear from
                // the books.
                nova.MovNint = entre(1, int(numeros[linha.MovMes]));
                break;
            }
            // The period is given at construction, so each amendment gets an object of its own.
            // None of the cases above changes MovMes, hence the old line's period also holds for
            // the new one.
            AlteracaoLancamentos alteracao(firma(), PeriodoTrabalho{linha.MovMes, false});
            ASSERT_TRUE(alteracao.EmendarLinha(id, nova).feito);
            linha = nova;
        }
        ano.commit();
    }

    std::map<Chave, DocumentoNosLivros> documentosNosLivros()
    {
        std::map<Chave, DocumentoNosLivros> livros;
        // MovValor counts hundredths of a cent, so dividing the sum by 100 gives cents to compare
        // with centimos. The WHERE clause sets which lines belong in the file, and it must stay
        // the same in the other queries of this test.
        db::Statement somas(firma(), QStringLiteral("SELECT MovMes, MovNint, "
                                                    "SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END) / 100, "
                                                    "SUM(CASE WHEN MovDeb THEN 0 ELSE MovValor END) / 100 "
                                                    "FROM PLA_MOV WHERE MovMes > 0 AND MovCon <> '' "
                                                    "GROUP BY MovMes, MovNint"));
        while (somas.step()) {
            DocumentoNosLivros &d = livros[{int(somas.asInteger(0)), somas.asInteger(1)}];
            d.debito = somas.asInteger(2);
            d.credito = somas.asInteger(3);
        }
        // This order decides which line gives the document its journal, day and description:
        // lowest journal first, then day, then rowid for lines that tie on both.
        db::Statement primeira(firma(), QStringLiteral("SELECT MovDiario, MovDia, MovDes FROM PLA_MOV "
                                                       "WHERE MovMes = :m AND MovNint = :n AND MovCon <> '' "
                                                       "ORDER BY MovDiario, MovDia, rowid LIMIT 1"));
        for (auto &[chave, documento] : livros) {
            // The statement serves every document, and each step leaves it standing on a row, so
            // it is reset before the next period and number are bound.
            primeira.reset();
            primeira.bind(":m", chave.first).bind(":n", chave.second);
            // The keys come from the same filter, so a row must exist. ASSERT_TRUE would not
            // compile here, because it returns without a value.
            EXPECT_TRUE(primeira.step());
            documento.diario = int(primeira.asInteger(0));
            documento.dia = int(primeira.asInteger(1));
            documento.descricao = primeira.asString(2);
        }
        return livros;
    }
};

TEST_F(SaftAnoDigitado, EveryDocumentIsOneTransactionAndTheFileAgreesWithTheJournal)
{
    for (const unsigned semente : {1u, 20240229u, 777u, 31337u}) {
        SCOPED_TRACE(semente);
        // Numbers start again at 1 for each seed, so lines left from the previous one would merge
        // into the new documents.
        firma().exec(QStringLiteral("DELETE FROM PLA_MOV"));
        // A failed ASSERT inside digitar leaves that function alone; this wrapper ends the test as
        // well, before a half-typed year is exported.
        ASSERT_NO_FATAL_FAILURE(digitar(semente));
        ResultadoSaft r;
        const QByteArray bytes = exportar(opcoes(), &r);
        EXPECT_EQ(ErrosDeEsquema(bytes), QStringList());
        const MovimentosSaft ficheiro = LerMovimentosSaft(bytes);

        // The totals are those of the file's own lines.
        qint64 debito = 0;
        qint64 credito = 0;
        for (const TransaccaoSaft &t : ficheiro.transaccoes)
            for (const LinhaSaft &l : t.linhas)
                (l.debito ? debito : credito) += centimos(l.valor);
        EXPECT_EQ(centimos(ficheiro.TotalDebit), debito);
        EXPECT_EQ(centimos(ficheiro.TotalCredit), credito);
        // The count is of transactions, not of their lines.
        EXPECT_EQ(ficheiro.NumberOfEntries, QString::number(ficheiro.transaccoes.size()));

        // One transaction per document, whole, under the journal and with
        // the day and number of its first line.
        const std::map<Chave, DocumentoNosLivros> livros = documentosNosLivros();
        // Each transaction must be new here and known to livros, so equal sizes at the end prove
        // that no document is missing from the file.
        std::set<Chave> vistos;
        std::vector<PosicaoDocumento> desequilibrados;
        for (const TransaccaoSaft &t : ficheiro.transaccoes) {
            // A text that is not a number converts to 0. No document in livros has period 0, so a
            // malformed period fails at the search below.
            const Chave chave{t.Period.toInt(), t.DocArchivalNumber.toLongLong()};
            SCOPED_TRACE(t.TransactionID.toStdString());
            EXPECT_TRUE(vistos.insert(chave).second) << "a document in two transactions";
            const auto documento = livros.find(chave);
            ASSERT_NE(documento, livros.end());
            const DocumentoNosLivros &d = documento->second;
            qint64 debitoT = 0;
            qint64 creditoT = 0;
            for (const LinhaSaft &l : t.linhas)
                (l.debito ? debitoT : creditoT) += centimos(l.valor);
            EXPECT_EQ(debitoT, d.debito);
            EXPECT_EQ(creditoT, d.credito);
            if (d.debito == d.credito)
                EXPECT_EQ(debitoT, creditoT) << "a document that balances in the books";
            else
                desequilibrados.push_back({chave.first, chave.second});

            // Periods 13 and 14 are dated in December, while the transaction's identifier keeps
            // the period itself: day 31 of period 13 has the date 2024-12-31 but an identifier
            // beginning 2024-13-31.
            const QString data = QDate(2024, qMin(chave.first, 12), d.dia).toString(QStringLiteral("yyyy-MM-dd"));
            EXPECT_EQ(t.JournalID, QString::number(d.diario));
            EXPECT_EQ(t.TransactionID, QStringLiteral("2024-%1-%2 %3 %4")
                                           .arg(chave.first, 2, 10, QLatin1Char('0'))
                                           .arg(d.dia, 2, 10, QLatin1Char('0'))
                                           .arg(d.diario)
                                           .arg(chave.second));
            EXPECT_EQ(t.TransactionDate, data);
            EXPECT_EQ(t.GLPostingDate, data + QStringLiteral("T10:00:00.00"));
            EXPECT_EQ(t.Description, descricaoEsperada(d.descricao, chave.second));
            for (int i = 0; i < t.linhas.size(); ++i) {
                EXPECT_EQ(t.linhas[i].RecordID, QString::number(chave.second) + QString::number(i + 1));
                EXPECT_EQ(t.linhas[i].SystemEntryDate, t.GLPostingDate);
            }
            if (!t.linhas.isEmpty()) {
                // The first line comes first.
                EXPECT_EQ(t.linhas[0].Description, t.Description);
            }
        }
        EXPECT_EQ(vistos.size(), livros.size());
        // The export names the documents that do not balance.
        std::sort(desequilibrados.begin(), desequilibrados.end());
        // The expected list was gathered in the file's order, hence the sort. The export's own
        // list is compared as it comes, so it must already be in that order.
        EXPECT_EQ(r.desequilibrados, desequilibrados);

        // Every line of the file is a line of the journal and the other way
        // round.
        QStringList doFicheiro;
        for (const TransaccaoSaft &t : ficheiro.transaccoes)
            for (const LinhaSaft &l : t.linhas)
                doFicheiro << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                  .arg(t.Period, t.DocArchivalNumber, l.AccountID,
                                       l.debito ? QStringLiteral("D") : QStringLiteral("C"))
                                  .arg(centimos(l.valor))
                                  .arg(l.Description);
        QStringList doDiario;
        db::Statement diario(firma(), QStringLiteral("SELECT MovMes, MovNint, MovCon, MovDeb, MovValor / 100, MovDes "
                                                     "FROM PLA_MOV WHERE MovMes > 0 AND MovCon <> ''"));
        while (diario.step())
            doDiario << QStringLiteral("%1 %2 %3 %4 %5 %6")
                            .arg(diario.asInteger(0))
                            .arg(diario.asInteger(1))
                            .arg(diario.asString(2), diario.asBool(3) ? QStringLiteral("D") : QStringLiteral("C"))
                            .arg(diario.asInteger(4))
                            .arg(descricaoEsperada(diario.asString(5), diario.asInteger(1)));
        // Sorting makes this a comparison that counts repeats: two identical lines in the journal
        // must appear twice in the file. Day and journal are left out of the text, because a line
        // that strays is written under its document's first line.
        doFicheiro.sort();
        doDiario.sort();
        EXPECT_EQ(doFicheiro, doDiario);

        // The year holds what this test is about.
        const auto documentos = [&](const QString &condicao) {
            return contar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM PLA_MOV WHERE MovMes > 0 AND "
                                         "MovCon <> '' GROUP BY MovMes, MovNint HAVING ") +
                          condicao + QLatin1Char(')'));
        };
        EXPECT_GT(documentos(QStringLiteral("COUNT(DISTINCT MovDiario) > 1")), 0);
        EXPECT_GT(documentos(QStringLiteral("COUNT(DISTINCT MovDia) > 1")), 0);
        EXPECT_GT(desequilibrados.size(), 0u);
        EXPECT_GT(livros.size(), desequilibrados.size());
        EXPECT_GT(contar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 0")), 0);
    }
}

TEST_F(SaftTest, TheClosingMessageNamesTheDocumentsThatDoNotBalance)
{
    comum().exec(QStringLiteral("UPDATE Firmas SET FirContrib = 501234560 WHERE FirNumero = 1"));
    const QString f = QStringLiteral("6221"), s = QStringLiteral("2211");
    // The values are journal, period, day, number, account, debit or not, cents and description.
    // The debits come to 5.00 + 1.00 + 10.01 = 16.01 and the credits to 1.00 + 10.00 = 11.00, as
    // the summary below expects.
    escrever({1, 13, 31, 2, f, true, 500, QStringLiteral("Acerto")});
    escrever({2, 4, 5, 5, f, true, 100, QStringLiteral("Equilibrado")});
    escrever({2, 4, 5, 5, s, false, 100, QStringLiteral("Equilibrado")});
    // Document 27 is one cent out and split between journals 3 and 1. Its journal 1 line is
    // written second, yet it must come first in the file and give the transaction its day.
    escrever({3, 3, 9, 27, f, true, 1001, QStringLiteral("Desequilibrado")});
    escrever({1, 3, 2, 27, s, false, 1000, QStringLiteral("Desequilibrado")});

    TFormExportarSaft dialogo;
    dialogo.FormShow();
    dialogo.EditFileName->setText(caminhoSaft());
    dialogo.btnGravar->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    // This refers to an element of the list, so it must not be used after the list is cleared
    // further down.
    const ui::MessageRequest &m = respostas->messages[0];
    EXPECT_EQ(m.type, ui::MessageType::Warning);
    EXPECT_EQ(m.caption, QStringLiteral("Exportação SAF-T PT"));
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportados ")));
    // The number of items is left unchecked between the two halves. The documents are ordered by
    // period as a number, so 3/27 precedes 13/2, which an order by text would reverse.
    EXPECT_TRUE(m.text.endsWith(
        QStringLiteral(" itens.\r\n\r\nATENÇÃO: 2 documentos não estão equilibrados (débitos diferentes dos créditos) "
                       "e foram exportados como estão. A Autoridade Tributária recusa transacções que não saldam: "
                       "corrija-os antes de entregar o ficheiro.\r\n\r\nDocumentos (período/número): 3/27, 13/2.")))
        << m.text.toStdString();
    // They are in the file as they stand.
    EXPECT_EQ(
        ResumoMovimentos(ler(caminhoSaft())),
        (QStringList{
            QStringLiteral("N=3 D=16.01 C=11.00"), QStringLiteral("J 1 Operações Diversas"),
            QStringLiteral("T 2024-03-02 1 27 | 3 | 2024-03-02 | Desequilibrado | S=2211"),
            QStringLiteral("L 271 2211 Desequilibrado C=10.00"), QStringLiteral("L 272 6221 Desequilibrado D=10.01"),
            QStringLiteral("T 2024-13-31 1 2 | 13 | 2024-12-31 | Acerto"), QStringLiteral("L 21 6221 Acerto D=5.00"),
            QStringLiteral("J 2 Vendas"), QStringLiteral("T 2024-04-05 2 5 | 4 | 2024-04-05 | Equilibrado"),
            QStringLiteral("L 51 6221 Equilibrado D=1.00"), QStringLiteral("L 52 2211 Equilibrado C=1.00")}));

    // With every document balanced the message says nothing of them.
    escrever({1, 13, 31, 2, s, false, 500, QStringLiteral("Acerto")});
    // One cent more brings the credits of 3/27 to 1000 + 1 = 1001, equal to its debit, as the line
    // before does for 13/2 with 500.
    escrever({1, 3, 2, 27, s, false, 1, QStringLiteral("Desequilibrado")});
    respostas->clear();
    dialogo.btnGravar->click();
    // The file from the first export is still in place, and writing over it must not raise a
    // second message.
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].type, ui::MessageType::Information);
    EXPECT_TRUE(respostas->messages[0].text.endsWith(QStringLiteral(" itens.")));
}

} // namespace
