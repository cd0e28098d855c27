/*
 * Checks the periodic and the annual VAT return, from posted entries to printed pages. The fixture
 * posts a few documents to the company database and copies the common database, whose table rows
 * say which accounts feed which cell. The calculation tests read the chart, add up the cells for a
 * range of months and turn them into named report variables. The dialog tests give the same two
 * databases to the forms, print, and keep the variables and text while the preview is up. Expected
 * amounts are written as sums of posted cents, so they can be traced back to the documents.
 */
#include "report_fixture.h"

#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/report/exports.h"
#include "platform/report/variables.h"
#include "reports/statements/form_mapa_iva_ano.h"
#include "reports/statements/form_mapa_iva_mes.h"
#include "support/exported_bytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace
{

// The argument is in cents: euros(2300) is 23.00.
Money euros(qint64 cents)
{
    return Money::fromCents(cents);
}

// A company-year with a quarter of sales and purchases posted through the
// balance engine, and a common file whose VAT tables the test fills.
class VatReturnTest : public ReportFixture
{
protected:
    // Prepares both databases. The posted amounts are the ones that later expectations spell out.
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A fatal check in the base set-up leaves just that function, so this one has to stop by
        // itself.
        if (HasFatalFailure())
            return;
        const QString ficheiroComum = pasta.filePath(QStringLiteral("UserDB/SNC_DbFirmas.abs"));
        ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_DbFirmas.abs")), ficheiroComum));
        // A copied file takes over the permissions of its source, and the tests need to insert and
        // delete rows.
        QFile(ficheiroComum).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        comum.open(ficheiroComum);

        db::Transaction t(firma);
        // Lines posted with the same number belong to one document, and the amounts of each
        // document balance.
        qint64 doc = 0;
        // Sales at the normal rate, a sale returned, purchases of goods and
        // of electricity, in the months of the first quarter and in April.
        const struct {
            int mes;
            qint64 base, iva; // cents
        } vendas[] = {{1, 100000, 23000}, {2, 250050, 57512}, {3, 999, 230}, {4, 70000, 16100}};
        // The customer is debited with base and tax, and sales and tax are credited: in January
        // 1000.00 and 230.00 against 1230.00.
        for (const auto &v : vendas) {
            ++doc;
            post({QStringLiteral("2111"), {}, {}, v.mes, true, euros(v.base + v.iva)}, doc);
            post({QStringLiteral("711"), {}, {}, v.mes, false, euros(v.base)}, doc);
            post({QStringLiteral("24331"), {}, {}, v.mes, false, euros(v.iva)}, doc);
        }
        ++doc;
        // The returned sale runs the other way, with 100.00 and its tax of 23.00 debited and
        // 123.00 credited to the customer.
        post({QStringLiteral("717"), {}, {}, 3, true, euros(10000)}, doc);
        post({QStringLiteral("24341"), {}, {}, 3, true, euros(2300)}, doc);
        post({QStringLiteral("2111"), {}, {}, 3, false, euros(12300)}, doc);
        // The purchase in month 5 lies outside the first quarter, so a calculation that ignores
        // the months gives a wrong amount.
        const struct {
            int mes;
            const char *gasto, *iva;
            qint64 base, imposto;
        } compras[] = {
            {1, "311", "24321", 40000, 9200}, {2, "6241", "24323", 12345, 2839}, {5, "311", "24321", 500, 115}};
        for (const auto &c : compras) {
            ++doc;
            post({QString::fromLatin1(c.gasto), {}, {}, c.mes, true, euros(c.base)}, doc);
            post({QString::fromLatin1(c.iva), {}, {}, c.mes, true, euros(c.imposto)}, doc);
            post({QStringLiteral("2211"), {}, {}, c.mes, false, euros(c.base + c.imposto)}, doc);
        }
        // Ends the transaction before a test reads the postings.
        t.commit();
    }

    void TearDown() override
    {
        // The common database is closed before the base fixture finishes.
        comum.close();
        ReportFixture::TearDown();
    }

    // Adds a row to the periodic table. d and c are the account lists added by debit and by
    // credit, md and mc the ones subtracted; a list holds one account per line.
    void linhaIvaMes(int codigo, const QString &d, const QString &c, const QString &md = {}, const QString &mc = {})
    {
        // The lists are bound as parameters, so their line breaks reach the table unchanged.
        comum.exec(QStringLiteral("INSERT INTO TabIvaMes (Q6_Codigo, Q6_Descritivo, Q6_ContasD, Q6_ContasC, "
                                  "Q6_ContasMenosD, Q6_ContasMenosC) VALUES (:n, 'x', :d, :c, :md, :mc)"),
                   {{QStringLiteral("n"), codigo},
                    {QStringLiteral("d"), d},
                    {QStringLiteral("c"), c},
                    {QStringLiteral("md"), md},
                    {QStringLiteral("mc"), mc}});
    }

    // Adds a row to the annual table. Quadro and description are the same in each row, so the code
    // is what tells the rows apart.
    void linhaIvaAno(const QString &codigo, const QString &d, const QString &c = {})
    {
        comum.exec(QStringLiteral("INSERT INTO TabIvaAno (AL_Codigo, AL_Quadro, AL_Descritivo, AL_ContasD, AL_ContasC) "
                                  "VALUES (:n, '03', 'x', :d, :c)"),
                   {{QStringLiteral("n"), codigo}, {QStringLiteral("d"), d}, {QStringLiteral("c"), c}});
    }

    // Bundles what a form reads from. It holds the addresses of the fixture's databases, so a form
    // that uses it must be gone before they are.
    FontesDemonstracao fontes(int mes = 3)
    {
        FontesDemonstracao f;
        f.comum = &comum;
        f.firma = &firma;
        f.contexto = ContextoMapaDoPrograma();
        // Set after the program's context has been copied in, which would otherwise overwrite the
        // month.
        f.contexto.mes = mes;
        return f;
    }

    // Prints and, while the preview is up, keeps the report's variables and
    // its text export.
    struct Impressao {
        std::map<QString, report::Value> variaveis;
        // A name the report was not given makes at() throw, and the test fails instead of
        // comparing an empty text.
        QString textoDe(const QString &nome) const { return variaveis.at(nome).asText(); }
        QString texto;
    };
    // Takes the common base of both forms. If no preview opens, the result comes back empty.
    Impressao imprimir(TFormMapaDemonstracao &dialogo)
    {
        Impressao i;
        // The handler fills i by reference while click() is still running. It stays queued if
        // nothing is printed, and must then be removed before another window opens.
        respostas->dialogs.push_back([&](QDialog &) {
            // The values are copied because the report's variables are shared and the next print
            // may change them.
            for (const auto &e : frxReport1().variables().entries())
                i.variaveis[e.name] = e.value;
            i.texto = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Text));
            return 0;
        });
        dialogo.btnImprimir->click();
        return i;
    }

    // Opened in SetUp on the copied file and closed in TearDown.
    db::Database comum;
};

// A missing cell, or one that is no amount, gives raw -1, a fraction of a cent that no expected
// amount equals. It therefore cannot pass for a cell that is zero.
Money celula(const std::map<QString, report::Value> &v, const QString &nome)
{
    const auto it = v.find(nome);
    if (it == v.end() || it->second.kind() != report::Value::Kind::Money)
        return Money::fromRaw(-1);
    return it->second.asMoney();
}

TEST_F(VatReturnTest, PeriodChoicesAndTitles)
{
    // Items 0 to 3 are the quarters and items 4 to 15 the months, the month being the item less 3:
    // item 8 is month 5.
    const struct {
        int item;
        IntervaloMeses meses;
    } itens[] = {{0, {1, 3}}, {1, {4, 6}}, {2, {7, 9}}, {3, {10, 12}}, {4, {1, 1}}, {8, {5, 5}}, {15, {12, 12}}};
    for (const auto &i : itens)
        EXPECT_EQ(MesesDoItemIva(i.item), i.meses) << i.item;
    EXPECT_EQ(ItensPeriodoIva().size(), 16);

    // The working period opens its month; the opening, adjustment and
    // closing periods open the fourth quarter.
    const std::pair<int, int> aberturas[] = {{0, 3}, {1, 4}, {5, 8}, {12, 15}, {13, 3}, {14, 3}};
    for (const auto &[mes, item] : aberturas)
        EXPECT_EQ(ItemIvaDoPeriodo(mes), item) << mes;

    EXPECT_EQ(TituloIvaMes(1, 2014), QStringLiteral("2º Trimestre de 2014"));
    // Item 6 is the month 6 - 3 = 3, March.
    EXPECT_EQ(TituloIvaMes(6, 2014), QStringLiteral("Mês de Março de 2014"));
    EXPECT_EQ(TituloIvaAno(2014), QStringLiteral("ANO DE 2014"));
}

TEST_F(VatReturnTest, PeriodicCellsAddTheirRowsAndOnlyTheFormsCellsAreHandedOver)
{
    // The chart and its posted values are read once, and the calculations below work from this
    // object.
    const PlanoValores plano = PlanoValores::Ler(firma);
    // The four lists stand in the order debit, credit, less debit, less credit. Cell 3 is thus the
    // credits of 711 less the debits of 717.
    const std::vector<LinhaTabIvaMes> linhas = {
        {3, {{}, QStringLiteral("711"), QStringLiteral("717"), {}}},
        {4, {{}, QStringLiteral("24331"), {}, {}}},
        {20, {QStringLiteral("24321"), {}, {}, {}}},
        {20, {QStringLiteral("24323"), {}, {}, {}}}, // rows of one cell add up
        {30, {QStringLiteral("2111"), {}, {}, {}}},  // a cell the form does not show
        {0, {QStringLiteral("711"), {}, {}, {}}},    // no such cells
        {111, {QStringLiteral("711"), {}, {}, {}}},
        {104, {{}, QStringLiteral("24331"), {}, {}}},
    };
    const CelulasMapa trimestre = CalcularIvaMes(plano, linhas, MesesDoItemIva(0));
    // 351049 cents of sales less 10000 returned give 3410.49; the April sale stays out.
    EXPECT_EQ(trimestre[3], euros(100000 + 250050 + 999 - 10000));
    EXPECT_EQ(trimestre[4], euros(23000 + 57512 + 230));
    EXPECT_EQ(trimestre[20], euros(9200 + 2839));
    EXPECT_EQ(trimestre[104], trimestre[4]);
    // No purchase was posted in April, so the cell is zero even though its accounts moved in other
    // months.
    EXPECT_EQ(CalcularIvaMes(plano, linhas, MesesDoItemIva(7))[20], euros(0));   // April
    EXPECT_EQ(CalcularIvaMes(plano, linhas, MesesDoItemIva(8))[20], euros(115)); // May
    // The codes reported are those outside 1 to 110. Cell 30 is not among them: it is a possible
    // cell that the form does not show.
    EXPECT_EQ(CodigosInvalidosIvaMes(linhas), (QStringList{QStringLiteral("0"), QStringLiteral("111")}));

    const VariaveisMapa v = VariaveisIvaMes(QStringLiteral("T"), true, trimestre);
    QStringList nomes;
    for (const auto &[nome, valor] : v)
        nomes << nome;
    // The title, the flag for Quadro 06A and 36 cells.
    EXPECT_EQ(nomes.size(), 2 + 36);
    // The position matters as well as the name: after Q09 comes Q12, with no empty place for the
    // numbers the form skips.
    EXPECT_EQ(nomes.mid(0, 4), (QStringList{"Titulo do Mapa", "Quadro 06A", "Q01", "Q02"}));
    EXPECT_EQ(nomes.mid(10, 3), (QStringList{"Q09", "Q12", "Q13"}));
    EXPECT_EQ(nomes.mid(22, 6), (QStringList{"Q40", "Q41", "Q61", "Q65", "Q66", "Q67"}));
    EXPECT_EQ(nomes.mid(28, 4), (QStringList{"Q68", "Q81", "Q97", "Q98"}));
    EXPECT_EQ(nomes.last(), QStringLiteral("Q104"));
    // A row filled cell 30, but it must not be handed to the report.
    EXPECT_FALSE(nomes.contains(QStringLiteral("Q30")));
    // The flag has to arrive as a boolean and not as a number or text.
    EXPECT_EQ(v.at(1).second.typeId(), QMetaType::Bool);
}

TEST_F(VatReturnTest, AnnualCellsTakeTheMonthsOfTheirRow)
{
    // A code is one character and two digits that are not both zero. The first character is free,
    // so X99 gives 99, while L1, L5x and L00 give no cell.
    const struct {
        const char *codigo;
        std::optional<int> celula;
    } codigos[] = {{"L14", 14}, {"L06", 6}, {"X99", 99}, {"L1", {}}, {"LAB", {}}, {"L00", {}}, {"L5x", {}}, {"", {}}};
    for (const auto &c : codigos)
        EXPECT_EQ(CelulaIvaAno(QString::fromLatin1(c.codigo)), c.celula) << c.codigo;

    const PlanoValores plano = PlanoValores::Ler(firma);
    std::vector<LinhaTabIvaAno> linhas;
    // The rows read the same account, so any difference between cells comes from the months they
    // use.
    for (const char *codigo : {"L01", "L14", "L18", "L68", "L19", "L32", "L79", "L31"})
        linhas.push_back({QString::fromLatin1(codigo), {QStringLiteral("24321"), {}, {}, {}}});
    linhas.push_back({QStringLiteral("LXX"), {QStringLiteral("24321"), {}, {}, {}}});
    // January's 9200 and May's 115 make 93.15 for the year.
    const Money ano = euros(9200 + 115);
    const Money abril = euros(0);

    // Left as created, the month ranges cover the whole year.
    MesesIvaAno meses;
    CelulasMapa c = CalcularIvaAno(plano, linhas, meses);
    for (int n : {1, 14, 18, 68, 19, 32, 79, 31})
        EXPECT_EQ(c[n], ano) << n;

    // Cells 14, 18 and 68 follow this range and drop to April's zero; the other cells keep the
    // year.
    meses.activas = {4, 4};
    c = CalcularIvaAno(plano, linhas, meses);
    for (int n : {14, 18, 68})
        EXPECT_EQ(c[n], abril) << n;
    for (int n : {1, 19, 32, 79, 31})
        EXPECT_EQ(c[n], ano) << n;

    // Cells 32 and 79 follow this second range. When it starts after it ends, no month fits and
    // the cells become zero rather than failing.
    meses.passivas = {6, 5}; // "De" above "a"
    c = CalcularIvaAno(plano, linhas, meses);
    EXPECT_EQ(c[32], Money());
    EXPECT_EQ(c[79], Money());
    EXPECT_EQ(c[31], ano);
    EXPECT_EQ(CodigosInvalidosIvaAno(linhas), QStringList{QStringLiteral("LXX")});

    const VariaveisMapa v = VariaveisIvaAno(QStringLiteral("ANO DE 2024"), c);
    // The title, four headings and 63 cells.
    ASSERT_EQ(v.size(), 1 + 4 + 63);
    // The headings at 1, 23, 49 and 58 leave room for 21, 25, 8 and 9 cells, 63 together. L07 at
    // place 7 shows that one number before it is skipped.
    const std::pair<int, const char *> marcos[] = {
        {0, "Titulo do Mapa"}, {1, " Quadro 03"},  {2, "L01"},         {7, "L07"}, {23, " Quadro 04"},
        {24, "L20"},           {49, " Quadro 05"}, {58, " Quadro 06"}, {67, "L53"}};
    for (const auto &[i, nome] : marcos)
        EXPECT_EQ(v.at(i).first, QString::fromLatin1(nome)) << i;
    // A heading carries no value, and a later test uses this to tell headings from cells.
    EXPECT_TRUE(v.at(1).second.isNull());
}

TEST_F(VatReturnTest, TheAccountCheckListsCodesTheChartDoesNotHave)
{
    // The flag says whether lines starting with an asterisk are comments. While it is false, *nota
    // is reported like an unknown account.
    RegrasVerificacao regras{QStringLiteral("Contas não existentes no quadro "), false};
    // A chart of two accounts is enough, since the check asks about accounts through this function
    // alone.
    const auto existe = [](const QString &c) { return c == QLatin1String("2431") || c == QLatin1String("711"); };
    std::vector<LinhaDefinicao> linhas = {{QStringLiteral("7"), {{}, QStringLiteral("2431\r\n9999"), {}, {}}},
                                          {QStringLiteral("8"), {QStringLiteral("711\n\n*nota"), {}, {}, {}}}};
    EXPECT_EQ(VerificarListasContas(linhas, regras, existe),
              (QStringList{"Contas não existentes no quadro 7:", "     9999", "",
                           "Contas não existentes no quadro 8:", "     *nota", ""}));
    // A line break in the heading splits it into two entries of the result. With comments now
    // allowed, row 8 has nothing to report and gets no heading.
    regras = {QStringLiteral("Contas não existentes no quadro \r\n   "), true};
    EXPECT_EQ(VerificarListasContas(linhas, regras, existe),
              (QStringList{"Contas não existentes no quadro ", "   7:", "     9999", ""}));
    // Without row 7 just the comment is left, so the result is the single line that says there are
    // no errors.
    linhas.erase(linhas.begin());
    EXPECT_EQ(VerificarListasContas(linhas, regras, existe), QStringList{QString::fromUtf8(kSemErrosNaTabela)});
}

// The rows the common template ships follow the SNC chart of the company
// template: every line of every list is one of its accounts, every cell
// the periodic return prints has its row, and on the quarter posted above
// they give the return an accountant expects.
TEST_F(VatReturnTest, TheShippedRowsNameAccountsOfTheChartAndGiveTheQuarter)
{
    const PlanoValores plano = PlanoValores::Ler(firma);
    // Makes sure a full chart was loaded before account codes are looked up in it.
    ASSERT_GT(plano.Contas(), 400);
    const std::vector<LinhaTabIvaMes> mes = LerTabIvaMes(comum);
    const std::vector<LinhaTabIvaAno> ano = LerTabIvaAno(comum);
    // The rows of both returns go into one list, with the code kept to name the row in a failure.
    std::vector<std::pair<QString, ListasContas>> linhas;
    for (const LinhaTabIvaMes &l : mes)
        linhas.emplace_back(QString::number(l.codigo), l.listas);
    for (const LinhaTabIvaAno &l : ano)
        linhas.emplace_back(l.codigo, l.listas);
    int nomeadas = 0;
    for (const auto &[codigo, listas] : linhas)
        for (const QString *lista :
             {&listas.somaDebito, &listas.somaCredito, &listas.menosDebito, &listas.menosCredito})
            for (const QString &linha : LinhasDaLista(*lista)) {
                // Empty lines are allowed in a list and name no account.
                if (linha.isEmpty())
                    continue;
                ++nomeadas;
                EXPECT_TRUE(plano.Existe(linha)) << codigo.toStdString() << ": " << linha.toStdString();
            }
    // If the tables were empty, the loop above would pass without checking a thing, so a minimum
    // of named accounts is required.
    EXPECT_GT(nomeadas, 15);

    QList<int> codigos;
    for (const LinhaTabIvaMes &l : mes)
        codigos << l.codigo;
    // A cell without a row would print as zero, which looks the same as a quarter without
    // movement.
    for (int celula : CelulasDoMapaIvaMes())
        EXPECT_TRUE(codigos.contains(celula)) << celula;
    EXPECT_TRUE(CodigosInvalidosIvaMes(mes).isEmpty());
    EXPECT_TRUE(CodigosInvalidosIvaAno(ano).isEmpty());
    EXPECT_EQ(ano.size(), 63u);

    const CelulasMapa q1 = CalcularIvaMes(plano, mes, MesesDoItemIva(0));
    // The shipped rows differ from the hand-made ones: cell 3 does not take off the returned
    // 10000, and cell 40 stays at zero although 24341 was debited with 2300.
    const struct {
        int celula;
        qint64 centimos;
    } esperadas[] = {
        {3, 100000 + 250050 + 999}, // sales of the quarter, without April's
        {4, 23000 + 57512 + 230},   // their VAT
        {22, 9200},                 // VAT on goods bought
        {24, 2839},                 // VAT on electricity
        {40, 0},                    // no accounts: left as the 2010 upgrade leaves it
        {20, 0},
        {41, 0},
        {1, 0},
    };
    for (const auto &e : esperadas)
        EXPECT_EQ(q1[e.celula], euros(e.centimos)) << e.celula;
    // The second quarter takes in April's sale and the tax of May's purchase.
    const CelulasMapa q2 = CalcularIvaMes(plano, mes, MesesDoItemIva(1));
    EXPECT_EQ(q2[3], euros(70000));
    EXPECT_EQ(q2[22], euros(115));

    // The annex rows: one per printed cell, each in the table of the annex
    // its cell belongs to, with a description the table's field can hold.
    const VariaveisMapa variaveis = VariaveisIvaAno(QString(), CelulasMapa(99));
    std::map<QString, QString> quadroDe;
    QString quadro;
    // A heading such as " Quadro 03" sets the current quadro to 03, and the L names after it
    // belong to it until the next heading. This works because the variables come in printed order.
    for (const auto &[nome, valor] : variaveis)
        if (valor.isNull())
            quadro = nome.right(2);
        else if (nome.startsWith(QLatin1Char('L')))
            quadroDe[nome] = quadro;
    db::Statement anexo(comum, QStringLiteral("SELECT AL_Codigo, AL_Quadro, AL_Descritivo FROM TabIvaAno"));
    size_t linhasAnexo = 0;
    while (anexo.step()) {
        ++linhasAnexo;
        const QString codigo = anexo.asString(0);
        // A fatal check, since at() in the next line throws for a code that is not printed.
        ASSERT_TRUE(quadroDe.count(codigo)) << codigo.toStdString();
        EXPECT_EQ(anexo.asString(1), quadroDe.at(codigo)) << codigo.toStdString();
        const QString descritivo = anexo.asString(2);
        EXPECT_FALSE(descritivo.isEmpty()) << codigo.toStdString();
        EXPECT_LE(descritivo.size(), 50) << codigo.toStdString();
    }
    // The loop shows that each row has a cell; comparing the counts looks for cells without a row.
    EXPECT_EQ(linhasAnexo, quadroDe.size());
}

// Adds the two forms, which tests create when they need them.
class VatDialogTest : public VatReturnTest
{
protected:
    void TearDown() override
    {
        // The forms hold the addresses of the databases, so they are released before the base
        // closes them.
        mes.reset();
        ano.reset();
        VatReturnTest::TearDown();
    }
    // Null until a test creates it, as is ano.
    std::unique_ptr<TFormMapaIvaMes> mes;
    std::unique_ptr<TFormMapaIvaAno> ano;
};

TEST_F(VatDialogTest, ThePeriodicReturnPrintsItsCellsAndTheFormsTotals)
{
    // Removes the shipped rows, so the cells and messages below come from the rows added here.
    comum.exec(QStringLiteral("DELETE FROM TabIvaMes"));
    linhaIvaMes(3, {}, QStringLiteral("711"), QStringLiteral("717"));
    linhaIvaMes(4, {}, QStringLiteral("24331"));
    // Two accounts on separate lines of one list, which must add up as two rows of the same cell
    // do: 9200 + 2839 = 12039.
    linhaIvaMes(20, QStringLiteral("24321\n24323"), {});
    linhaIvaMes(40, QStringLiteral("24341"), {});
    // 2431 is in the chart, so just the other two lines may be reported.
    linhaIvaMes(7, {}, QStringLiteral("2431\n9999\n*x"));
    linhaIvaMes(150, QStringLiteral("711"), {});

    mes = std::make_unique<TFormMapaIvaMes>();
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormMapaIvaMes")));
    // The sources are given before show(), which picks the working month: 5 opens on Maio.
    mes->DefinirFontes(fontes(5));
    mes->show();
    EXPECT_EQ(mes->ComboBoxMes->currentText(), QStringLiteral("Maio"));
    // Called directly, so the check of the table does not depend on the window being activated.
    mes->FormActivate();
    // Codes outside the range come first, then the unknown accounts by row. The asterisk line is
    // listed, so this form does not take it as a comment.
    EXPECT_EQ(mes->AdvMemo1->toPlainText(),
              QStringLiteral("Quadros fora do intervalo de 1 a 110, não impressos: 150\n\n"
                             "Contas não existentes no quadro 7:\n     9999\n     *x\n"));

    mes->ComboBoxMes->setCurrentIndex(0);
    mes->CheckBoxQuadro06A->setChecked(true);
    const Impressao i = imprimir(*mes);
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);
    EXPECT_EQ(NomeMapa, QStringLiteral("MapaIvaMes"));
    EXPECT_EQ(i.textoDe(QStringLiteral("Titulo do Mapa")), QStringLiteral("1º Trimestre de 2024"));
    EXPECT_TRUE(i.variaveis.at(QStringLiteral("Quadro 06A")).asBool());
    // The first quarter from the fixture: bases of 3410.49 after the return, 807.42 of tax
    // charged, 120.39 deductible and 23.00 regularized.
    const Money base = euros(100000 + 250050 + 999 - 10000);
    const Money liquidado = euros(23000 + 57512 + 230);
    const Money dedutivel = euros(9200 + 2839);
    const Money regularizado = euros(2300);
    EXPECT_EQ(celula(i.variaveis, QStringLiteral("Q03")), base);
    EXPECT_EQ(celula(i.variaveis, QStringLiteral("Q04")), liquidado);
    EXPECT_EQ(celula(i.variaveis, QStringLiteral("Q20")), dedutivel);
    EXPECT_EQ(celula(i.variaveis, QStringLiteral("Q40")), regularizado);
    // Cell 1 has no row; it must still be handed over, as zero, because celula() tells zero from
    // missing.
    EXPECT_EQ(celula(i.variaveis, QStringLiteral("Q01")), Money());
    // Totals of the form: 90 the bases, 91 and 92 the tax of each side,
    // 93 what is due.
    const auto linha = [&](const QString &inicio) {
        for (const QString &l : i.texto.split(QLatin1Char('\n')))
            if (l.trimmed().startsWith(inicio))
                return l.simplified();
        return QString();
    };
    EXPECT_TRUE(linha(QStringLiteral("Total da base tributável")).endsWith(QStringLiteral("90 ") + base.toString()))
        << i.texto.toStdString();
    EXPECT_TRUE(linha(QStringLiteral("Total do imposto a favor do Estado")).endsWith(liquidado.toString()));
    EXPECT_TRUE(linha(QStringLiteral("Total do imposto a favor do sujeito passivo"))
                    .endsWith((dedutivel + regularizado).toString()));
    // 80742 - 12039 - 2300 = 66403 cents, so 664.03 is due.
    EXPECT_TRUE(linha(QStringLiteral("Imposto a entregar ao Estado"))
                    .endsWith(QStringLiteral("93 ") + (liquidado - dedutivel - regularizado).toString()));
    EXPECT_TRUE(i.texto.contains(QStringLiteral("Quadro 06-A")));

    // Without 06-A, one page less.
    mes->CheckBoxQuadro06A->setChecked(false);
    EXPECT_FALSE(imprimir(*mes).texto.contains(QStringLiteral("Quadro 06-A")));

    // Shown again, the period follows the working period; the adjustment
    // period has no item and opens the fourth quarter.
    mes->reject();
    mes->DefinirFontes(fontes(13));
    mes->show();
    EXPECT_EQ(mes->ComboBoxMes->currentIndex(), 3);
    EXPECT_FALSE(mes->CheckBoxQuadro06A->isChecked());
}

TEST_F(VatDialogTest, TheAnnualReturnTakesTheMonthsOfEachRow)
{
    // Just the five rows below are left, and their codes decide which months they use.
    comum.exec(QStringLiteral("DELETE FROM TabIvaAno"));
    linhaIvaAno(QStringLiteral("L03"), {}, QStringLiteral("711"));
    linhaIvaAno(QStringLiteral("L14"), QStringLiteral("24321"));
    linhaIvaAno(QStringLiteral("L32"), QStringLiteral("24321"));
    // L06 has a valid form but no place in the annex: it is not reported as wrong, and it is not
    // handed to the report either.
    linhaIvaAno(QStringLiteral("L06"), QStringLiteral("24321"));
    linhaIvaAno(QStringLiteral("LAB"), QStringLiteral("24321"));

    ano = std::make_unique<TFormMapaIvaAno>();
    ano->DefinirFontes(fontes());
    // Set before show() to prove that opening puts the end month back to 14.
    ano->SpinEditMesFim2->setValue(3);
    ano->show();
    EXPECT_EQ(ano->SpinEditMesFim2->value(), 14);
    EXPECT_EQ(ano->SpinEditMesIni3->value(), 1);
    ano->FormActivate();
    // The note on LAB and the result of the account check are separate, so the second can say
    // there are no errors.
    EXPECT_EQ(ano->AdvMemo1->toPlainText(), QStringLiteral("Códigos sem um campo de 01 a 99, não impressos: LAB\n\n") +
                                                QString::fromUtf8(kSemErrosNaTabela));

    // This range moves L14 and not L32. From month 2 to 5, account 24321 has just May's 115, since
    // January's 9200 falls outside.
    ano->SpinEditMesIni2->setValue(2);
    ano->SpinEditMesFim2->setValue(5);
    const Impressao i = imprimir(*ano);
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    EXPECT_EQ(NomeMapa, QStringLiteral("MapaIvaAno"));
    EXPECT_EQ(i.textoDe(QStringLiteral("Titulo do Mapa")), QStringLiteral("ANO DE 2024"));
    // The four sales of the year, 4210.49; the return on 717 is not taken off because this row
    // does not name that account.
    EXPECT_EQ(celula(i.variaveis, QStringLiteral("L03")), euros(100000 + 250050 + 999 + 70000));
    EXPECT_EQ(celula(i.variaveis, QStringLiteral("L14")), euros(115));
    EXPECT_EQ(celula(i.variaveis, QStringLiteral("L32")), euros(9200 + 115));
    EXPECT_EQ(i.variaveis.count(QStringLiteral("L06")), 0u);
    EXPECT_TRUE(i.texto.contains(QStringLiteral("Quadro 05")));
}

// A year of sales and purchases, with the entries an accountant makes on
// the way (VAT-included sales, returns, discounts, the closing of the
// revenue and purchase accounts), printed with the annex rows shipped.
TEST_F(VatDialogTest, TheShippedAnnexRowsPrintTheYearToTheCent)
{
    {
        // The inner block ends the transaction before the form reads the company's data.
        db::Transaction t(firma);
        // The fixture used numbers 1 to 8, so starting after 100 keeps these documents apart from
        // them.
        qint64 doc = 100;
        // Posts the lines as one document under a new number. The caller has to supply amounts
        // that balance.
        const auto documento = [&](int mes, std::initializer_list<std::tuple<const char *, bool, qint64>> linhas) {
            ++doc;
            for (const auto &[conta, debito, centimos] : linhas)
                post({QString::fromLatin1(conta), {}, {}, mes, debito, euros(centimos)}, doc);
        };
        documento(6, {{"2111", true, 61500}, {"721", false, 50000}, {"24331", false, 11500}});
        // The sale is first credited with its tax included, 123.00. The entry on 716 then takes
        // the 23.00 of tax out of the sales and passes it to 24331.
        documento(7, {{"2111", true, 12300}, {"711", false, 12300}, {"716", true, 2300}, {"24331", false, 2300}});
        documento(8, {{"718", true, 1000}, {"24341", true, 230}, {"2111", false, 1230}});
        documento(8, {{"728", true, 500}, {"24341", true, 115}, {"2111", false, 615}});
        documento(9, {{"312", true, 30000}, {"24321", true, 6900}, {"2211", false, 36900}});
        documento(10, {{"2211", true, 2460}, {"317", false, 2000}, {"24321", false, 460}});
        documento(11, {{"2211", true, 369}, {"318", false, 300}, {"24321", false, 69}});
        // Closing: the revenue accounts to the result, the purchase returns
        // and discounts to their purchase account.
        documento(14, {{"711", true, 100000 + 250050 + 999 + 70000 + 12300},
                       {"721", true, 50000},
                       {"716", false, 2300},
                       {"717", false, 10000},
                       {"718", false, 1000},
                       {"728", false, 500},
                       {"811", false, 433349 + 50000 - 13800}});
        // Moves 23.00 between the accounts of goods, so their sum stays at 682.00.
        documento(14, {{"317", true, 2000}, {"318", true, 300}, {"311", false, 2300}});
        t.commit();
    }

    ano = std::make_unique<TFormMapaIvaAno>();
    ano->DefinirFontes(fontes());
    ano->show();
    ano->FormActivate();
    // The shipped rows must pass the form's own check as well, with no note before the message.
    EXPECT_EQ(ano->AdvMemo1->toPlainText(), QString::fromUtf8(kSemErrosNaTabela));
    const Impressao i = imprimir(*ano);
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();

    // Worked out, L03 is 433349 - 13300 = 420049 cents, L09 is 49500 and L22 is 68200. A null
    // caption means that just the value is checked.
    const struct {
        const char *celula;
        qint64 centimos;
        const char *legenda;
    } esperadas[] = {
        // goods sold, less the VAT inside VAT-included sales, returns and discounts
        {"L03", 100000 + 250050 + 999 + 70000 + 12300 - 2300 - 10000 - 1000, "Transmissões de bens - Taxa normal"},
        {"L09", 50000 - 500, "Prestações de serviços - Taxa normal"}, // services less their discount
        // goods bought, less returns and discounts
        {"L22", 40000 + 500 + 30000 - 2000 - 300, "Existências - Taxa normal"},
        {"L01", 0, "Transmissões de bens - Taxa reduzida"},
        {"L16", 0, "Imobilizado (op. activas) - Taxa normal"},
        {"L26", 0, "Outros bens e serviços - Taxa normal"},
        {"L41", 0, "Transmissões intracomunitárias - Outros bens"},
        {"L53", 0, nullptr},
    };
    const QStringList texto = i.texto.split(QLatin1Char('\n'));
    for (const auto &e : esperadas) {
        const QString nome = QString::fromLatin1(e.celula);
        EXPECT_EQ(celula(i.variaveis, nome), euros(e.centimos)) << e.celula;
        if (!e.legenda)
            continue;
        const QStringList linhas = texto.filter(QString::fromUtf8(e.legenda));
        // The caption must find exactly one line, or the amount compared below could belong to
        // another cell.
        ASSERT_EQ(linhas.size(), 1) << e.celula;
        EXPECT_TRUE(linhas[0].simplified().startsWith(nome)) << linhas[0].toStdString();
        // For a zero cell the printed amount is not compared, just the line and its code.
        if (e.centimos) {
            EXPECT_TRUE(linhas[0].simplified().endsWith(euros(e.centimos).toString())) << linhas[0].toStdString();
        }
    }
}

TEST_F(VatDialogTest, OnTheAngolanChartTheReturnsPrintOnlyWhenTheUserConfirms)
{
    // The first rename frees the name that the second one needs. Both come before the forms exist,
    // so these find the Angolan chart from the start.
    firma.renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
    firma.renameTable(QStringLiteral("PLA_GER_AO"), QStringLiteral("PLA_GER"));
    mes = std::make_unique<TFormMapaIvaMes>();
    ano = std::make_unique<TFormMapaIvaAno>();
    // The pointers are borrowed; mes and ano remain the owners.
    const std::pair<TFormMapaDemonstracao *, const char *> casos[] = {
        {mes.get(), "A Declaração Periódica de IVA"}, {ano.get(), "A Declaração Anual de IVA (Anexo L)"}};
    for (const auto &[dialogo, formulario] : casos) {
        SCOPED_TRACE(formulario);
        dialogo->DefinirFontes(fontes());
        dialogo->show();
        // Refusing comes first, so the second round also shows that the same open dialog can still
        // print afterwards.
        for (const bool confirmar : {false, true}) {
            respostas->clear();
            // The answer must be waiting before the click, because the question is asked while
            // printing.
            respostas->answers.push_back(confirmar ? ui::ModalResult::Yes : ui::ModalResult::No);
            imprimir(*dialogo);
            ASSERT_EQ(respostas->messages.size(), 1u);
            EXPECT_EQ(respostas->messages[0].text,
                      QString::fromUtf8(formulario) +
                          QStringLiteral(" é um formulário da Autoridade Tributária e Aduaneira portuguesa e não se "
                                         "aplica a esta firma, que tem o plano de contas de Angola.\r\n\r\n"
                                         "Deseja continuar mesmo assim ?"));
            // Pressing Enter without reading must not print a form that does not apply.
            EXPECT_EQ(respostas->messages[0].defaultButton, ui::Button::No);
            // The preview is the one window a print shows.
            EXPECT_EQ(respostas->shownDialogs.size(), confirmar ? 1u : 0u);
            // That handler refers to a local of imprimir, which has ended; if it stayed queued,
            // the next window would call it.
            respostas->dialogs.clear(); // the preview's handler, when nothing printed
        }
        dialogo->reject();
    }
}

TEST_F(VatDialogTest, AMissingLayoutIsToldAndNothingPrints)
{
    // Removed before the form is created, so the layout is gone whenever the form looks for it.
    ASSERT_TRUE(QFile::remove(pasta.filePath(QStringLiteral("System/Reports/MapaIvaMes.fr3"))));
    mes = std::make_unique<TFormMapaIvaMes>();
    mes->DefinirFontes(fontes());
    mes->show();
    // Clicked directly and not through imprimir, which would leave a preview handler waiting for a
    // window that does not open.
    mes->btnImprimir->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("O ficheiro \"MapaIvaMes.fr3\" não foi encontrado"));
    EXPECT_TRUE(respostas->shownDialogs.empty());
}

TEST_F(VatDialogTest, ConfiguringTheTableClosesAndShowsItInTheTablesFrame)
{
    const struct {
        // A function, so each form is created in its own round. The fixture's member keeps it, and
        // the plain pointer is for use in the loop.
        std::function<TFormMapaDemonstracao *()> criar;
        TRadioGroup *grupo;
    } casos[] = {{[this] { return (mes = std::make_unique<TFormMapaIvaMes>()).get(); }, form->RzRadioGroupTabelas2},
                 {[this] { return (ano = std::make_unique<TFormMapaIvaAno>()).get(); }, form->RzRadioGroupTabelas3}};
    for (const auto &c : casos) {
        TFormMapaDemonstracao *d = c.criar();
        d->DefinirFontes(fontes());
        d->show();
        ASSERT_TRUE(d->isVisible());
        // The button both closes the form and moves the main window to its table.
        d->btnConfigurar->click();
        EXPECT_FALSE(d->isVisible());
        // Side page 1 holds the tables; the group that then has item 0 chosen depends on the form.
        EXPECT_EQ(form->MAIN_Outlook->GroupIndex(), 1);
        EXPECT_EQ(c.grupo->ItemIndex(), 0);
    }
}

} // namespace
