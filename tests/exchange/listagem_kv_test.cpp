/*
 * Checks how a journal listing with fixed columns is read and imported into the books, from a
 * single line up to whole files. The kv helper lays values out at their columns. The import tests
 * put such lines after kCabecalho in a file under pasta, run ImportarListagemKV with a set of
 * options and a progress recorder, and then query PLA_MOV and PLA_GER. Where the import must stop,
 * the database file is read before and after, and the two copies must be the same byte for byte.
 */
#include "movimentos_fixture.h"

#include "exchange/movimentos/erro_importacao.h"
#include "exchange/movimentos/listagem_kv.h"
#include "platform/text/code_page.h"

#include <limits>

namespace
{

using JournalListingTest = ExchangeTest;

// A line of the listing with its values in their columns.
QByteArray kv(const char *dia, const char *conta, const char *referencia, const QString &descricao, const char *debito,
              const char *credito, bool fim = false)
{
    // The last field, the end mark, takes columns 130 and 131, so 131 blanks hold a whole line. A
    // value left empty replaces nothing and its field stays blank.
    QByteArray l(131, ' ');
    // Columns count from 1 as in the error messages, so column 2 is index 1. Replacing as many
    // bytes as are written keeps the later columns in place.
    auto por = [&](int coluna, const QByteArray &texto) { l.replace(coluna - 1, texto.size(), texto); };
    por(2, dia);
    por(5, conta);
    por(21, referencia);
    // Windows-1252 takes one byte per character, so an accented letter fills one column. In UTF-8
    // the "ç" and "ã" of a description would take two each.
    por(44, text::encode(descricao, CodePage::Windows1252).bytes);
    por(89, debito);
    por(104, credito);
    por(130, fim ? "**" : "  ");
    return l;
}

const QByteArray kCabecalho = "DIARIO DE VENDAS\r\nPag. 1\r\n-------\r\n";

// Every line into February 2024.
OpcoesImportacaoKV fevereiro2024()
{
    OpcoesImportacaoKV o;
    o.mes = 2;
    o.ano = 2024;
    return o;
}

TEST_F(JournalListingTest, ColumnsAreReadAsTheListingPrintsThem)
{
    // The amounts are raw money units, ten thousand to one: 150.00 is 1500000 and 80.5 is 805000.
    struct Caso {
        QByteArray linha;
        QString conta;
        QString descricao;
        qint64 debito;
        qint64 credito;
        bool fim;
    };
    const Caso casos[] = {
        {kv("05", " 21.1.1.1 ", "FT 12", QStringLiteral("Venda"), "     150.00", "", true), QStringLiteral("21111"),
         QStringLiteral("Venda"), 1500000, 0, true},
        // Longer than 30: only the first run of four blanks becomes one.
        {kv("05", "6221", "", QStringLiteral("Reparação    de    máquina da loja"), "0", "80.5"),
         QStringLiteral("6221"), QStringLiteral("Reparação de    máquina da loj"), 0, 805000, false},
        // 30 or fewer: kept as it is.
        {kv("05", "6221", "", QStringLiteral("A    B"), "", ""), QStringLiteral("6221"), QStringLiteral("A    B"), 0, 0,
         false},
        // A short line: the columns beyond its end are empty.
        {QByteArray(" 07 2211"), QStringLiteral("2211"), QString(), 0, 0, false},
    };
    for (const Caso &c : casos) {
        const LinhaListagemKV l = LerLinhaListagemKV(c.linha, 4, 2024, 3);
        EXPECT_EQ(l.conta, c.conta);
        EXPECT_EQ(l.descricao, c.descricao);
        EXPECT_EQ(l.debito.raw(), c.debito);
        EXPECT_EQ(l.credito.raw(), c.credito);
        EXPECT_EQ(l.fimDocumento, c.fim);
    }
}

TEST_F(JournalListingTest, DocumentsAdvanceAtTheirEndsAndClassNineIsLeftOut)
{
    const QString f = pasta.filePath(QStringLiteral("diario.txt"));
    // Document 40 balances only without the class 9 line: 123.00 debit against 100.00 plus 23.00
    // credit. That line carries an end mark, yet "Fecho" after it still belongs to 40, so a line
    // left out does not advance the number; the mark on "Fecho" does. The first line of RC1 has
    // both amounts filled and must go in once, as a debit. The empty line at the end counts
    // neither as imported nor as ignored.
    escreverFicheiro(f, kCabecalho + kv("02", "2111", "FT1", QStringLiteral("Fatura 1"), "123.00", "") + "\r\n" +
                            kv("02", "7111", "FT1", QStringLiteral("Fatura 1"), "", "100.00") + "\r\n" +
                            kv("02", "2433", "FT1", QStringLiteral("Fatura 1"), "", "23.00") + "\r\n" +
                            kv("02", "9111", "FT1", QStringLiteral("Analítica"), "100.00", "", true) + "\r\n" +
                            kv("02", "21.1.9.99", "FT1", QStringLiteral("Fecho"), "0.00", "0.00", true) + "\r\n" +
                            kv("03", "111", "RC1", QStringLiteral("Recibo"), "50.00", "50.00") + "\r\n" +
                            kv("03", "2111", "RC1", QStringLiteral("Recibo"), "", "50.00", true) + "\r\n\r\n");
    ui::RecordedProgress notas;
    OpcoesImportacaoKV o;
    o.primeiroNumero = 40;
    o.mes = 2;
    o.diario = 5;
    o.ano = 2024;
    o.dataTrabalho = QDate(2024, 3, 31);
    const ResultadoImportacaoKV r = ImportarListagemKV(firma(), f, o, notas);
    EXPECT_EQ(r.importadas, 6);
    EXPECT_EQ(r.ignoradas, 1);
    // The side is in MovDeb and MovValor has no sign, so the zero line of "Fecho" is stored as a
    // credit of 0. Ordering by rowid shows the rows in the order of the listing.
    EXPECT_EQ(linhasDe(firma(), QStringLiteral("SELECT MovNint, MovCon, MovMes, MovDia, MovDiario, MovDeb, MovValor, "
                                               "MovTipo, MovErro, MovDataLan, MovDes FROM PLA_MOV ORDER BY rowid")),
              QStringList(
                  {"40|2111|2|2|5|1|1230000|I|0|2024-03-31|Fatura 1", "40|7111|2|2|5|0|1000000|I|0|2024-03-31|Fatura 1",
                   "40|2433|2|2|5|0|230000|I|0|2024-03-31|Fatura 1", "40|211999|2|2|5|0|0|I|0|2024-03-31|Fecho",
                   "41|111|2|3|5|1|500000|I|0|2024-03-31|Recibo", "41|2111|2|3|5|0|500000|I|0|2024-03-31|Recibo"}));
    // The imported documents total what the listing does.
    EXPECT_EQ(linhasDe(firma(), QStringLiteral("SELECT MovNint, SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END), "
                                               "SUM(CASE WHEN MovDeb THEN 0 ELSE MovValor END) FROM PLA_MOV "
                                               "GROUP BY MovNint ORDER BY MovNint")),
              QStringList({"40|1230000|1230000", "41|500000|500000"}));
    // An account the engine opened is named after the document.
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '211999'")).toString(),
              QStringLiteral("* FT1"));
    EXPECT_TRUE(notas.notes.contains(QStringLiteral(" * * * IGNORADAS 1 LINHAS DE MOVIMENTOS (Contas 9) * * *")));
    EXPECT_TRUE(notas.notes.contains(QStringLiteral("Importação concluída. Importadas 6 linhas de movimentos.")));
    esperarIgualAReconstrucao(firma());
    // The number is looked up within a period: 40 is taken in period 2 and still free in period 3.
    EXPECT_TRUE(NumeroInternoExiste(firma(), 2, 40));
    EXPECT_FALSE(NumeroInternoExiste(firma(), 3, 40));

    // Only the header: nothing to import.
    escreverFicheiro(f, kCabecalho);
    EXPECT_EQ(ImportarListagemKV(firma(), f, o, notas).importadas, 0);
}

// Every case puts a good line on a new account, 69999, before the bad one. Finding neither a
// movement nor that account afterwards shows that the good line was not kept either.
TEST_F(JournalListingTest, ABadLineImportsNothingAndIsNamed)
{
    // The NUL is set afterwards because kv takes C strings, which would end at it. Index 8 is
    // column 9, the last digit of an account that starts at column 5.
    QByteArray comNul = kv("02", "21110", "", QStringLiteral("a"), "1.00", "");
    comNul[8] = '\0';
    // The locks are indexed by the period's own number, so entry 2 is February.
    BloqueiosAno fevereiro;
    fevereiro.periodos[2] = true;
    BloqueiosAno ano;
    ano.ano = true;
    // Both kinds of lock give this same text, which names the period and not a line. It has no %1,
    // so the arg() call in the loop leaves it unchanged.
    const QString bloqueado = QStringLiteral("O ficheiro tem movimentos de períodos bloqueados: 2 (Fevereiro).\r\n\r\n"
                                             "Nada foi importado. Para os importar, desbloqueie esses períodos nos "
                                             "dados da firma.");
    // Cases that give no locks get a default BloqueiosAno, so their own error is the one reported.
    struct Caso {
        QByteArray linha;
        QString mensagem;
        BloqueiosAno bloqueios = {};
    };
    // The columns in the messages follow from where kv puts each field. The reference starts at
    // 21, so its second character is column 22; "Venda" fills 44 to 48, so what follows it is
    // column 49. Day 30 is a valid number but February 2024 has 29 days.
    const Caso casos[] = {
        {kv("xx", "2111", "", QStringLiteral("a"), "1.00", ""),
         QStringLiteral("Linha 5 do ficheiro %1: o dia (colunas 2-3) \"xx\" não é um número")},
        {kv("30", "2111", "", QStringLiteral("a"), "1.00", ""),
         QStringLiteral("Linha 5 do ficheiro %1: o dia 30 não existe no período 2 de 2024")},
        {kv("02", "2111", "", QStringLiteral("a"), "1.234,56", ""),
         QStringLiteral(
             "Linha 5 do ficheiro %1: o débito (colunas 89-101) \"1.234,56\" não é um valor com ponto decimal")},
        {kv("02", "2111", "", QStringLiteral("a"), "", "12,50"),
         QStringLiteral(
             "Linha 5 do ficheiro %1: o crédito (colunas 104-116) \"12,50\" não é um valor com ponto decimal")},
        // The books are kept in cents: never rounded, never cut.
        {kv("02", "2111", "", QStringLiteral("a"), "1234.567", ""),
         QStringLiteral("Linha 5 do ficheiro %1: o débito (colunas 89-101) \"1234.567\" tem fracções de cêntimo: os "
                        "valores só podem ter duas casas decimais")},
        {kv("02", "2111", "", QStringLiteral("a"), "", "0.00001"),
         QStringLiteral("Linha 5 do ficheiro %1: o crédito (colunas 104-116) \"0.00001\" tem fracções de cêntimo: "
                        "os valores só podem ter duas casas decimais")},
        // Control characters would go into the books.
        {comNul,
         QStringLiteral("Linha 5 do ficheiro %1: a conta (colunas 5-20) tem um carácter de controlo na coluna 9")},
        {kv("02", "2111", "F\x1BT1", QStringLiteral("a"), "1.00", ""),
         QStringLiteral("Linha 5 do ficheiro %1: a referência do documento (colunas 21-33) tem um carácter de "
                        "controlo na coluna 22")},
        {kv("02", "2111", "", QStringLiteral("Venda\x1B[0m"), "1.00", ""),
         QStringLiteral(
             "Linha 5 do ficheiro %1: a descrição (colunas 44-76) tem um carácter de controlo na coluna 49")},
        {kv("02", "2111", "", QStringLiteral("Venda\tloja"), "1.00", ""),
         QStringLiteral(
             "Linha 5 do ficheiro %1: a descrição (colunas 44-76) tem um carácter de controlo na coluna 49")},
        // A locked period, by its own lock or the year's.
        {kv("02", "2111", "", QStringLiteral("a"), "1.00", ""), bloqueado, fevereiro},
        {kv("02", "2111", "", QStringLiteral("a"), "1.00", ""), bloqueado, ano},
    };
    const QString f = pasta.filePath(QStringLiteral("mau.asc"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        OpcoesImportacaoKV o = fevereiro2024();
        o.bloqueios = c.bloqueios;
        // Taken anew for each case, before the import, so that a change is blamed on the case that
        // made it.
        const QByteArray livros = ler(firma().fileName());
        QFile::remove(f);
        // The bad line has no line ending, so the last line must be read and checked even when the
        // file stops right after it.
        escreverFicheiro(f, kCabecalho + kv("02", "69999", "X", QStringLiteral("nova"), "1.00", "") + "\r\n" + c.linha);
        ui::RecordedProgress notas;
        try {
            ImportarListagemKV(firma(), f, o, notas);
            // This records the failure without leaving the test, so the checks on the books below
            // still run.
            ADD_FAILURE() << "imported";
        } catch (const ErroImportacao &e) {
            EXPECT_EQ(e.mensagem(), c.mensagem.arg(QDir::toNativeSeparators(f)));
        }
        EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 0);
        EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaCon = '69999'")).toInt(), 0);
        // Stricter than the two counts: it also catches a change to a balance or to another table.
        EXPECT_EQ(ler(firma().fileName()), livros);
    }
}

// Decimals past the second are accepted when they are zeros: 1.2300 and 1.230 are both 12300
// units, while 1234.567 in the test above is refused.
TEST_F(JournalListingTest, AmountsInCentsGoInWhateverTheirTrailingZeros)
{
    const QString f = pasta.filePath(QStringLiteral("zeros.txt"));
    escreverFicheiro(f, kCabecalho + kv("02", "2111", "", QStringLiteral("a"), "1.2300", "") + "\r\n" +
                            kv("02", "7111", "", QStringLiteral("a"), "", "1.230", true) + "\r\n");
    OpcoesImportacaoKV o = fevereiro2024();
    // Another period's lock does not matter.
    o.bloqueios.periodos[3] = true;
    ui::RecordedProgress notas;
    EXPECT_EQ(ImportarListagemKV(firma(), f, o, notas).importadas, 2);
    EXPECT_EQ(linhasDe(firma(), QStringLiteral("SELECT MovCon, MovValor FROM PLA_MOV ORDER BY rowid")),
              QStringList({"2111|12300", "7111|12300"}));
}

TEST_F(JournalListingTest, ABalanceBeyondTheRangeOfMoneyStopsTheImportAtItsLine)
{
    // Account 7 is left 100 units short of the largest 64-bit value. The credit of 1.00 to 7111 is
    // 10000 units and also adds to account 7, so the sum no longer fits.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PLACRE2 = :quase WHERE PlaCon = '7'"),
                 {{QStringLiteral(":quase"), std::numeric_limits<qlonglong>::max() - 100}});
    // Read after the UPDATE, so the comparison at the end expects the raised balance to be there
    // still.
    const QByteArray livros = ler(firma().fileName());
    const QString f = pasta.filePath(QStringLiteral("grande.txt"));
    escreverFicheiro(f, kCabecalho + kv("02", "2111", "", QStringLiteral("a"), "1.00", "") + "\r\n" +
                            kv("02", "7111", "", QStringLiteral("a"), "", "1.00", true) + "\r\n");
    ui::RecordedProgress notas;
    try {
        ImportarListagemKV(firma(), f, fevereiro2024(), notas);
        ADD_FAILURE() << "imported";
    } catch (const ErroImportacao &e) {
        // The line named is that of the posting to 7111, but the account named is 7, whose balance
        // would overflow.
        EXPECT_EQ(e.mensagem(), QStringLiteral("Linha 5 do ficheiro %1: ").arg(QDir::toNativeSeparators(f)) +
                                    MoneyOverflow::text() +
                                    QStringLiteral(" (7 -> O saldo da conta ultrapassaria o valor máximo permitido)"));
    }
    EXPECT_EQ(ler(firma().fileName()), livros);
}

} // namespace
