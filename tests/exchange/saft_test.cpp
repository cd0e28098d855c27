/*
 * Each test fills a company's chart and journal, exports one year through EscritorSaft and judges
 * the bytes read back from disk. The checks go from the strictest to the broadest: one small file
 * compared byte for byte, then totals and balances held against SQL over the same tables, then
 * journal cases reduced to short text lines. Nearly every export is also put through
 * ErrosDeEsquema, where an empty list means that the schema accepts the file. Data must be written
 * before exportar is called, since the writer reads the databases at that moment. The later tests
 * cover fallbacks, the code page, a failed export and a company whose identification the schema
 * refuses.
 */
#include "saft_fixture.h"

#include "exchange/ficheiro_saida.h"
#include "platform/text/code_page.h"

#include <QDir>
#include <QFile>

#include <random>

namespace
{

// The layout of the file (declaration, indentation, line ends, code page,
// fallbacks and signs) on a small company. The figures of populated years
// are checked against the journal itself (saft_documentos_test.cpp).
TEST_F(SaftTest, SmallCompanyFileKeepsItsLayoutByteForByte)
{
    // The fixture's own chart goes first, so that the file holds just the nine accounts added
    // below and the item count can be worked out by hand.
    firma().exec(QStringLiteral("DELETE FROM PLA_GER"));
    // The name carries the three characters that XML reserves in text, and the place and number
    // have outer blanks, so the byte comparison also pins down how these are written.
    comum().exec(QStringLiteral("UPDATE Firmas SET FirNome = :n, FirCrcLoc = :l, FirCrcNum = :c WHERE FirNumero = 1"),
                 {{QStringLiteral("n"), QStringLiteral("Sapataria & Filhos <Central>")},
                  {QStringLiteral("l"), QStringLiteral("  Lisboa ")},
                  {QStringLiteral("c"), QStringLiteral(" 12345 ")}});
    // Chart columns take Money values, so amounts in cents are wrapped here: 15000 stands for
    // 150.00.
    const auto dinheiroDe = [](qint64 c) { return QVariant::fromValue(Money::fromCents(c)); };
    conta(QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("Contas a receber e a pagar"));
    conta(QStringLiteral("21"), QStringLiteral("R"), QStringLiteral("Clientes"));
    // This account has no description. The fallback test further down expects such a 211 to be
    // absent from the file, yet it still counts among the nine rows visited.
    conta(QStringLiteral("211"), QStringLiteral("I"), QString());
    conta(QStringLiteral("2111"), QStringLiteral("M"), QStringLiteral("Cliente & Filhos"),
          {{QStringLiteral("PLADEB0"), dinheiroDe(15000)}});
    // It has no name but does have a tax number, a country and a PlaNumGes, the reverse of 2111,
    // so one file shows both the given values and the fallbacks.
    conta(QStringLiteral("2112"), QStringLiteral("M"), QString(),
          {{QStringLiteral("PlaContrib"), QStringLiteral("501000001")},
           {QStringLiteral("PlaNumGes"), 42},
           {QStringLiteral("PlaPais"), QStringLiteral("ES")}});
    conta(QStringLiteral("22"), QStringLiteral("R"), QStringLiteral("Fornecedores"));
    conta(QStringLiteral("2211"), QStringLiteral("M"), QStringLiteral("Fornecedor <A>"),
          {{QStringLiteral("PLACRE0"), dinheiroDe(15000)}});
    conta(QStringLiteral("6221"), QStringLiteral("M"), QStringLiteral("Electricidade"));
    conta(QStringLiteral("9"), QStringLiteral("C"), QStringLiteral("Contabilidade Analítica"));
    // Period 0 repeats the opening debit already set on 2111. It is not one of the four lines
    // counted below, because the journal part of the file leaves that period out.
    escrever({30, 0, 1, 1, QStringLiteral("2111"), true, 15000, QStringLiteral("Abertura")});
    escrever({3, 3, 5, 27, QStringLiteral("6221"), true, 10000, QStringLiteral("Factura EDP")});
    escrever({3, 3, 5, 27, QStringLiteral("2211"), false, 10000, QStringLiteral("Factura EDP")});
    // Period 13 with day 31 needs a real calendar date in the file. The description has outer
    // blanks and the matching credit has none at all, which exercises trimming and the fallback
    // text.
    escrever({99, 13, 31, 5, QStringLiteral("2111"), true, 1050, QStringLiteral(" Acerto ")});
    escrever({99, 13, 31, 5, QStringLiteral("6221"), false, 1050, QString()});

    OpcoesSaft o = opcoes();
    // The other tests leave the region and the three rates as OpcoesSaft sets them; here they are
    // fixed because the expected file depends on the options given.
    o.regiaoIva = 1;
    o.taxaNormal = 22;
    o.taxaIntermedia = 12;
    o.taxaReduzida = 5;
    ResultadoSaft r;
    const QByteArray bytes = exportar(o, &r);

    // The expected file is kept as UTF-8 text with plain line ends.
    QString esperado = QString::fromUtf8(ler(PELKO_SOURCE_DIR "/tests/exchange/data/saft_pequena_utf8.xml"));
    // An empty expected text stops the test here, before it can be mistaken for a difference in
    // the export.
    ASSERT_FALSE(esperado.isEmpty());
    // The export ends its lines with CR LF and is in Windows-1252, so the stored text takes the
    // same two steps before the bytes are compared.
    esperado.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QByteArray esperadoBytes = text::encode(esperado, CodePage::Windows1252).bytes;
    // Comparing lists of lines makes a failure show the line that differs. The byte comparison
    // after it is the stricter one, since it does not pass through decoding.
    EXPECT_EQ(text::decode(bytes, CodePage::Windows1252).split(QStringLiteral("\r\n")),
              esperado.split(QStringLiteral("\r\n")));
    EXPECT_EQ(bytes, esperadoBytes);
    // Nine chart rows visited, two customers, one supplier, four lines.
    EXPECT_EQ(r.itens, 16);
    // Accented letters such as the "í" in "Analítica" exist in Windows-1252, so nothing may be
    // counted as replaced.
    EXPECT_EQ(r.substituidos, 0);
    EXPECT_EQ(ErrosDeEsquema(bytes), QStringList());
}

// Fills all fifteen periods with generated documents and holds the file against sums and counts
// that SQL takes from the same tables, so no expected figure is written by hand.
TEST_F(SaftTest, PopulatedYearValidatesAndItsTotalsAddUp)
{
    // Customers and suppliers with and without tax numbers and countries.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaContrib = '501000001', PlaPais = 'ES', PlaNumGes = 7 "
                                "WHERE PlaCon IN ('2112', '2212')"));
    // Half of these eight accounts are customers or suppliers, so such accounts turn up often. The
    // first credit of each document draws from every movement account of the chart instead.
    const QStringList contas = {QStringLiteral("2111"),  QStringLiteral("2112"), QStringLiteral("2211"),
                                QStringLiteral("2212"),  QStringLiteral("6221"), QStringLiteral("711"),
                                QStringLiteral("24311"), QStringLiteral("24321")};
    QStringList movimento;
    db::Statement m(firma(), QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
    while (m.step())
        movimento << m.asString(0);
    // Between them the texts cover the reserved XML characters, accented letters and the empty
    // description that needs a fallback.
    const QStringList descricoes = {QStringLiteral("Factura nº 12 & recibo"), QStringLiteral("Venda <balcão>"),
                                    QStringLiteral("Pagamento à Électricité de France"), QString()};
    // With a fixed seed each run builds the same journal. The sequence of mt19937 is set by the
    // C++ standard, while that of the library's distributions is not, which is a reason to keep
    // the plain remainders below.
    std::mt19937 gerador(20240229);
    const auto escolher = [&](const QStringList &l) { return l.at(int(gerador() % unsigned(l.size()))); };
    // One transaction spans the 1125 lines (15 periods, 25 documents, 3 lines each), and it is
    // committed before the export starts.
    db::Transaction t(firma());
    qint64 nint = 0;
    for (int mes = 0; mes <= 14; ++mes)
        for (int d = 0; d < 25; ++d) {
            // The number runs on across periods and journals, so no two documents share one and
            // each must come out as a transaction of its own. The count of 14 * 25 below rests on
            // this.
            ++nint;
            const int diario = 1 + int(gerador() % 7);
            // February's first document falls on day 29, which exists in 2024. The others stay
            // within 1 to 28, days that every month has.
            const int dia = mes == 2 && d == 0 ? 29 : 1 + int(gerador() % 28);
            const QString descricao = escolher(descricoes);
            // Amounts run from 1 to 10000000 cents, that is from 0.01 to 100000.00.
            const qint64 valor = 1 + qint64(gerador() % 10000000);
            // One debit is matched by two credits. The integer division leaves its remainder in
            // the first credit, so the document balances to the cent: 100 gives 67 and 33. An
            // amount of 1 or 2 cents makes the last credit zero, and that line still counts.
            lancar({diario, mes, dia, nint, escolher(contas), true, valor, descricao});
            lancar({diario, mes, dia, nint, escolher(movimento), false, valor - valor / 3, descricao});
            lancar({diario, mes, dia, nint, escolher(contas), false, valor / 3, descricao});
        }
    t.commit();

    ResultadoSaft r;
    const QByteArray bytes = exportar(opcoes(), &r);
    EXPECT_EQ(ErrosDeEsquema(bytes), QStringList());

    // These are the lines the file is expected to carry: period 0 belongs to the opening balances,
    // and a line without an account is left out.
    const QString contadas = QStringLiteral(" FROM PLA_MOV WHERE MovMes > 0 AND MovCon <> ''");
    // MovValor is stored in ten-thousandths, so dividing by 100 gives cents: 1.05 is stored as
    // 10500, becomes 105 and is printed as "1.05".
    EXPECT_EQ(Valores(bytes, QStringLiteral("GeneralLedgerEntries/TotalDebit")),
              QStringList{dinheiro(
                  contar(QStringLiteral("SELECT SUM(MovValor) / 100") + contadas + QStringLiteral(" AND MovDeb")))});
    EXPECT_EQ(Valores(bytes, QStringLiteral("GeneralLedgerEntries/TotalCredit")),
              QStringList{dinheiro(contar(QStringLiteral("SELECT SUM(MovValor) / 100") + contadas +
                                          QStringLiteral(" AND NOT MovDeb")))});
    // A transaction has one Period, so the length of this list is the number of transactions.
    const QStringList transaccoes = Valores(bytes, QStringLiteral("GeneralLedgerEntries/Journal/Transaction/Period"));
    EXPECT_EQ(Valores(bytes, QStringLiteral("GeneralLedgerEntries/NumberOfEntries")),
              QStringList{QString::number(transaccoes.size())});
    // Fourteen periods, not fifteen, because the 25 documents of period 0 are not exported as
    // transactions.
    EXPECT_EQ(transaccoes.size(), 14 * 25);
    const qint64 linhas = contar(QStringLiteral("SELECT COUNT(*)") + contadas);
    EXPECT_EQ(Valores(bytes, QStringLiteral("GeneralLedgerEntries/Journal/Transaction/Line/RecordID")).size(), linhas);

    // Opening balances are the charts' period 0, account by account.
    const QStringList ids = Valores(bytes, QStringLiteral("MasterFiles/GeneralLedger/AccountID"));
    // The three lists are matched by position, so this works only while every account writes both
    // balances, zeros included, and accounts come in PlaCon order.
    const QStringList debitos = Valores(bytes, QStringLiteral("MasterFiles/GeneralLedger/OpeningDebitBalance"));
    const QStringList creditos = Valores(bytes, QStringLiteral("MasterFiles/GeneralLedger/OpeningCreditBalance"));
    // Every chart row must be in the file. A shorter list stops the test here, before the loop
    // asks for an index past its end.
    ASSERT_EQ(ids.size(), contar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")));
    // A balance that was never set is null in the chart and must appear as 0.00.
    db::Statement abertura(firma(), QStringLiteral("SELECT PlaCon, IFNULL(PLADEB0, 0) / 100, IFNULL(PLACRE0, 0) / 100 "
                                                   "FROM PLA_GER ORDER BY PlaCon"));
    int comSaldo = 0;
    for (int i = 0; abertura.step(); ++i) {
        EXPECT_EQ(ids.at(i), abertura.asString(0));
        EXPECT_EQ(debitos.at(i), dinheiro(abertura.asInteger(1))) << ids.at(i).toStdString();
        EXPECT_EQ(creditos.at(i), dinheiro(abertura.asInteger(2))) << ids.at(i).toStdString();
        // At least one account has to open with a balance, or the loop would have compared nothing
        // but zeros.
        comSaldo += abertura.asInteger(1) != 0 || abertura.asInteger(2) != 0;
    }
    EXPECT_GT(comSaldo, 0);

    const qint64 clientes = Valores(bytes, QStringLiteral("MasterFiles/Customer/CustomerID")).size();
    const qint64 fornecedores = Valores(bytes, QStringLiteral("MasterFiles/Supplier/SupplierID")).size();
    // Customers are the movement accounts under 211, and suppliers below are those under 221;
    // headings such as 211 itself do not count.
    EXPECT_EQ(clientes,
              contar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaTip = 'M' AND PlaCon LIKE '211%'")));
    EXPECT_EQ(fornecedores,
              contar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaTip = 'M' AND PlaCon LIKE '221%'")));
    // The item count adds chart rows, customers, suppliers and journal lines. Transactions are not
    // in it.
    EXPECT_EQ(r.itens, ids.size() + clientes + fornecedores + linhas);
}

// Runs a table of small journals through the export and compares the summary that ResumoMovimentos
// makes of each file. Adding a case means adding a row with its year, its lines in order of
// writing and the summary expected.
TEST_F(SaftTest, JournalEdgeCases)
{
    using L = Mov;
    const QString f = QStringLiteral("6221"), s = QStringLiteral("2211"), c = QStringLiteral("2111");
    std::vector<L> longo;
    for (int i = 0; i < 12; ++i)
        longo.push_back({5, 6, 30, 123456789, i % 2 ? s : f, i % 2 == 0, 100, QStringLiteral("Longo")});
    // In the expected lines, N is the number of transactions with the debit and credit totals, J a
    // journal, T a transaction (identifier, period, date, description) and L a line (record
    // identifier, account, description, amount). A T line ends in C= or S= in the cases where the
    // first line of the document is on the customer or supplier account.
    struct Caso {
        const char *nome;
        int ano;
        std::vector<L> linhas;
        QStringList esperado;
    };
    // The transaction identifier keeps the period and day as written, even where the date is
    // adjusted: 29 February 2023 stays 2023-02-29 in the identifier but is dated 2023-02-28. Line
    // positions start again in each transaction, so 401 may occur in two periods. In the last case
    // the line without an account adds neither its 9.99 to the totals nor a position to the
    // numbering: the lines around it are 601 and 602. There too "&" becomes "e", angle brackets
    // become « », and a blank description gives way to a text with the document number.
    const Caso casos[] = {
        {"an empty journal", 2024, {}, {QStringLiteral("N=0 D=0.00 C=0.00")}},
        {"period 0 is left out, 13 and 14 are dated in December",
         2024,
         {{1, 0, 1, 1, c, true, 500, QStringLiteral("Abertura")},
          {1, 13, 20, 2, f, true, 100, QStringLiteral("Regularização")},
          {1, 13, 20, 2, s, false, 100, QStringLiteral("Regularização")},
          {1, 14, 31, 3, s, true, 100, QStringLiteral("Fecho")},
          {1, 14, 31, 3, f, false, 100, QStringLiteral("Fecho")}},
         {QStringLiteral("N=2 D=2.00 C=2.00"), QStringLiteral("J 1 Operações Diversas"),
          QStringLiteral("T 2024-13-20 1 2 | 13 | 2024-12-20 | Regularização"),
          QStringLiteral("L 21 6221 Regularização D=1.00"), QStringLiteral("L 22 2211 Regularização C=1.00"),
          QStringLiteral("T 2024-14-31 1 3 | 14 | 2024-12-31 | Fecho | S=2211"),
          QStringLiteral("L 31 2211 Fecho D=1.00"), QStringLiteral("L 32 6221 Fecho C=1.00")}},
        {"29 February of a common year",
         2023,
         {{2, 2, 29, 7, c, true, 100, QStringLiteral("Venda")}, {2, 2, 29, 7, f, false, 100, QStringLiteral("Venda")}},
         {QStringLiteral("N=1 D=1.00 C=1.00"), QStringLiteral("J 2 Vendas"),
          QStringLiteral("T 2023-02-29 2 7 | 2 | 2023-02-28 | Venda | C=2111"),
          QStringLiteral("L 71 2111 Venda D=1.00"), QStringLiteral("L 72 6221 Venda C=1.00")}},
        {"29 February of a leap year",
         2024,
         {{2, 2, 29, 7, c, true, 100, QStringLiteral("Venda")}, {2, 2, 29, 7, f, false, 100, QStringLiteral("Venda")}},
         {QStringLiteral("N=1 D=1.00 C=1.00"), QStringLiteral("J 2 Vendas"),
          QStringLiteral("T 2024-02-29 2 7 | 2 | 2024-02-29 | Venda | C=2111"),
          QStringLiteral("L 71 2111 Venda D=1.00"), QStringLiteral("L 72 6221 Venda C=1.00")}},
        {"29 February of 2100, not a leap year",
         2100,
         {{2, 2, 29, 7, c, true, 100, QStringLiteral("Venda")}, {2, 2, 29, 7, f, false, 100, QStringLiteral("Venda")}},
         {QStringLiteral("N=1 D=1.00 C=1.00"), QStringLiteral("J 2 Vendas"),
          QStringLiteral("T 2100-02-29 2 7 | 2 | 2100-02-28 | Venda | C=2111"),
          QStringLiteral("L 71 2111 Venda D=1.00"), QStringLiteral("L 72 6221 Venda C=1.00")}},
        {"record identifiers of a nine-digit document with twelve lines keep their last ten characters",
         2024,
         longo,
         {QStringLiteral("N=1 D=6.00 C=6.00"), QStringLiteral("J 5 Bancos"),
          QStringLiteral("T 2024-06-30 5 123456789 | 6 | 2024-06-30 | Longo"),
          QStringLiteral("L 1234567891 6221 Longo D=1.00"), QStringLiteral("L 1234567892 2211 Longo C=1.00"),
          QStringLiteral("L 1234567893 6221 Longo D=1.00"), QStringLiteral("L 1234567894 2211 Longo C=1.00"),
          QStringLiteral("L 1234567895 6221 Longo D=1.00"), QStringLiteral("L 1234567896 2211 Longo C=1.00"),
          QStringLiteral("L 1234567897 6221 Longo D=1.00"), QStringLiteral("L 1234567898 2211 Longo C=1.00"),
          QStringLiteral("L 1234567899 6221 Longo D=1.00"), QStringLiteral("L 2345678910 2211 Longo C=1.00"),
          QStringLiteral("L 2345678911 6221 Longo D=1.00"), QStringLiteral("L 2345678912 2211 Longo C=1.00")}},
        {"a document on two days stays one transaction; its number in another period is another",
         2024,
         {{2, 3, 5, 40, f, true, 100, QStringLiteral("A")},
          {2, 3, 9, 40, s, false, 100, QStringLiteral("B")},
          {2, 4, 5, 40, f, true, 200, QStringLiteral("C")},
          {2, 4, 5, 40, s, false, 200, QStringLiteral("C")}},
         {QStringLiteral("N=2 D=3.00 C=3.00"), QStringLiteral("J 2 Vendas"),
          QStringLiteral("T 2024-03-05 2 40 | 3 | 2024-03-05 | A"), QStringLiteral("L 401 6221 A D=1.00"),
          QStringLiteral("L 402 2211 B C=1.00"), QStringLiteral("T 2024-04-05 2 40 | 4 | 2024-04-05 | C"),
          QStringLiteral("L 401 6221 C D=2.00"), QStringLiteral("L 402 2211 C C=2.00")}},
        {"a document with another between its days stays one transaction",
         2024,
         {{2, 3, 5, 40, f, true, 100, QStringLiteral("A")},
          {2, 3, 6, 41, f, true, 300, QStringLiteral("B")},
          {2, 3, 6, 41, s, false, 300, QStringLiteral("B")},
          {2, 3, 9, 40, s, false, 100, QStringLiteral("A")}},
         {QStringLiteral("N=2 D=4.00 C=4.00"), QStringLiteral("J 2 Vendas"),
          QStringLiteral("T 2024-03-05 2 40 | 3 | 2024-03-05 | A"), QStringLiteral("L 401 6221 A D=1.00"),
          QStringLiteral("L 402 2211 A C=1.00"), QStringLiteral("T 2024-03-06 2 41 | 3 | 2024-03-06 | B"),
          QStringLiteral("L 411 6221 B D=3.00"), QStringLiteral("L 412 2211 B C=3.00")}},
        {"the first line in journal and day order dates the transaction, whatever the order of writing",
         2024,
         {{2, 3, 9, 60, f, true, 100, QStringLiteral("Nove")}, {2, 3, 5, 60, s, false, 100, QStringLiteral("Cinco")}},
         {QStringLiteral("N=1 D=1.00 C=1.00"), QStringLiteral("J 2 Vendas"),
          QStringLiteral("T 2024-03-05 2 60 | 3 | 2024-03-05 | Cinco | S=2211"),
          QStringLiteral("L 601 2211 Cinco C=1.00"), QStringLiteral("L 602 6221 Nove D=1.00")}},
        {"a document moved partly to a lower journal stands under that journal, dated by its line there",
         2024,
         {{2, 3, 5, 50, s, false, 100, QStringLiteral("Em Vendas")},
          {1, 3, 12, 50, f, true, 100, QStringLiteral("Em Diversas")}},
         {QStringLiteral("N=1 D=1.00 C=1.00"), QStringLiteral("J 1 Operações Diversas"),
          QStringLiteral("T 2024-03-12 1 50 | 3 | 2024-03-12 | Em Diversas"),
          QStringLiteral("L 501 6221 Em Diversas D=1.00"), QStringLiteral("L 502 2211 Em Vendas C=1.00")}},
        {"a document whose lines are in two journals stays one transaction in the first",
         2024,
         {{1, 3, 5, 50, f, true, 100, QStringLiteral("X")}, {2, 3, 5, 50, s, false, 100, QStringLiteral("X")}},
         {QStringLiteral("N=1 D=1.00 C=1.00"), QStringLiteral("J 1 Operações Diversas"),
          QStringLiteral("T 2024-03-05 1 50 | 3 | 2024-03-05 | X"), QStringLiteral("L 501 6221 X D=1.00"),
          QStringLiteral("L 502 2211 X C=1.00")}},
        {"signs, empty descriptions, lines without an account and a missing journal",
         2024,
         {{44, 5, 2, 60, c, true, 100, QStringLiteral("Compra & venda <urgente>")},
          {44, 5, 2, 60, QString(), false, 999, QStringLiteral("Sem conta")},
          {44, 5, 2, 60, f, false, 100, QStringLiteral("  ")}},
         {QStringLiteral("N=1 D=1.00 C=1.00"), QStringLiteral("J 44 Geral"),
          QStringLiteral("T 2024-05-02 44 60 | 5 | 2024-05-02 | Compra e venda «urgente» | C=2111"),
          QStringLiteral("L 601 2111 Compra e venda «urgente» D=1.00"),
          QStringLiteral("L 602 6221 * Movimento Nº 60 * C=1.00")}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // All cases share one database, so the journal is emptied first; otherwise the lines of
        // the previous case would enter the totals.
        firma().exec(QStringLiteral("DELETE FROM PLA_MOV"));
        for (const L &l : caso.linhas)
            escrever(l);
        const QByteArray bytes = exportar(opcoes(1, caso.ano));
        EXPECT_EQ(ResumoMovimentos(bytes), caso.esperado);
        // The adjusted dates and shortened identifiers must also satisfy the schema, not just the
        // summary.
        EXPECT_EQ(ErrosDeEsquema(bytes), QStringList());
    }
}

TEST_F(SaftTest, HeaderAndThirdPartiesTakeTheirFallbacks)
{
    // These are read back below with first(), which relies on 2111 being the first customer and
    // 2211 the first supplier in the file.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaContrib = '', PlaPais = '' WHERE PlaCon IN ('2111', '2211')"));
    // Both accounts lose their description but fare differently: 211 disappears from the file,
    // while 2112 stays with a text made from its number.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaDes = '' WHERE PlaCon IN ('211', '2112')"));
    const QByteArray bytes = exportar(opcoes());
    // Without a registry number the company is known by its tax number.
    EXPECT_EQ(Valores(bytes, QStringLiteral("Header/CompanyID")), QStringList{QStringLiteral("501234567")});
    const QStringList ids = Valores(bytes, QStringLiteral("MasterFiles/GeneralLedger/AccountID"));
    EXPECT_FALSE(ids.contains(QStringLiteral("211")));
    // The position in the list of identifiers also finds the description, since each account
    // writes one of both. The assertion keeps a missing account, index -1, from reaching at().
    const int i = int(ids.indexOf(QStringLiteral("2112")));
    ASSERT_GE(i, 0);
    EXPECT_EQ(Valores(bytes, QStringLiteral("MasterFiles/GeneralLedger/AccountDescription")).at(i),
              QStringLiteral("* Conta Nº 2112 *"));
    // A customer without a tax number gets a numeric placeholder and the country PT, whereas a
    // supplier gets a word instead of a number.
    EXPECT_EQ(Valores(bytes, QStringLiteral("MasterFiles/Customer/CustomerTaxID")).first(),
              QStringLiteral("999999990"));
    EXPECT_EQ(Valores(bytes, QStringLiteral("MasterFiles/Customer/BillingAddress/Country")).first(),
              QStringLiteral("PT"));
    EXPECT_EQ(Valores(bytes, QStringLiteral("MasterFiles/Supplier/SupplierTaxID")).first(),
              QStringLiteral("Desconhecido"));
    EXPECT_EQ(ErrosDeEsquema(bytes), QStringList());
}

TEST_F(SaftTest, CharactersOutsideWindows1252BecomeQuestionMarksAndAreCounted)
{
    // "ő" has no place in Windows-1252, while "€" has one, at byte 0x80.
    escrever({1, 1, 2, 1, QStringLiteral("6221"), true, 1000, QStringLiteral("Liszt Ferenc ő € 10")});
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // the "c" of "controlo" is one.
    escrever({1, 1, 2, 1, QStringLiteral("2211"), false, 1000,
              QStringLiteral("Linha\tcom\x01"
                             "controlo")});
    ResultadoSaft r;
    const QByteArray bytes = exportar(opcoes(), &r);
    // "ő" twice (transaction and line); "€" is in the code page.
    EXPECT_EQ(r.substituidos, 2);
    // The replaced letter is a plain question mark, and the euro sign is searched for as its
    // single byte.
    EXPECT_TRUE(bytes.contains("<Description>Liszt Ferenc ? \x80 10</Description>"));
    // The tab and the control character each become a blank. Neither is counted among the
    // replacements, which stay at two.
    EXPECT_TRUE(bytes.contains("<Description>Linha com controlo</Description>"));
    EXPECT_EQ(ErrosDeEsquema(bytes), QStringList());
}

TEST_F(SaftTest, AFailedExportLeavesThePreviousFileAndNoOther)
{
    // A folder of its own lets the listing at the end show exactly what the exports left there.
    const QString caminho = pasta.filePath(QStringLiteral("saida/SAF-T-PT.xml"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(caminho).path()));
    {
        // The inner block closes the earlier file, and so puts its content on disk, before
        // anything else writes to that path.
        QFile anterior(caminho);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
    }
    // A writer that fails half-way never replaces the file.
    {
        // Output is written and flushed, but the object goes out of scope with no further call, so
        // the text must not reach the final path.
        FicheiroSaida saida(caminho);
        saida.Escrever("<?xml");
        saida.Despejar();
    }
    // Without the journal table under its name the export cannot read its lines and has to throw.
    firma().exec(QStringLiteral("ALTER TABLE PLA_MOV RENAME TO PLA_MOV_X"));
    EXPECT_THROW(EscritorSaft(firma(), {}, opcoes()).ExportarAuditFile(caminho), std::exception);
    EXPECT_EQ(ler(caminho), QByteArray("anterior"));
    // Hidden files are listed too, so a temporary file left by either attempt would show up here.
    EXPECT_EQ(QDir(QFileInfo(caminho).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("SAF-T-PT.xml")});
}

// The seed company keeps the books of an Angolan company: the tax
// authority's schema refuses only its identification (a ten-digit tax
// number and no Portuguese postal code); with a Portuguese one the file
// is valid.
class SaftEmpresaDemonstracao : public SaftTest
{
protected:
    // Prepares the databases from another seed file in place of the base class's set-up, which is
    // not called.
    void SetUp() override { Preparar(QStringLiteral("System/Data/Std_SNC_Firma999.abs")); }
};

TEST_F(SaftEmpresaDemonstracao, SchemaRefusesOnlyTheAngolanIdentification)
{
    // One balanced entry of 2500.00 in January gives the file a transaction to validate.
    lancar({1, 1, 15, 1, QStringLiteral("212"), true, 250000, QStringLiteral("Compra de mercadorias")});
    lancar({1, 1, 15, 1, QStringLiteral("31111"), false, 250000, QStringLiteral("Compra de mercadorias")});
    QStringList elementos;
    // Each error starts with the element's name and a colon, so the part before the first colon is
    // kept. An element refused for several reasons is then reduced to one entry.
    for (const QString &e : ErrosDeEsquema(exportar(opcoes(999, 2010))))
        elementos << e.section(QLatin1Char(':'), 0, 0);
    elementos.removeDuplicates();
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    EXPECT_EQ(elementos, (QStringList{QStringLiteral("TaxRegistrationNumber"), QStringLiteral("PostalCode")}));

    comum().exec(QStringLiteral("UPDATE Firmas SET FirContrib = 509000999, FirCodPostal = '1000-001' "
                                "WHERE FirNumero = 999"));
    // The options are built again because they carry the company's data as read when opcoes is
    // called; an earlier copy would still hold the old tax number.
    EXPECT_EQ(ErrosDeEsquema(exportar(opcoes(999, 2010))), QStringList());
}

} // namespace
