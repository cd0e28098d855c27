/*
 * Checks the imports beneath the dialogs: a whole company-year, the company list, the journal
 * alone and the chart of accounts. A test writes old dBase tables, runs an import on databases in
 * the test folder and queries the result; for refusals it compares the target before and after.
 * ImportacaoPocTest supplies the year 2/2009, its control row and a small template, and
 * escreverAno(), importar() and importada() form the path through the tests of a year.
 * ProgressoGravado takes the place of a dialog and keeps the progress calls it receives.
 */
#include "exchange/predecessor/copia_plano_geral.h"
#include "exchange/predecessor/importacao_ano_poc.h"
#include "exchange/predecessor/importacao_firmas_poc.h"
#include "exchange/predecessor/reimportacao_movimentos_poc.h"
#include "exchange_fixture.h"
#include "platform/ui/progress.h"
#include "predecessor_fixture.h"

#include <functional>

namespace
{

// Records what an import told its boxes and bars.
class ProgressoGravado final : public ProgressoTabelasPoc
{
public:
    // One call of Fim() as a single value, with a defaulted comparison, so that a whole run can be
    // compared with an expected list in one check.
    struct Fecho {
        int tabela, contagem, erros;
        bool operator==(const Fecho &) const = default;
    };
    // Keyed by table, so a second Inicio() for the same table replaces its total, while passos,
    // fins and eventos go on growing when one object serves several imports.
    void Inicio(int tabela, int total) override { totais[tabela] = total; }
    void Passo(int tabela, int contagem) override { passos << qMakePair(tabela, contagem); }
    void Fim(int tabela, int contagem, int erros) override { fins << Fecho{tabela, contagem, erros}; }
    void ProcessarEventos() override { ++eventos; }

    QMap<int, int> totais;
    QList<QPair<int, int>> passos;
    QList<Fecho> fins;
    int eventos = 0;
};

// The year to import is 2/2009, and the target file does not exist at the start. Tests that
// reimport a journal or copy a chart work on firma() instead, the open year of the base fixture.
class ImportacaoPocTest : public ExchangeTest
{
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        pastaUser = pasta.filePath(QStringLiteral("Pelko/Poc7/User"));
        pastaAno = PastaAnoPoc(pastaUser, 2, 2009);
        ficheiro = pasta.filePath(QStringLiteral("UserDB/002/SNC_Firma002_2009.abs"));
        // The import marks this row; importada() reads it back.
        comum().insert(QStringLiteral("FirmasControl"),
                       {{QStringLiteral("FNumero"), 2}, {QStringLiteral("FAno"), 2009}, {QStringLiteral("FMes"), 1}});
        // A template whose conversion table holds two standard rows.
        modelo = pasta.filePath(QStringLiteral("modelo.abs"));
        // Works on a copy, so the installed template keeps its own conversion table. An assertion
        // that fails here ends SetUp() before the copy is opened.
        ASSERT_TRUE(QFile::copy(pasta.filePath(QLatin1String(kModeloFirmaVazia)), modelo));
        // The copy inherits the permissions of its source, so write access is given before the
        // rows are changed.
        QFile::setPermissions(modelo, QFile::ReadOwner | QFile::WriteOwner);
        db::Database m;
        m.open(modelo);
        // In place of the standard rows the installed template brings.
        m.exec(QStringLiteral("DELETE FROM POC_Converte"));
        // Two known accounts are enough for the matching: 21 is a heading of type R that keeps its
        // code, and 2611 is of type M and becomes 2711. Accounts not listed here count as unknown
        // to the template.
        for (const auto &[v7, tipo, snc] : {std::tuple{"21", "R", "21"}, std::tuple{"2611", "M", "2711"}})
            m.insert(QStringLiteral("POC_Converte"), {{QStringLiteral("PlaConV7"), QString::fromLatin1(v7)},
                                                      {QStringLiteral("PlaTip"), QString::fromLatin1(tipo)},
                                                      {QStringLiteral("PlaCon"), QString::fromLatin1(snc)},
                                                      {QStringLiteral("PlaDes"), QStringLiteral("Modelo")},
                                                      {QStringLiteral("PlaStatus"), 0}});
    }

    // Always writes the four tables, the last two with no rows by default, because an absent one
    // is refused. It replaces what a previous call left, so a loop can start again from a good
    // year.
    void escreverAno(const QList<LinhaDbf> &movimentos, const QList<LinhaDbf> &plano,
                     const QList<LinhaDbf> &analitico = {}, const QList<LinhaDbf> &custos = {})
    {
        EscreverDbf(pastaAno + QStringLiteral("/POC_MOV.DBF"), kCamposMov, movimentos);
        EscreverDbf(pastaAno + QStringLiteral("/POC_PLA.DBF"), kCamposPla, plano);
        EscreverDbf(pastaAno + QStringLiteral("/POC_ANA.DBF"), kCamposAna, analitico);
        EscreverDbf(pastaAno + QStringLiteral("/POC_CUS.DBF"), kCamposCus, custos);
    }

    // The flags choose the tables in the order journal, general chart, analytic chart, cost
    // centres, and are all on unless a test says otherwise.
    ResultadoImportacaoPoc importar(ProgressoTabelasPoc &p,
                                    std::array<bool, TabelasAnoPoc> t = {true, true, true, true})
    {
        return ImportarAnoPoc(pastaAno, ficheiro, modelo, comum(), 2, 2009, t, p);
    }

    // A row that is absent or has no value in FImportada reads as false.
    bool importada()
    {
        return comum()
            .scalar(QStringLiteral("SELECT FImportada FROM FirmasControl WHERE FNumero = 2 AND FAno = 2009"))
            .toBool();
    }

    QString pastaUser, pastaAno, ficheiro, modelo;
};

} // namespace

// A step is a hundredth of the total but at least one row: 50 rows give 50 steps, 1000 give 100
// steps of 10 rows, 2500 give 100 steps of 25. Events are let through once a step covers more than
// ten rows, so 1000 has none and 2500 has 100.
TEST(PassosTabelaPoc, StepsAreHundredthsAndLetEventsThroughOnlyAboveTenRows)
{
    struct Caso {
        int total, passos, eventos;
    };
    for (const Caso c : {Caso{50, 50, 0}, Caso{1000, 100, 0}, Caso{2500, 100, 100}, Caso{0, 0, 0}}) {
        ProgressoGravado p;
        PassosTabelaPoc passos(p, 1, c.total);
        for (int i = 0; i < c.total; ++i)
            passos.Contar();
        // Terminar() must report the end even for an empty table: with a total of 0 there is no
        // step, but still one Fim() with a count of 0.
        passos.Terminar();
        EXPECT_EQ(p.totais.value(1), c.total);
        EXPECT_EQ(p.passos.size(), c.passos) << c.total;
        EXPECT_EQ(p.eventos, c.eventos) << c.total;
        EXPECT_EQ(p.fins, QList<ProgressoGravado::Fecho>({{1, c.total, 0}}));
    }
}

// One year with good and bad rows in it. The bad ones are left out and counted, the rest is
// stored, and the year is still marked as imported.
TEST_F(ImportacaoPocTest, ImportsTheYearIntoANewFileSkippingAndCountingBadRows)
{
    // Of the five journal lines, the fourth has a letter in its date and the fifth is 30 February.
    // The third, "0001", is good: day 1 of period 0.
    escreverAno({MovPoc("211001", "1231", 1, 1, true, "100.00", "Venda Conceição"),
                 MovPoc("71100", "1231", 1, 1, false, "100.00"), MovPoc("211001", "0001", 2, 2, true, "5.50"),
                 MovPoc("71100", "12A1", 2, 2, false, "5.50"), MovPoc("71100", "0230", 2, 2, false, "5.50")},
                {ContaPlaPoc("R", "21", "Clientes", "100.00"), ContaPlaPoc("I", "2611", "Sócios", "3.00"),
                 ContaPlaPoc("I", "2610", "Sócios", "3.00"), ContaPlaPoc("I", "2621", "Outros", QString(), "1.00"),
                 ContaPlaPoc("M", "71100", "Vendas"), ContaPlaPoc("M", "211001", "Cliente A", "100.00", "", 12),
                 ContaPlaPoc("M", "211001", "Repetida", "1.00")},
                {{{"AnaTip", "M"}, {"AnaCon", "A1"}, {"AnaDes", "Obra"}, {"AnaDeb3", "7.2500"}},
                 {{"AnaTip", "M"}, {"AnaCon", "A1"}, {"AnaDes", "Outra vez"}}},
                {{{"CusTip", "M"}, {"CusCon", "C1"}, {"CusDes", "Loja"}, {"CusCre15", "2.00"}}});

    ProgressoGravado p;
    const ResultadoImportacaoPoc r = importar(p);
    // Rows read include the bad ones. The errors are two dates, the second 211001 and the second
    // A1, which makes 2, 1, 1 and 0 by table and four messages in all.
    EXPECT_EQ(r.lidos, (std::array<int, 4>{5, 7, 2, 1}));
    EXPECT_EQ(r.errados, (std::array<int, 4>{2, 1, 1, 0}));
    ASSERT_EQ(r.erros.size(), 4);
    // Records are numbered from 1, so the line with "12A1" is named as record 4.
    EXPECT_TRUE(r.erros.at(0).startsWith(QStringLiteral("Registo 4 do ficheiro"))) << r.erros.at(0).toStdString();
    EXPECT_TRUE(r.erros.at(0).contains(QStringLiteral("MovDat")));
    EXPECT_TRUE(r.erros.at(1).contains(QStringLiteral("o dia 30 não existe no período 2")));
    EXPECT_TRUE(r.erros.at(2).contains(QStringLiteral("\"211001\" já foi importada")));
    // The tables end in a fixed order, 0 to 3, each with its rows read and its errors.
    EXPECT_EQ(p.fins, (QList<ProgressoGravado::Fecho>{{0, 5, 2}, {1, 7, 1}, {2, 2, 1}, {3, 1, 0}}));
    EXPECT_TRUE(importada());
    // The import works under this name next to the target; after a success nothing may be left of
    // it.
    EXPECT_FALSE(QFile::exists(ficheiro + QStringLiteral(".importar")));

    db::Database f;
    f.open(ficheiro);
    // Ordering by rowid gives the lines in the order they were stored, so index 2 is the third old
    // line, the two bad ones after it having been left out.
    const auto linhas = f.query(QStringLiteral(
        "SELECT MovCon, MovMes, MovDia, MovDiario, MovNint, MovDeb, MovValor, MovTipo, MovDes, MovDataLan, "
        "MovConvertedV7 FROM PLA_MOV ORDER BY rowid"));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].value("MovMes").toInt(), 12);
    EXPECT_EQ(linhas[0].value("MovDia").toInt(), 31);
    EXPECT_EQ(linhas[0].value("MovDes").toString(), QStringLiteral("Venda Conceição"));
    // Amounts are stored as raw Money values, so the expected figure is built from cents: 10000
    // cents for 100.00.
    EXPECT_EQ(linhas[0].value("MovValor").toLongLong(), Money::fromCents(10000).raw());
    EXPECT_EQ(linhas[0].value("MovTipo").toString(), QStringLiteral("1"));
    EXPECT_EQ(linhas[0].value("MovDataLan").toString(), QStringLiteral("2009-01-15"));
    // The lines keep their old account codes and stay unconverted; the conversion is a later step.
    EXPECT_EQ(linhas[0].value("MovConvertedV7").toInt(), 0);
    EXPECT_FALSE(linhas[1].value("MovDeb").toBool());
    EXPECT_EQ(linhas[2].value("MovMes").toInt(), 0);
    EXPECT_EQ(linhas[2].value("MovDia").toInt(), 1);
    EXPECT_EQ(linhas[2].value("MovDiario").toInt(), 2);
    // Nothing is posted: the chart keeps the template's zeros.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PLADEB12 <> 0 OR PLACRE12 <> 0")).toInt(), 0);

    // The expected conversion row for one old account: its status, whether it had an amount,
    // whether it is marked for import, and the new code if the template knows one.
    struct Conta {
        const char *v7;
        int estado;
        bool temValor, importar;
        const char *snc;
    };
    for (const Conta c :
         {Conta{"21", 1, true, true, "21"}, Conta{"2611", 3, true, true, "2711"}, Conta{"2610", 4, true, false, ""},
          Conta{"2621", 2, true, true, ""}, Conta{"71100", 2, false, false, ""}, Conta{"211001", 2, true, true, ""}}) {
        const auto row = f.query(QStringLiteral("SELECT PlaStatus, PlaTemValor, PlaImportar, COALESCE(PlaCon, '') AS "
                                                "PlaCon, PlaTip, PlaDesV7 FROM POC_Converte WHERE PlaConV7 = :c"),
                                 {{QStringLiteral("c"), QString::fromLatin1(c.v7)}});
        // Exactly one row for each code: the template's row is completed, not doubled, and the
        // repeated 211001 adds none.
        ASSERT_EQ(row.size(), 1) << c.v7;
        EXPECT_EQ(row[0].value("PlaStatus").toInt(), c.estado) << c.v7;
        EXPECT_EQ(row[0].value("PlaTemValor").toBool(), c.temValor) << c.v7;
        EXPECT_EQ(row[0].value("PlaImportar").toBool(), c.importar) << c.v7;
        EXPECT_EQ(row[0].value("PlaCon").toString(), QString::fromLatin1(c.snc)) << c.v7;
    }
    // The type comes from the old chart and replaces the template's M, although the new code 2711
    // is kept.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT PlaTip FROM POC_Converte WHERE PlaConV7 = '2611'")).toString(),
              QStringLiteral("I"));
    // The first row of a repeated code wins, in description and in amount: the total stays at
    // 100.00, taken from period 12, without the 1.00 of the second row.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT PlaDesV7 FROM POC_Converte WHERE PlaConV7 = '211001'")).toString(),
              QStringLiteral("Cliente A"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT PlaTotDeb FROM POC_Converte WHERE PlaConV7 = '211001'")).toLongLong(),
              Money::fromCents(10000).raw());
    // "7.2500" has four decimals but no fraction of a cent, so it is accepted as 725 cents.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT ANADEB3 FROM PLA_ANA WHERE AnaCon = 'A1'")).toLongLong(),
              Money::fromCents(725).raw());
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT AnaDes FROM PLA_ANA WHERE AnaCon = 'A1'")).toString(),
              QStringLiteral("Obra"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT CUSCRE15 FROM PLA_CUS WHERE CusCon = 'C1'")).toLongLong(),
              Money::fromCents(200).raw());
}

// Each case spoils one thing in a good year and expects an exception whose text contains the given
// words. Afterwards there must be no new file, no partial file and no mark, whether the fault was
// met early or late.
TEST_F(ImportacaoPocTest, BadDbaseFilesAreRefusedWithAClearMessageAndChangeNothing)
{
    struct Caso {
        const char *nome;
        // Runs after the good year has been written, so it can overwrite a table, cut it or remove
        // it.
        std::function<void()> estragar;
        const char *mensagem;
        // Met while reading a later table; a file that cannot serve is
        // refused before any table is read.
        bool aMeio = false;
    };
    const QString mov = pastaAno + QStringLiteral("/POC_MOV.DBF");
    const Caso casos[] = {
        {"missing field",
         [&] {
             // The field lists are constants shared by the tests, so the layout is changed on a
             // copy.
             QList<dbf::Field> campos = kCamposMov;
             campos.removeIf([](const dbf::Field &c) { return c.name == QLatin1String("MovEuro"); });
             EscreverDbf(mov, campos, {MovPoc("21", "0101", 1, 1, true, "1.00")});
         },
         "não tem o campo MovEuro"},
        {"wrong type",
         [&] {
             QList<dbf::Field> campos = kCamposMov;
             // Index 7 is MovDeb in the journal's layout; its type turns from logical to character
             // while the name stays.
             campos[7] = {QStringLiteral("MovDeb"), 'C', 1, 0};
             EscreverDbf(mov, campos, {MovPoc("21", "0101", 1, 1, true, "1.00")});
         },
         "O campo MovDeb do ficheiro"},
        {"truncated file",
         [&] {
             QFile f(mov);
             // A record takes 139 bytes, 138 of fields and one deletion mark, so cutting 40 bytes
             // breaks into the last one while the header still announces two. An assertion that
             // fails inside the function leaves this function alone, not the loop.
             ASSERT_TRUE(f.resize(f.size() - 40));
         },
         "está incompleto"},
        {"memo file missing",
         [&] {
             // The header says the table keeps a memo file beside it.
             QFile f(pastaAno + QStringLiteral("/POC_PLA.DBF"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Overwrites the first byte, the one that tells the kind of table; the rest of the
             // file stays as written.
             f.write("\x83", 1);
         },
         "Falta o ficheiro de memorandos"},
        {"missing table", [&] { QFile::remove(pastaAno + QStringLiteral("/POC_CUS.DBF")); }, "não foi encontrado"},
        {"header counting fewer records than the file holds", [&] { ContarNoCabecalho(mov, 1); },
         "está danificado: tem 2 registos, mas o cabeçalho indica 1"},
        // The books are kept in cents: such a file is not taken, not even
        // in part (other bad rows are only left out).
        {"fraction of a cent in a journal line",
         [&] {
             // 1.005 is half a cent over 1.00, so the import stops here instead of counting the
             // row as bad, as it does for a wrong date.
             EscreverDbf(mov, kCamposMov,
                         {MovPoc("21", "0101", 1, 1, true, "1.00"), MovPoc("22", "0101", 1, 1, false, "1.005")});
         },
         "\"1.005\" tem fracções de cêntimo: os valores só podem ter duas casas decimais"},
        {"fraction of a cent in the general chart",
         [&] {
             EscreverDbf(pastaAno + QStringLiteral("/POC_PLA.DBF"), kCamposPla,
                         {ContaPlaPoc("M", "21", "Clientes", "1.00"), ContaPlaPoc("M", "22", "Outros", "0.0001")});
         },
         "\"0.0001\" tem fracções de cêntimo", true},
        {"fraction of a cent in the cost centres",
         [&] {
             EscreverDbf(pastaAno + QStringLiteral("/POC_CUS.DBF"), kCamposCus,
                         {{{"CusTip", "M"}, {"CusCon", "C1"}, {"CusDes", "Loja"}, {"CusCre15", "2.999"}}});
         },
         "\"2.999\" tem fracções de cêntimo", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Starts from a good year again, so the damage of the previous case does not carry over.
        escreverAno({MovPoc("21", "0101", 1, 1, true, "1.00"), MovPoc("22", "0101", 1, 1, false, "1.00")},
                    {ContaPlaPoc("M", "21", "Clientes", "1.00")});
        c.estragar();
        ProgressoGravado p;
        try {
            // Getting past this call is itself a failure; without the next line a missing
            // exception would go unnoticed until the checks below.
            importar(p);
            ADD_FAILURE() << "imported";
        } catch (const dbf::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
        }
        // fins holds the tables that were finished. It is empty when the fault is found beforehand
        // or in the journal, the first table, and is not when the journal had already been read
        // before the chart or the cost centres failed.
        EXPECT_EQ(p.fins.isEmpty(), !c.aMeio);
        EXPECT_FALSE(QFile::exists(ficheiro));
        EXPECT_TRUE(QDir(pasta.filePath(QStringLiteral("UserDB/002")))
                        .entryList({QStringLiteral("*.importar")}, QDir::Files)
                        .isEmpty());
        EXPECT_FALSE(importada());
    }
}

// Four old rows for two companies: 5/2008, 5/2009 twice and 7/2009. They give two companies, 5
// with the data of 2009, and three control rows, since the repeated 5/2009 counts once and its
// first row wins.
TEST_F(ImportacaoPocTest, CompanyListTakesTheLatestYearOfEachCompanyAndOneControlRowPerYear)
{
    EscreverDbf(pastaUser + QStringLiteral("/POC_FIR.DBF"), kCamposFir,
                {{{"FNUM", "5"},
                  {"FANO", "2008"},
                  {"FMES", "12"},
                  {"FCONT", "501234567"},
                  {"FNOME", "Antiga Lda"},
                  {"FOBS1", "Nota 1"},
                  {"FOBS2", "Nota 2"},
                  {"FBL03", "T"},
                  {"FBLANO", "T"}},
                 {{"FNUM", "5"},
                  {"FANO", "2009"},
                  {"FMES", "3"},
                  {"FNOME", "Nova Lda"},
                  {"FMORA", "Rua Nova"},
                  {"FLOCA", "Évora"},
                  {"FPAIS", "PT"}},
                 {{"FNUM", "5"}, {"FANO", "2009"}, {"FNOME", "Repetida"}},
                 {{"FNUM", "7"}, {"FANO", "2009"}, {"FNOME", "Outra"}}},
                CodePage::Ibm850);
    // The third journal type is blank and gets no row, but it still uses up its number: the codes
    // are record positions, so Diversos is 4 and not 3.
    EscreverDbf(pastaUser + QStringLiteral("/POC_DIA.DBF"), kCamposDia,
                {{{"DIADES", "Caixa"}}, {{"DIADES", "Bancos"}}, {}, {{"DIADES", "Diversos"}}});
    EscreverDbf(pastaUser + QStringLiteral("/POC_LAN.DBF"), kCamposLan,
                {{{"LaCodigo", "11"},
                  {"LaDescri", "Vendas"},
                  {"LaAuto", "T"},
                  {"LaContas", "71"},
                  {"LaPerIva", "23"},
                  {"LaConIva", "2433"},
                  {"LaIva50", "F"}}});

    ProgressoGravado p;
    const auto lidos = ImportarFirmasPoc(comum(), pastaUser, {true, true, true, true}, p);
    // The first two counts come from the same table, POC_FIR.DBF, read once for the companies and
    // once for the control rows. Repeated and blank rows count as read.
    EXPECT_EQ(lidos, (std::array<int, 4>{4, 4, 4, 1}));
    const auto firmas = comum().query(
        QStringLiteral("SELECT FirNumero, FirAnoCorr, FirMesCorr, FirNome, FirLocal, FirComent FROM Firmas ORDER BY "
                       "FirNumero"));
    // The list is replaced: the companies that were in the common file before are no longer there.
    ASSERT_EQ(firmas.size(), 2);
    EXPECT_EQ(firmas[0].value("FirAnoCorr").toInt(), 2009);
    EXPECT_EQ(firmas[0].value("FirNome").toString(), QStringLiteral("Nova Lda"));
    // This table was written in code page 850, unlike the others, so the accent shows that the
    // text was decoded with the right page.
    EXPECT_EQ(firmas[0].value("FirLocal").toString(), QStringLiteral("Évora"));
    EXPECT_TRUE(firmas[0].value("FirComent").toString().startsWith(QStringLiteral("*** Firma importada da versão 7")));
    const auto anos = comum().query(QStringLiteral("SELECT FNumero, FAno, FContrib, FBL03, FBLANO, FImportada, FComent "
                                                   "FROM FirmasControl ORDER BY FNumero, FAno"));
    // The control row 2/2009 from SetUp() is gone as well, as the old list does not have that
    // year.
    ASSERT_EQ(anos.size(), 3);
    // Index 0 is 5/2008, the year that has the tax number, the flags and the notes; they must not
    // be lost to the later year. Being listed does not make it imported.
    EXPECT_EQ(anos[0].value("FContrib").toLongLong(), 501234567);
    EXPECT_TRUE(anos[0].value("FBL03").toBool());
    EXPECT_TRUE(anos[0].value("FBLANO").toBool());
    EXPECT_FALSE(anos[0].value("FImportada").toBool());
    EXPECT_EQ(anos[0].value("FComent").toString(),
              QStringLiteral("*** Ano importado da versão 7 ***\r\n---------------------------------\r\nNota 1\r\nNota "
                             "2\r\n"));
    const auto diarios = comum().query(QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
    ASSERT_EQ(diarios.size(), 3);
    EXPECT_EQ(diarios[2].value("DiaCod").toInt(), 4);
    EXPECT_EQ(diarios[2].value("DiaDes").toString(), QStringLiteral("Diversos"));
    const auto tipos = comum().query(QStringLiteral("SELECT * FROM Tab_Lanca"));
    ASSERT_EQ(tipos.size(), 1);
    EXPECT_EQ(tipos[0].value("LanComent").toString(), QStringLiteral("Vendas"));
    EXPECT_EQ(tipos[0].value("LanPerIva1").toInt(), 23);
    EXPECT_EQ(tipos[0].value("LanContaIva1").toString(), QStringLiteral("2433"));
    EXPECT_FALSE(tipos[0].value("LanMulti").toBool());

    // Control only: the company list stays as it is.
    comum().exec(QStringLiteral("UPDATE Firmas SET FirNome = 'Mudada' WHERE FirNumero = 7"));
    // The flags choose the target tables one by one. The changed name survives because the company
    // list is not among them, although the same old file is read.
    ImportarFirmasPoc(comum(), pastaUser, {false, true, false, false}, p);
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT FirNome FROM Firmas WHERE FirNumero = 7")).toString(),
              QStringLiteral("Mudada"));
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT COUNT(*) FROM FirmasControl")).toInt(), 3);
}

TEST_F(ImportacaoPocTest, ACompanyListRowThatFailsLeavesTheCommonFileAsItWas)
{
    EscreverDbf(pastaUser + QStringLiteral("/POC_FIR.DBF"), kCamposFir, {{{"FNUM", "5"}, {"FANO", "2009"}}});
    EscreverDbf(pastaUser + QStringLiteral("/POC_LAN.DBF"), kCamposLan,
                {{{"LaCodigo", "11"}, {"LaDescri", "A"}}, {{"LaCodigo", "11"}, {"LaDescri", "B"}}});
    const auto antes = comum().query(QStringLiteral("SELECT * FROM Firmas ORDER BY FirNumero"));
    const int tipos = comum().scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_Lanca")).toInt();
    ProgressoGravado p;
    try {
        ImportarFirmasPoc(comum(), pastaUser, {true, true, false, true}, p);
        ADD_FAILURE();
    } catch (const dbf::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Registo 2"))) << e.message().toStdString();
    }
    EXPECT_EQ(comum().query(QStringLiteral("SELECT * FROM Firmas ORDER BY FirNumero")), antes);
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_Lanca")).toInt(), tipos);
    // The wording for a table that could not be emptied is checked directly, since no failure here
    // leads to it.
    EXPECT_EQ(TextoNaoEsvaziada(TabDiarios),
              QStringLiteral("Não foi possível apagar os registos da Tabela de Diários !\r\n\r\nAssegure-se que nenhum "
                             "utilizador está a usar o programa e tente novamente.\r\n\r\nA operação vai ser "
                             "cancelada."));
}

// A count of 0 would look like an empty list, and importing one would clear the companies. The
// import has to compare the header with the two records in the file and refuse before it deletes
// anything.
TEST_F(ImportacaoPocTest, ACompanyListWhoseHeaderCountsNoRecordsIsRefusedNotEmptied)
{
    const QString fir = pastaUser + QStringLiteral("/POC_FIR.DBF");
    EscreverDbf(fir, kCamposFir, {{{"FNUM", "5"}, {"FANO", "2009"}}, {{"FNUM", "6"}, {"FANO", "2009"}}});
    ContarNoCabecalho(fir, 0);
    const auto firmas = comum().query(QStringLiteral("SELECT * FROM Firmas ORDER BY FirNumero"));
    const auto anos = comum().query(QStringLiteral("SELECT * FROM FirmasControl ORDER BY FNumero, FAno"));
    // Were the list empty from the start, the comparison at the end would prove nothing.
    ASSERT_FALSE(firmas.isEmpty());
    ProgressoGravado p;
    try {
        ImportarFirmasPoc(comum(), pastaUser, {true, true, false, false}, p);
        ADD_FAILURE() << "imported";
    } catch (const dbf::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O ficheiro %1 está danificado: tem 2 registos, mas o cabeçalho indica 0")
                                   .arg(QDir::toNativeSeparators(fir)));
    }
    EXPECT_EQ(comum().query(QStringLiteral("SELECT * FROM Firmas ORDER BY FirNumero")), firmas);
    EXPECT_EQ(comum().query(QStringLiteral("SELECT * FROM FirmasControl ORDER BY FNumero, FAno")), anos);
}

// First a reimport that succeeds with one bad line, then three files that are refused. The refused
// ones must not change the two lines the first one stored.
TEST_F(ImportacaoPocTest, ReimportReplacesTheJournalByUnconvertedLinesOrLeavesItWhole)
{
    escrever({1, 1, 5, 1, QStringLiteral("6221"), true, 100, QStringLiteral("Convertida")});
    // The line is marked as converted so that it can be told from the new ones, which arrive
    // unmarked.
    firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovConvertedV7 = 1"));
    const QString pastaAno1 = PastaAnoPoc(pastaUser, 1, 2024);
    const QString mov = FicheiroMovimentosPoc(pastaUser, 1, 2024);
    // FicheiroMovimentosPoc() must look in the same folder that PastaAnoPoc() creates, or the file
    // written next would not be the one a user's import finds.
    EXPECT_EQ(QFileInfo(mov).absolutePath(), QFileInfo(pastaAno1).absoluteFilePath());
    EscreverDbf(mov, kCamposMov,
                {MovPoc("62211", "0105", 1, 1, true, "1.00"), MovPoc("2611", "0105", 1, 1, false, "1.00"),
                 MovPoc("2611", "1332", 1, 1, false, "1.00")});

    ui::RecordedProgress barra;
    const ResultadoImportacaoPoc r = ReimportarMovimentosPoc(firma(), mov, barra, comum(), 1, 2024);
    EXPECT_EQ(r.lidos[TabMovimentos], 3);
    EXPECT_EQ(r.errados[TabMovimentos], 1);
    EXPECT_EQ(barra.maximum, 3);
    // The text begins with the number of errors and then names the record, counted from 1.
    EXPECT_TRUE(TextoErrosReimportacao(r).startsWith(
        QStringLiteral("Ocorreram 1 durante a importação de movimentos\r\n\r\nRegisto 3 do ficheiro")));
    // Two unconverted lines out of two in total: the converted one on 6221 was replaced. COALESCE
    // lets a line without a mark count as unconverted.
    EXPECT_EQ(firma().query(QStringLiteral("SELECT MovCon FROM PLA_MOV WHERE NOT COALESCE(MovConvertedV7, 0)")).size(),
              2);
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 2);

    // A file that cannot serve leaves the journal whole.
    QList<dbf::Field> campos = kCamposMov;
    // The last field is MovSysDate; a table without it does not have the expected layout.
    campos.removeLast();
    EscreverDbf(mov, campos, {MovPoc("9", "0105", 1, 1, true, "1.00")});
    EXPECT_THROW(ReimportarMovimentosPoc(firma(), mov, barra, comum(), 1, 2024), dbf::Error);
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 2);

    // So do an amount in fractions of a cent and a header that counts
    // fewer records than the file holds: the books stay to the byte.
    const QByteArray livros = ler(firma().fileName());
    const QList<LinhaDbf> linhas = {MovPoc("62211", "0105", 1, 1, true, "1.00"),
                                    MovPoc("2611", "0105", 1, 1, false, "1.001")};
    EscreverDbf(mov, kCamposMov, linhas);
    EXPECT_THROW(ReimportarMovimentosPoc(firma(), mov, barra, comum(), 1, 2024), dbf::FractionOfCentError);
    // Twice the same good line, with a header that counts one: what is refused is the count and
    // not a row.
    EscreverDbf(mov, kCamposMov, linhas.mid(0, 1) + linhas.mid(0, 1));
    ContarNoCabecalho(mov, 1);
    EXPECT_THROW(ReimportarMovimentosPoc(firma(), mov, barra, comum(), 1, 2024), dbf::Error);
    EXPECT_EQ(ler(firma().fileName()), livros);
}

// Five accounts show the filter. With the flag set, 2111 and 2211 stay behind as accounts of
// customers and suppliers, while the headings 21 and 211 and the account 2311 are copied.
TEST_F(ImportacaoPocTest, ChartCopyTakesAnotherYearsChartWithoutItsCustomersAndSuppliers)
{
    const QString origem = pasta.filePath(QStringLiteral("UserDB/003/SNC_Firma003_2009.abs"));
    QDir().mkpath(QFileInfo(origem).absolutePath());
    ASSERT_TRUE(QFile::copy(pasta.filePath(QLatin1String(kModeloFirmaVazia)), origem));
    QFile::setPermissions(origem, QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Database o;
        o.open(origem);
        // The template brings a chart of its own, which would mix with the five accounts expected
        // below.
        o.exec(QStringLiteral("DELETE FROM PLA_GER"));
        for (const auto &[tipo, conta] : {std::pair{"R", "21"}, std::pair{"I", "211"}, std::pair{"M", "2111"},
                                          std::pair{"M", "2211"}, std::pair{"M", "2311"}})
            o.insert(QStringLiteral("PLA_GER"), {{QStringLiteral("PlaTip"), QString::fromLatin1(tipo)},
                                                 {QStringLiteral("PlaCon"), QString::fromLatin1(conta)}});
    }
    const auto contas = [&] {
        QStringList c;
        for (const auto &l : firma().query(QStringLiteral("SELECT PlaCon FROM PLA_GER ORDER BY PlaCon")))
            c << l.value("PlaCon").toString();
        return c;
    };
    const QStringList antes = contas();

    // Refused before anything changes: the open year itself, a file without a chart.
    EXPECT_THROW(CopiarPlanoGeral(firma(), firma().fileName(), true), ErroCopiaPlano);
    const QString semPlano = pasta.filePath(QStringLiteral("vazio.abs"));
    // A valid database without any table, so the refusal is about the chart and not about the
    // file.
    db::Database::create(semPlano);
    EXPECT_THROW(CopiarPlanoGeral(firma(), semPlano, true), ErroCopiaPlano);
    EXPECT_EQ(contas(), antes);

    CopiarPlanoGeral(firma(), origem, true);
    EXPECT_EQ(contas(), (QStringList{"21", "211", "2311"}));
    // The second copy replaces the first: the three accounts already there are not repeated.
    CopiarPlanoGeral(firma(), origem, false);
    EXPECT_EQ(contas(), (QStringList{"21", "211", "2111", "2211", "2311"}));
}

// The company list rebuilds the control rows, so the marks of earlier imports have to be carried
// over. A mark is kept when the year's file exists, which is the difference between 2/2009 and
// 7/2009 here.
TEST_F(ImportacaoPocTest, ImportingTheCompanyListAgainKeepsTheStateOfTheYearsAlreadyImported)
{
    // 2/2009 was imported and awaits its conversion; 7/2009 was marked but
    // has no file. The old program lists both.
    QDir().mkpath(QFileInfo(ficheiro).absolutePath());
    ASSERT_TRUE(QFile::copy(modelo, ficheiro));
    // Imported but not converted is the state that must survive; losing FImportada would hide a
    // conversion still to be done.
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FImportada = 1, FConvertida = 0 WHERE FNumero = 2"));
    comum().insert(QStringLiteral("FirmasControl"), {{QStringLiteral("FNumero"), 7},
                                                     {QStringLiteral("FAno"), 2009},
                                                     {QStringLiteral("FImportada"), true},
                                                     {QStringLiteral("FConvertida"), true}});
    EscreverDbf(
        pastaUser + QStringLiteral("/POC_FIR.DBF"), kCamposFir,
        {{{"FNUM", "2"}, {"FANO", "2009"}, {"FNOME", "Dois"}}, {{"FNUM", "7"}, {"FANO", "2009"}, {"FNOME", "Sete"}}});

    ProgressoGravado p;
    ImportarFirmasPoc(comum(), pastaUser, {true, true, false, false}, p);
    const auto anos = comum().query(QStringLiteral(
        "SELECT FNumero, FImportada, FConvertida FROM FirmasControl WHERE FAno = 2009 ORDER BY FNumero"));
    ASSERT_EQ(anos.size(), 2);
    // The companies frame still asks for the conversion of 2/2009.
    EXPECT_TRUE(anos[0].value("FImportada").toBool());
    EXPECT_FALSE(anos[0].value("FConvertida").toBool());
    EXPECT_FALSE(anos[1].value("FImportada").toBool());
    EXPECT_FALSE(anos[1].value("FConvertida").toBool());
}

// The mark for the conversion must go back along with the journal, and in the same way stay when
// the journal stays.
TEST_F(ImportacaoPocTest, ReimportedLinesTakeTheYearBackToBeingConverted)
{
    // A converted year: its lines come back in POC codes, so the companies
    // frame must ask for the conversion again.
    comum().exec(QStringLiteral("DELETE FROM FirmasControl WHERE FNumero = 1 AND FAno = 2024"));
    // The row was deleted first so that just one exists for 1/2024, whatever the base fixture put
    // there.
    comum().insert(QStringLiteral("FirmasControl"), {{QStringLiteral("FNumero"), 1},
                                                     {QStringLiteral("FAno"), 2024},
                                                     {QStringLiteral("FImportada"), true},
                                                     {QStringLiteral("FConvertida"), true}});
    // An absent row gives false for both marks, so a control row lost in the reimport would fail
    // the checks too.
    const auto marcas = [&] {
        const auto l = comum().query(
            QStringLiteral("SELECT FImportada, FConvertida FROM FirmasControl WHERE FNumero = 1 AND FAno = 2024"));
        return l.isEmpty() ? std::pair{false, false}
                           : std::pair{l[0].value("FImportada").toBool(), l[0].value("FConvertida").toBool()};
    };
    PastaAnoPoc(pastaUser, 1, 2024);
    const QString mov = FicheiroMovimentosPoc(pastaUser, 1, 2024);
    ui::RecordedProgress barra;

    // A file that cannot serve changes neither the journal nor the mark.
    QList<dbf::Field> campos = kCamposMov;
    campos.removeLast();
    EscreverDbf(mov, campos, {MovPoc("62211", "0105", 1, 1, true, "1.00")});
    EXPECT_THROW(ReimportarMovimentosPoc(firma(), mov, barra, comum(), 1, 2024), dbf::Error);
    EXPECT_EQ(marcas(), std::pair(true, true));

    EscreverDbf(mov, kCamposMov, {MovPoc("62211", "0105", 1, 1, true, "1.00")});
    ReimportarMovimentosPoc(firma(), mov, barra, comum(), 1, 2024);
    // The year is still an imported one; the conversion alone has to be repeated.
    EXPECT_EQ(marcas(), std::pair(true, false));
}

// The target file does not exist while the control row says converted. The import goes by what it
// writes: it sets FImportada and clears FConvertida instead of leaving the old mark.
TEST_F(ImportacaoPocTest, AYearImportedAgainAwaitsItsConversionWhateverItsMarkSaid)
{
    // A converted year whose file was lost is imported again from the old
    // program: its journal is in POC codes once more.
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FConvertida = 1 WHERE FNumero = 2 AND FAno = 2009"));
    escreverAno({MovPoc("21", "0101", 1, 1, true, "1.00")}, {ContaPlaPoc("M", "21", "Clientes", "1.00")});
    // The progress is of no interest here, so nothing is recorded.
    SemProgressoPoc p;
    importar(p);
    EXPECT_TRUE(importada());
    EXPECT_FALSE(comum()
                     .scalar(QStringLiteral("SELECT FConvertida FROM FirmasControl WHERE FNumero = 2 AND FAno = 2009"))
                     .toBool());
}
