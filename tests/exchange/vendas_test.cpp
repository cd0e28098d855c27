/*
 * Checks the import of sales documents from two dBASE tables into the accounts, once with good
 * data and then with tables that must be refused. Each test writes its tables through Ficheiros
 * into the test folder, runs ImportarVendas with the settings of parametros(), and reads the
 * journal and the chart of accounts back with SQL. The refusals run inside ExecutarImportacao,
 * which turns the failure into a message kept in `respostas`. Those tests also compare the bytes
 * of the books' file before and after, so a partial import cannot go unnoticed.
 */
#include "movimentos_fixture.h"

#include "exchange/movimentos/form_importacao.h"
#include "exchange/vendas/importacao_vendas.h"
#include "predecessor_fixture.h"
#include "vendas_fixture.h"

#include <limits>

namespace
{

using SalesImportTest = ExchangeTest;

// Settings common to the tests. The expected lines depend on them: the first imported document
// becomes number 7 and the lines stand in journal 5. A test that needs locked periods sets them on
// its own copy.
ParametrosImportacaoVendas parametros()
{
    ParametrosImportacaoVendas p;
    p.primeiroNumero = 7;
    p.diario = 5;
    p.dataTrabalho = QDate(2024, 3, 31);
    return p;
}

// One text per journal line, in posting order because of rowid. MovValor is held in
// ten-thousandths, so dividing by 100 gives cents: 123.00 is stored as 1230000 and reads 12300
// here.
const QString kLinhas = QStringLiteral(
    "SELECT MovNint, MovMes, MovDia, MovCon, CASE WHEN MovDeb THEN 'D' ELSE 'C' END, MovValor / 100, MovDes, "
    "MovDiario, MovTipo FROM PLA_MOV ORDER BY rowid");

TEST_F(SalesImportTest, DocumentsArePostedByTheSchemeOfTheirType)
{
    // The dots of the tax number are dropped. The period, with a two-digit month, goes into the
    // name only when the flag is true; otherwise year and month have no effect.
    EXPECT_EQ(NomeTabelaVendas(QStringLiteral("123.456.789"), 2014, 3, true, QStringLiteral("CliHis")),
              QStringLiteral("SNC_123456789_2014-03_CliHis.dbf"));
    EXPECT_EQ(NomeTabelaVendas(QStringLiteral("123456789"), 2014, 3, false, QStringLiteral("CliMes")),
              QStringLiteral("SNC_123456789_CliMes.dbf"));
    // The last argument is the number of digits for the customer: 123 is filled with zeros to
    // 000123, a longer number keeps its last six digits (12345678 gives 345678), and 0 appends the
    // number as it is.
    EXPECT_EQ(ContaCliente(QStringLiteral("21111"), 123, 6), QStringLiteral("21111000123"));
    EXPECT_EQ(ContaCliente(QStringLiteral("21111"), 12345678, 6), QStringLiteral("21111345678"));
    EXPECT_EQ(ContaCliente(QStringLiteral("21111"), 123, 0), QStringLiteral("21111123"));

    // Customer 124 has an account without a tax number; customer 45 is in
    // no table.
    conta(QStringLiteral("21111000124"), QStringLiteral("M"), QStringLiteral("Beta"));
    // Nine records, of which eight are posted: GT 1, of type 20, is passed over and takes no
    // number, so VD 1 follows FT 2 as number 9. FT 1 and FT 2 must give the same postings although
    // their bases differ: with 5 in the last column the base of 123.00 includes the VAT, and
    // 123.00 - 23.00 leaves 100.00. Customer 0 stands for no customer account, so the other side
    // goes to 111.
    const Ficheiros f(pasta.path(),
                      {
                          {"11", "123", "FT 1", "123.00", "20240115", "", "", "", "100.00", "", "", "23.00", "0"},
                          {"11", "124", "FT 2", "123.00", "20240116", "", "", "", "123.00", "", "", "23.00", "5"},
                          {"20", "123", "GT 1", "999.00", "20240116"},
                          {"12", "0", "VD 1", "50.00", "20240117", "50.00"},
                          {"16", "45", "VD 2", "10.60", "20240117", "", "10.00", "", "", "0.60", "", "", "0"},
                          {"31", "123", "RC 1", "123.00", "20240120"},
                          {"40", "123", "NC 1", "12.30", "20240121", "", "", "", "10.00", "", "", "2.30", "0"},
                          {"13", "0", "VB 1", "61.50", "20240302", "", "", "", "50.00", "", "", "11.50", "0"},
                          {"40", "0", "NC 2", "5.00", "20240303", "5.00"},
                      });
    ui::RecordedProgress notas;
    const ResultadoImportacaoVendas r =
        ImportarVendas(firma(), f.historico, f.clientes, DefinicoesVendas(), parametros(), notas);
    EXPECT_EQ(r.documentos, 8);
    // Only customer 123 counts as new. The account of customer 45 is opened too, but by the
    // posting itself and without customer data, so it is not in this count.
    EXPECT_EQ(r.contasNovas, 1);
    // Customer 124, whose existing account gains the tax number and the country.
    EXPECT_EQ(r.contasCompletadas, 1);
    // The last digit of the sales account follows the column of the base: 71111 for base 1, 71113
    // for base 3 and 71114 for the exempt amount. VD 2 names a customer, so its 10.60 is debited
    // to 21111000045 and credited again against 111, which leaves that account at zero. Credit
    // notes swap the sides and use 71713, 71714 and 24341.
    EXPECT_EQ(linhasDe(firma(), kLinhas), QStringList({
                                              "7|1|15|21111000123|D|12300|Fatura FT 1|5|I",
                                              "7|1|15|71113|C|10000|Fatura FT 1|5|I",
                                              "7|1|15|243113|C|2300|Fatura FT 1|5|I",
                                              "8|1|16|21111000124|D|12300|Fatura FT 2|5|I",
                                              "8|1|16|71113|C|10000|Fatura FT 2|5|I",
                                              "8|1|16|243113|C|2300|Fatura FT 2|5|I",
                                              "9|1|17|111|D|5000|Venda a Dinheiro VD 1|5|I",
                                              "9|1|17|71114|C|5000|Venda a Dinheiro VD 1|5|I",
                                              "10|1|17|21111000045|D|1060|Venda a Dinheiro VD 2|5|I",
                                              "10|1|17|71111|C|1000|Venda a Dinheiro VD 2|5|I",
                                              "10|1|17|243111|C|60|Venda a Dinheiro VD 2|5|I",
                                              "10|1|17|111|D|1060|Venda a Dinheiro VD 2|5|I",
                                              "10|1|17|21111000045|C|1060|Venda a Dinheiro VD 2|5|I",
                                              "11|1|20|21111000123|C|12300|Recibo RC 1|5|I",
                                              "11|1|20|111|D|12300|Recibo RC 1|5|I",
                                              "12|1|21|21111000123|C|1230|Nota de Crédito NC 1|5|I",
                                              "12|1|21|71713|D|1000|Nota de Crédito NC 1|5|I",
                                              "12|1|21|24341|D|230|Nota de Crédito NC 1|5|I",
                                              "13|3|2|111|D|6150|Venda ao Balcão VB 1|5|I",
                                              "13|3|2|71113|C|5000|Venda ao Balcão VB 1|5|I",
                                              "13|3|2|243113|C|1150|Venda ao Balcão VB 1|5|I",
                                              "14|3|3|111|C|500|Nota de Crédito NC 2|5|I",
                                              "14|3|3|71714|D|500|Nota de Crédito NC 2|5|I",
                                          }));
    // The tax number loses its prefix and dots, and the country is stored in capitals. Account
    // 21111000124 keeps the name Beta although the customer table says "Beta, Lda": completing an
    // account does not rename it.
    EXPECT_EQ(linhasDe(firma(), QStringLiteral("SELECT PlaCon, PlaTip, PlaDes, PlaPais, PlaContrib FROM PLA_GER "
                                               "WHERE PlaCon LIKE '21111000%' ORDER BY PlaCon")),
              QStringList({"21111000045|M|* ABERTO AUTOMATICAMENTE *|NULL|NULL",
                           "21111000123|M|Conceição & Filhos|PT|501964843", "21111000124|M|Beta|ES|508000000"}));
    EXPECT_TRUE(notas.notes.contains(QStringLiteral(" - Nova conta: 21111000123 Conceição & Filhos")));
    EXPECT_TRUE(notas.notes.contains(QStringLiteral(" - Contrib. Actualizado: 21111000124 Beta, Lda")));
    // Only the beginning of this note is compared. Number 10 is VD 2, the document whose customer
    // is in no table.
    EXPECT_FALSE(notas.notes.filter(QStringLiteral(" - Nº 10 Conta 21111000045")).isEmpty());
    EXPECT_TRUE(notas.notes.contains(QStringLiteral("Importação concluída. Importadas 23 linhas de movimentos.")));
    esperarIgualAReconstrucao(firma());
}

TEST_F(SalesImportTest, ABadTableImportsNothingAndNamesTheRecord)
{
    // The history table without its last field, SICPRECO.
    const QList<dbf::Field> semPreco = kHistorico.mid(0, kHistorico.size() - 1);
    // The index is the month itself, so 2 is February. The lock of the whole year below makes the
    // message list the months that occur in the file, January and February, not all twelve.
    BloqueiosAno fevereiro;
    fevereiro.periodos[2] = true;
    BloqueiosAno ano;
    ano.ano = true;
    // One refused import: the tables to write, the locks in force and the message expected. In the
    // message %1 stands for the path of the history table and %2 for that of the customers.
    struct Caso {
        QList<dbf::Field> campos;
        QList<Documento> documentos;
        QString mensagem;
        BloqueiosAno bloqueios = {};
        int cabecalhoHistorico = -1; // the record count its header gives, when not the true one
        int cabecalhoClientes = -1;
    };
    // A good record put before the bad one. It shows that records are counted from 1 and that a
    // valid document ahead of the error is not kept either.
    const Documento bom = {"11", "123", "FT 1", "123.00", "20240115", "", "", "", "100.00", "", "", "23.00", "0"};
    const Documento fevereiroBom = {"13", "0", "VB 2", "12.30", "20240201", "12.30"};
    const QString centimos = QStringLiteral("tem fracções de cêntimo: os valores só podem ter duas casas decimais");
    const Caso casos[] = {
        {semPreco, {bom}, QStringLiteral("O ficheiro %1 não tem o campo SicPreco")},
        {kHistorico,
         {bom, {"11", "123", "FT 2", "12a", "20240115"}},
         QStringLiteral("Registo 2 do ficheiro %1, campo SICVAL: \"12a\" não é um valor")},
        {kHistorico,
         {bom, {"11", "123", "FT 2", "1.00", "20240230"}},
         QStringLiteral("Registo 2 do ficheiro %1, campo SICDAT: \"20240230\" não é uma data")},
        {kHistorico,
         {bom, {"11", "12x", "FT 2", "1.00", "20240201"}},
         QStringLiteral("Registo 2 do ficheiro %1, campo SICCLI: \"12x\" não é um número inteiro")},
        {kHistorico,
         {bom, {"31", "1", "RC 2", "1.00", ""}},
         QStringLiteral("Registo 2 do ficheiro %1, campo SICDAT: falta a data do documento")},
        // Fractions of a cent are refused, never rounded.
        {kHistorico,
         {bom, {"13", "0", "VB 2", "123.45678", "20240201", "123.45678"}},
         QStringLiteral("Registo 2 do ficheiro %1, campo SICVAL: \"123.45678\" ") + centimos},
        {kHistorico,
         {bom, {"11", "123", "FT 2", "123.00", "20240201", "", "", "", "100.001", "", "", "23.00", "0"}},
         QStringLiteral("Registo 2 do ficheiro %1, campo SICINC3: \"100.001\" ") + centimos},
        // A header that counts fewer records than the file holds.
        {kHistorico,
         {bom, bom},
         QStringLiteral("O ficheiro %1 está danificado: tem 2 registos, mas o cabeçalho indica 1"),
         {},
         1},
        {kHistorico,
         {bom},
         QStringLiteral("O ficheiro %2 está danificado: tem 2 registos, mas o cabeçalho indica 0"),
         {},
         -1,
         0},
        // Documents of a locked period.
        {kHistorico,
         {bom, fevereiroBom},
         QStringLiteral("O ficheiro tem movimentos de períodos bloqueados: 2 (Fevereiro).\r\n\r\nNada foi importado. "
                        "Para os importar, desbloqueie esses períodos nos dados da firma."),
         fevereiro},
        {kHistorico,
         {bom, fevereiroBom},
         QStringLiteral("O ficheiro tem movimentos de períodos bloqueados: 1 (Janeiro), 2 (Fevereiro).\r\n\r\nNada "
                        "foi importado. Para os importar, desbloqueie esses períodos nos dados da firma."),
         ano},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // Ficheiros deletes and rewrites both tables, so nothing of the previous case, such as an
        // altered header, is carried along.
        const Ficheiros f(pasta.path(), c.documentos, c.campos);
        // The test is for >= 0 because 0 is a count in use: the customers case writes 0 over a
        // table of two records.
        if (c.cabecalhoHistorico >= 0)
            ContarNoCabecalho(f.historico, quint32(c.cabecalhoHistorico));
        if (c.cabecalhoClientes >= 0)
            ContarNoCabecalho(f.clientes, quint32(c.cabecalhoClientes));
        // The books as they stand before the import, compared byte for byte at the end of the
        // round.
        const QByteArray livros = ler(firma().fileName());
        ParametrosImportacaoVendas p = parametros();
        p.bloqueios = c.bloqueios;
        ui::RecordedProgress notas;
        bool falhou = false;
        // The flag is set before the import and cleared only once it has returned, so it stays
        // true exactly when ImportarVendas is left by an exception.
        ExecutarImportacao([&] {
            falhou = true;
            const qint64 linhas =
                ImportarVendas(firma(), f.historico, f.clientes, DefinicoesVendas(), p, notas).importadas;
            falhou = false;
            return std::optional<qint64>(linhas);
        });
        EXPECT_TRUE(falhou);
        ASSERT_FALSE(respostas->messages.empty());
        // Replaced by name and not with arg(), which fills the lowest marker present: in a message
        // holding only %2 it would put the first path given.
        QString esperada = c.mensagem;
        esperada.replace(QStringLiteral("%1"), QDir::toNativeSeparators(f.historico));
        esperada.replace(QStringLiteral("%2"), QDir::toNativeSeparators(f.clientes));
        // Messages add up over the cases, so the last one belongs to this case.
        EXPECT_EQ(respostas->messages.back().text,
                  QStringLiteral("Não foi possível importar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\n") +
                      esperada);
        EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 0);
        // Customer 123 has no account yet, so an account opened before the failure would show
        // here.
        EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaCon LIKE '21111000%'")).toInt(),
                  0);
        EXPECT_EQ(ler(firma().fileName()), livros);
    }
}

TEST_F(SalesImportTest, AmountsInCentsGoInAndABalanceBeyondTheRangeOfMoneyNamesItsRecord)
{
    // Trailing zeros are no fractions of a cent.
    {
        // 12.3000 is worth exactly 12.30 and is accepted, unlike 123.45678 in the test above. It
        // is stored as 123000.
        const Ficheiros f(pasta.path(), {{"13", "0", "VB 1", "12.3000", "20240115", "12.3000"}});
        ui::RecordedProgress notas;
        const ResultadoImportacaoVendas r =
            ImportarVendas(firma(), f.historico, f.clientes, DefinicoesVendas(), parametros(), notas);
        EXPECT_EQ(r.importadas, 2);
        EXPECT_EQ(linhasDe(firma(), QStringLiteral("SELECT MovCon, MovValor FROM PLA_MOV ORDER BY rowid")),
                  QStringList({"111|123000", "71114|123000"}));
    }
    // Brings the February credit of account 71 to 100 units below the largest 64-bit value, which
    // is one cent. The sale below adds 1.00, or 10000 units, and so overflows it.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PLACRE2 = :quase WHERE PlaCon = '71'"),
                 {{QStringLiteral(":quase"), std::numeric_limits<qlonglong>::max() - 100}});
    // Read after the UPDATE, so that the comparison at the end covers the import alone.
    const QByteArray livros = ler(firma().fileName());
    const Ficheiros f(pasta.path(), {{"13", "0", "VB 2", "1.00", "20240201", "1.00"}});
    ui::RecordedProgress notas;
    ExecutarImportacao([&] {
        return std::optional<qint64>(
            ImportarVendas(firma(), f.historico, f.clientes, DefinicoesVendas(), parametros(), notas).importadas);
    });
    ASSERT_FALSE(respostas->messages.empty());
    // The sale posts to 71114, but the message names 71, the account above it, where the sum no
    // longer fits. The record number leads back to the line of the table.
    EXPECT_EQ(respostas->messages.back().text,
              QStringLiteral("Não foi possível importar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\nRegisto 1 do "
                             "ficheiro %1: ")
                      .arg(QDir::toNativeSeparators(f.historico)) +
                  MoneyOverflow::text() +
                  QStringLiteral(" (71 -> O saldo da conta ultrapassaria o valor máximo permitido)"));
    EXPECT_EQ(ler(firma().fileName()), livros);
}

} // namespace
