/*
 * Exercises the conversion of a company's books from POC account codes to SNC ones, from the
 * mapping table to the rewritten company file. The tests that need a mapping fill POC_Converte
 * through the fixture, call the functions that propose, check or apply it, and compare rows, log
 * notes or raw file bytes. The check runs on the open company database, while applying and
 * cancelling take a file path and are refused while a connection holds that file, so those tests
 * release it first and reconnect to query it. Cancelling depends on the copy that applying leaves
 * beside the file.
 */
#include "maintenance_fixture.h"

#include "exchange/conversao/aplicar_conversao.h"
#include "exchange/conversao/tabela_conversao.h"
#include "platform/db/cursor.h"
#include "platform/db/error.h"
#include "platform/db/presence_lock.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace
{

// One row of POC_Converte as a test states it. An empty snc means that no code is assigned yet,
// while "---" means that the account is dropped and its journal lines are deleted.
struct LinhaPoc {
    const char *tipo;
    const char *poc;
    const char *descricaoPoc;
    const char *snc;
    // Seen as results here: 10 for a proposed code that exists in the SNC chart, 11 for a proposed
    // code that does not, 0 for types that agree and 13 for types that conflict. As input, the
    // value also decides whether a row may serve as parent for a proposal or be touched by the
    // structure check.
    int estado;
    // When false, the row gets no proposal, the check reports no error for it, and applying
    // deletes its journal lines.
    bool importar;
};

// Adds to the maintenance fixture what the conversion tests share. GoogleTest builds a new fixture
// object for each test, so a test has to set up its own table and journal lines.
class ConversaoTest : public MaintenanceTest
{
protected:
    // The table holds only the rows a test gives it.
    void tabela(std::initializer_list<LinhaPoc> linhas)
    {
        // The company template brings its own mapping rows, and any left in place would act as
        // parents or raise errors that the expected lists don't allow for.
        firma().exec(QStringLiteral("DELETE FROM POC_Converte"));
        for (const LinhaPoc &l : linhas)
            firma().insert(QStringLiteral("POC_Converte"),
                           {{QStringLiteral("PlaTip"), QString::fromUtf8(l.tipo)},
                            {QStringLiteral("PlaConV7"), QString::fromUtf8(l.poc)},
                            {QStringLiteral("PlaDesV7"), QString::fromUtf8(l.descricaoPoc)},
                            {QStringLiteral("PlaCon"), QString::fromUtf8(l.snc)},
                            {QStringLiteral("PlaDes"), QString()},
                            {QStringLiteral("PlaStatus"), l.estado},
                            {QStringLiteral("PlaTotDeb"), 0},
                            {QStringLiteral("PlaTotCre"), 0},
                            {QStringLiteral("PlaImportar"), l.importar}});
    }

    // "poc -> snc | description | status" of every row, in POC order.
    QStringList linhas()
    {
        // Descriptions go in empty through tabela(), so a description that shows up in this
        // listing was written by the function under test or by the test's own SQL.
        QStringList out;
        // The codes sort as text, not as numbers: 22111 comes before 240, and 2621 before 268.
        // Expected lists must follow that order.
        db::Statement q(firma(), QStringLiteral("SELECT PlaConV7, PlaCon, PlaDes, PlaStatus FROM POC_Converte "
                                                "ORDER BY PlaConV7"));
        while (q.step())
            out << QStringLiteral("%1 -> %2 | %3 | %4")
                       .arg(q.asString(0), q.asString(1), q.asString(2), QString::number(q.asInteger(3)));
        return out;
    }

    // Reads the type from the SNC chart itself, not from the mapping row, to tell whether a check
    // changed the chart.
    QString tipoSnc(const QString &codigo)
    {
        return firma()
            .scalar(QStringLiteral("SELECT PlaTip FROM PLA_GER WHERE PlaCon = :c"), {{QStringLiteral("c"), codigo}})
            .toString();
    }

    // An analytic account points to a general account through AnaGer. That link still holds a POC
    // code before the conversion, and applying has to translate it just as it does the journal
    // lines.
    void analitica(const QString &codigo, const QString &geral)
    {
        firma().insert(QStringLiteral("PLA_ANA"), {{QStringLiteral("AnaTip"), QStringLiteral("M")},
                                                   {QStringLiteral("AnaCon"), codigo},
                                                   {QStringLiteral("AnaGer"), geral},
                                                   {QStringLiteral("AnaDes"), QStringLiteral("Obra ") + codigo}});
    }

    // The company file as the conversion finds it: nobody holds it.
    void largarFicheiro() { modulo->DatabaseFirma.Disconnect(); }
    // Must follow largarFicheiro() before firma() is queried again. The pair also brackets the raw
    // byte comparisons, so that the file is read with the fixture's connection closed.
    void retomarFicheiro() { modulo->DatabaseFirma.Connect(); }
};

TEST(TitleCasePTTest, CapitalisesWordsAndKeepsTheSmallWordsSmall)
{
    // The two uses of "à" show that position decides: the first word gets its capital, the later
    // one stays small. "É" keeps its capital because it is not one of the small words, unlike the
    // plain "E".
    const struct {
        const char *texto;
        const char *esperado;
    } casos[] = {
        {"CONTAS A PAGAR DE CLIENTES", "Contas a Pagar de Clientes"},
        {"DE FORNECEDORES", "De Fornecedores"}, // a small word at the start keeps its capital
        {"FORN.C/C", "Forn.C/c"},               // a point starts a word, a slash does not
        {"IVA DA EMPRESA E DOS SÓCIOS É", "Iva da Empresa e dos Sócios É"},
        {"à ordem à vista", "À Ordem à Vista"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TitleCasePT(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado)) << c.texto;
}

// The standard rows the company template brings: every SNC code is an
// account of the shipped SNC chart, with its description, and of a type
// that agrees with the POC account's, which follows the POC structure.
TEST_F(ConversaoTest, TemplateRowsMapEveryPocAccountToAnAgreeingSncAccount)
{
    // The left join keeps a mapping row whose SNC code is missing from the chart. Its sncDes then
    // comes back null and fails below, where an inner join would hide the row.
    const QList<QVariantMap> linhas = firma().query(QStringLiteral(
        "SELECT c.PlaTip, c.PlaConV7, c.PlaCon, c.PlaDes, g.PlaDes AS sncDes, c.PlaStatus, c.PlaImportar "
        "FROM POC_Converte c LEFT JOIN PLA_GER g ON g.PlaCon = c.PlaCon ORDER BY c.PlaConV7"));
    // Stops the test when the template came without its rows. The loop below would otherwise pass
    // over an empty list.
    ASSERT_GT(linhas.size(), 300);
    QStringList codigos;
    for (const QVariantMap &l : linhas)
        codigos << l.value(QStringLiteral("PlaConV7")).toString();
    for (const QVariantMap &l : linhas) {
        const QString poc = l.value(QStringLiteral("PlaConV7")).toString();
        SCOPED_TRACE(poc.toStdString());
        EXPECT_FALSE(l.value(QStringLiteral("sncDes")).isNull())
            << "SNC " << l.value(QStringLiteral("PlaCon")).toString().toStdString();
        EXPECT_EQ(l.value(QStringLiteral("PlaDes")).toString(), l.value(QStringLiteral("sncDes")).toString());
        EXPECT_EQ(l.value(QStringLiteral("PlaStatus")).toInt(), 0);
        EXPECT_FALSE(l.value(QStringLiteral("PlaImportar")).toBool());
        // An account has children when a longer code in the table starts with its own, so 261
        // counts 2611 as a child but not itself.
        const bool temFilhas = std::any_of(codigos.cbegin(), codigos.cend(), [&](const QString &c) {
            return c.size() > poc.size() && c.startsWith(poc);
        });
        // The length decides first: one digit is "C" and two digits are "R", with or without
        // children. From three digits on, an account with children is "I" and one without is "M".
        const QString tipo = poc.size() == 1   ? QStringLiteral("C")
                             : poc.size() == 2 ? QStringLiteral("R")
                             : temFilhas       ? QStringLiteral("I")
                                               : QStringLiteral("M");
        EXPECT_EQ(l.value(QStringLiteral("PlaTip")).toString(), tipo);
    }
    // The check reports a missing code only for rows to be converted, and the template marks none.
    // Marking them all makes it cover the whole table.
    firma().exec(QStringLiteral("UPDATE POC_Converte SET PlaImportar = 1"));
    ui::RecordedProgress notas;
    EXPECT_TRUE(VerificarTabelaConversao(firma(), notas).ok()) << notas.notes.join(QLatin1Char('\n')).toStdString();
}

// A proposal takes the nearest shorter POC code in the table and replaces that prefix with the
// parent's SNC code: 2611 under 261 -> 271 gives 271 + 1 = 2711. Parents of type "M" or with
// status 4 or 10 are passed over, so 2621 skips 262 and uses 26 -> 27, giving 27 + 21 = 2721. A
// parent marked "---" ends the search instead: 2681 stays unmapped although 26 could have served.
TEST_F(ConversaoTest, AutomaticMappingProposesFromTheNearestUsableParent)
{
    tabela({
        {"R", "26", "OUTROS DEVEDORES E CREDORES", "27", 1, true},
        {"I", "261", "FORNECEDORES DE IMOBILIZADO", "271", 1, true},
        {"M", "2611", "FORN.IMOB. C/C", "", 2, true},        // parent 261: SNC 2711 exists
        {"M", "2612", "FORN.IMOB. TITULOS", "---", 2, true}, // "---" is mapped like an empty code
        {"M", "2614", "NAO CONVERTER", "", 2, false},        // not to be converted
        {"M", "2615", "  OUTROS DE TERCEIROS", "", 2, true}, // SNC 2715 missing: description made
        {"I", "2619", "ADIANTAMENTOS A FORN.", "", 2, true}, // intermediate: description kept as is
        {"I", "262", "PESSOAL", "231", 10, true},            // proposed before: no parent
        {"M", "2621", "REMUNERACOES", "", 2, true},          // goes on to 26
        {"I", "268", "DEVEDORES DIVERSOS", "---", 1, false},
        {"M", "2681", "DEVEDOR X", "", 2, true}, // parent dropped: stays unmapped
        {"I", "221", "FORNECEDORES C/C", "221", 1, true},
        {"M", "2211", "FORNECEDORES GERAIS", "2211", 1, true},
        {"M", "22111", "FORNECEDOR A", "", 2, true}, // parent 2211 is "M": goes on to 221
        {"I", "240", "ESTADO", "24", 4, false},
        {"M", "2401", "IMPOSTO X", "", 2, true},               // parent status 4, no "24": unmapped
        {"R", "27", "ACRESCIMOS E DIFERIMENTOS", "", 2, true}, // a ledger account is never proposed
    });

    // The six are 22111, 2611, 2612, 2615, 2619 and 2621. Where the proposed account exists in the
    // chart, the row takes the chart's description and status 10. Where it does not, the row gets
    // status 11 and a description made from the POC one: trimmed and in title case for a movement
    // account, unchanged for an intermediate one.
    EXPECT_EQ(CalcularEquivalenciasAutomaticas(firma()), 6);
    EXPECT_EQ(linhas(), QStringList({
                            "221 -> 221 |  | 1",
                            "2211 -> 2211 |  | 1",
                            "22111 -> 22111 | Fornecedor A | 11",
                            "240 -> 24 |  | 4",
                            "2401 ->  |  | 2",
                            "26 -> 27 |  | 1",
                            "261 -> 271 |  | 1",
                            "2611 -> 2711 | Fornecedores de investimentos - contas gerais | 10",
                            "2612 -> 2712 | Facturas em recepção e conferência | 10",
                            "2614 ->  |  | 2",
                            "2615 -> 2715 | Outros de Terceiros | 11",
                            "2619 -> 2719 | ADIANTAMENTOS A FORN. | 11",
                            "262 -> 231 |  | 10",
                            "2621 -> 2721 | Devedores por acréscimos de rendimentos | 10",
                            "268 -> --- |  | 1",
                            "2681 ->  |  | 2",
                            "27 ->  |  | 2",
                        }));
    // Proposed rows are no parents: a second run maps nothing more.
    EXPECT_EQ(CalcularEquivalenciasAutomaticas(firma()), 0);
}

// Compares the type of each mapped row with that of its SNC account, and writes 0 when they agree
// or 13 when they conflict. With resolver set, an intermediate POC account over a movement SNC
// account is settled by turning the SNC account into "I". The opposite conflict stays at 13 in
// both passes.
TEST_F(ConversaoTest, StructureCheckMarksTypeConflictsAndResolvesOnlyIntermediateOverMovement)
{
    for (const bool resolver : {false, true}) {
        SCOPED_TRACE(resolver);
        // Both passes must start from a movement account 275, because the resolving pass changes
        // its type in the chart. Without this line the result would depend on the order of the
        // passes.
        firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaTip = 'M' WHERE PlaCon = '275'"));
        tabela({
            {"I", "261", "FORNECEDORES DE IMOBILIZADO", "271", 1, true}, // I and I
            {"M", "2611", "FORN.IMOB. C/C", "2711", 10, true},           // M and M
            {"M", "2615", "OUTROS", "2715", 11, true},                   // SNC missing: status kept
            {"I", "264", "SUBSCRITORES", "275", 1, true},                // I over M: resolvable
            {"M", "265", "CREDORES", "274", 3, true},                    // M over I: never resolved
            {"M", "266", "OBRIGACIONISTAS", "2741", 4, true},            // status 4 is left alone
            {"M", "267", "CONSULTORES", "", 2, true},
        });
        VerificarEstrutura(firma(), resolver);
        EXPECT_EQ(linhas(), QStringList({
                                "261 -> 271 |  | 0",
                                "2611 -> 2711 |  | 0",
                                "2615 -> 2715 |  | 11",
                                resolver ? "264 -> 275 |  | 0" : "264 -> 275 |  | 13",
                                "265 -> 274 |  | 13",
                                "266 -> 2741 |  | 4",
                                "267 ->  |  | 2",
                            }));
        // The chart itself changes only when resolving. The plain check leaves 275 as "M" and
        // records the conflict in the mapping row alone.
        EXPECT_EQ(tipoSnc(QStringLiteral("275")), resolver ? QStringLiteral("I") : QStringLiteral("M"));
    }
}

TEST_F(ConversaoTest, OptionsWithoutMovementsMarkOnlyTheirRows)
{
    // No row starts out marked, so whatever importadas() lists was marked by the calls below.
    tabela({
        {"M", "2111", "CLIENTE", "2111", 1, false},
        {"M", "2211", "FORNECEDOR", "2211", 2, false},
        {"M", "2212", "FORNECEDOR OUTRO TIPO", "2212", 3, false},
        {"I", "2110", "CLIENTES", "211", 4, false},
        {"M", "6221", "ELECTRICIDADE", "6241", 0, false},
        {"M", "6222", "COMBUSTIVEIS", "6242", 1, false},
    });
    // tabela() sets both totals to zero, so this is the one row with movements. It has to stay
    // unmarked when accounts without movements are switched on.
    firma().exec(QStringLiteral("UPDATE POC_Converte SET PlaTotDeb = 100 WHERE PlaConV7 = '6222'"));
    // The inner query sorts before group_concat joins the codes. With no marked row the result is
    // NULL, which toString() turns into an empty string.
    auto importadas = [&] {
        return firma()
            .query(QStringLiteral("SELECT group_concat(PlaConV7, ' ') AS c FROM (SELECT PlaConV7 FROM POC_Converte "
                                  "WHERE PlaImportar = 1 ORDER BY PlaConV7)"))
            .first()
            .value(QStringLiteral("c"))
            .toString();
    };
    // Marks 2111 and 2211, with status 1 and 2, but neither 2212 with status 3 nor the
    // intermediate 2110, though all four lie under 21 or 22.
    Importar21e22SemMovimentos(firma(), true);
    EXPECT_EQ(importadas(), QStringLiteral("2111 2211"));
    // Adds 2212 and 6221 to the rows already marked. 6222 is left out for its debit total, and the
    // intermediate 2110 is still not marked.
    ImportarContasSemMovimentos(firma(), true);
    EXPECT_EQ(importadas(), QStringLiteral("2111 2211 2212 6221"));
    // Switching off also clears 2111 and 2211, which the other option had marked, so the two
    // options share one flag and the order of the calls matters.
    ImportarContasSemMovimentos(firma(), false);
    EXPECT_EQ(importadas(), QString());
}

// Covers the two ways an edit can end without being stored: a code refused up front, which returns
// false, and a database refusal, which throws. After either one the cursor must be usable and show
// the stored values.
TEST_F(ConversaoTest, ARowEditedInTheGridIsWrittenOrLeftBrowsing)
{
    tabela({{"M", "2611", "FORN.IMOB. C/C", "", 1, true}});
    db::Cursor grelha(firma());
    grelha.setTable(QStringLiteral("POC_Converte"));
    grelha.open();
    // The code is not in the SNC chart. The call returns false, and the next one can still edit
    // the same row.
    EXPECT_FALSE(MudarContaSncDaLinha(grelha, QStringLiteral("9999999")));
    EXPECT_TRUE(MudarContaSncDaLinha(grelha, QStringLiteral("2711")));
    // Changing the code also copies the SNC account's description into the row, while the status
    // stays at 1.
    EXPECT_EQ(linhas(),
              QStringList{"2611 -> 2711 | " + LerContaSnc(firma(), QStringLiteral("2711"))->descricao + " | 1"});

    // Makes every update of the table fail inside the database, which is the only way here to
    // reach the error path after the edit has begun. Being temporary, the trigger belongs to this
    // connection and isn't stored in the company file.
    firma().exec(QStringLiteral(
        "CREATE TEMP TRIGGER recusa BEFORE UPDATE ON POC_Converte BEGIN SELECT RAISE(ABORT, 'recusada'); END"));
    // "---" names no chart account but is still taken as a valid choice. The exception proves that
    // the call got as far as writing the row.
    EXPECT_THROW(MudarContaSncDaLinha(grelha, QStringLiteral("---")), db::Error);
    EXPECT_THROW(GravarLinhaConversao(grelha, {{QStringLiteral("PlaImportar"), false}}), db::Error);
    firma().exec(QStringLiteral("DROP TRIGGER temp.recusa"));
    // A failed write must not leave the row in edit state or keep the rejected values: PlaImportar
    // is still true and the code still 2711.
    EXPECT_EQ(grelha.state(), db::CursorState::Browse);
    EXPECT_TRUE(grelha.asBool(QStringLiteral("PlaImportar")));
    EXPECT_EQ(grelha.asString(QStringLiteral("PlaCon")), QStringLiteral("2711"));
}

// The check is a dry run. It shares the type comparison with the structure check but must store no
// status, which is why the file's bytes are compared before and after.
TEST_F(ConversaoTest, CheckReportsRowsWithoutSncCodeAndTypeConflictsAndWritesNothing)
{
    tabela({
        {"M", "2611", "FORN.IMOB. C/C", "2711", 1, true},
        {"M", "2612", "FORN.IMOB. TITULOS", "", 2, true}, // to be converted, no SNC code
        {"M", "2613", "NAO IMPORTA", "", 2, false},       // not to be converted: no error
        {"M", "265", "CREDORES", "274", 1, true},         // M over an SNC intermediate
        {"M", "268", "DIVERSOS", "---", 1, true},         // dropped: no error
        {"M", "269", "NOVA", "2715", 1, true},            // missing from the SNC chart: no error
    });
    largarFicheiro();
    const QByteArray antes = ler(ficheiroFirma());
    retomarFicheiro();

    ui::RecordedProgress notas;
    const ResultadoVerificacaoConversao r = VerificarTabelaConversao(firma(), notas);
    // Only 2612, without a code, and 265, type "M" over "I", count. An SNC account absent from the
    // chart, such as 2715, is no error because applying opens it.
    EXPECT_EQ(r.erros, 2);
    EXPECT_FALSE(r.abortada);
    EXPECT_EQ(
        notas.notes,
        QStringList({
            QStringLiteral("<B><I>A verificar estrutura da tabela de conversão ... </I></B>"),
            QStringLiteral("<br>"),
            QStringLiteral("<br><b>   Erro:</b> A conta do POC <b>2612</b> <FONT color=\"clred\">não tem conta "
                           "do SNC atribuida</FONT>"),
            QStringLiteral("<br><b>   Erro:</b> Conta do POC <b>265</b> Tipo <b><FONT color=\"clred\">M</FONT></b> "
                           "=> Conta do SNC <b>274</b> Tipo <b><FONT color=\"clred\">I</FONT></b>"),
            QStringLiteral("<br><br><b><FONT color=\"clred\">Verificação concluída com erros</FONT></b><br>"),
            QStringLiteral("<hr>"),
        }));
    largarFicheiro();
    EXPECT_EQ(ler(ficheiroFirma()), antes);
}

// An SNC account the run would open under a movement account, or a new
// movement account above another, would break the chart's structure
// (amounts of a movement account never roll up to it): the check refuses
// both.
TEST_F(ConversaoTest, CheckRefusesNewSncAccountsUnderAMovementAccount)
{
    // Each new code is judged against the chart together with the other accounts the run would
    // open. 27111 fails on 2711, which the chart already has, and 27161 fails on 2716, which
    // exists only through row 2613. 27171 passes because row 2615 opens 2717 as an intermediate
    // account.
    tabela({
        {"M", "2611", "FORN.IMOB. C/C", "2711", 1, true},
        {"M", "2612", "FORN.IMOB. TITULOS", "27111", 2, true}, // under 2711, a movement account
        {"M", "2613", "OUTROS", "2716", 2, true},              // new, under 271: sound
        {"M", "2614", "OUTROS A", "27161", 2, true},           // under the new 2716
        {"I", "2615", "GRUPO", "2717", 2, true},               // new intermediate ...
        {"M", "2616", "GRUPO A", "27171", 2, true},            // ... and its account: sound
        {"M", "2618", "NAO IMPORTA", "27112", 2, false},       // not to be converted: never opened
    });
    ui::RecordedProgress notas;
    const ResultadoVerificacaoConversao r = VerificarTabelaConversao(firma(), notas);
    EXPECT_EQ(r.erros, 2);
    EXPECT_EQ(notas.notes.filter(QStringLiteral("Erro:")),
              QStringList({
                  QStringLiteral("<br><b>   Erro:</b> Conta do POC <b>2612</b> => Conta do SNC <b>27111</b> <FONT "
                                 "color=\"clred\">a conta de nível anterior <b>2711</b> já é de movimento</FONT>"),
                  QStringLiteral("<br><b>   Erro:</b> Conta do POC <b>2614</b> => Conta do SNC <b>27161</b> <FONT "
                                 "color=\"clred\">a conta de nível anterior <b>2716</b> já é de movimento</FONT>"),
              }));
}

// Takes one set of books through a whole run and back. Each journal line stands for a different
// outcome: translated, deleted, moved to a newly opened account, missing from the table, mapped to
// an account that can't be posted to, or already converted.
TEST_F(ConversaoTest, ApplyRewritesTheBooksToSncAndCancelRestoresTheFileByteForByte)
{
    anoNaLista();
    tabela({
        {"M", "2611", "FORN.IMOB. C/C", "2711", 1, true},
        {"M", "2612", "FORN.IMOB. TITULOS", "---", 1, true}, // lines dropped
        {"M", "2613", "NAO IMPORTA", "2713", 1, false},      // lines dropped
        {"M", "2615", "OUTROS", "2715", 11, true},           // SNC account opened
        {"M", "6221", "ELECTRICIDADE", "6241", 1, true},
        {"M", "2616", "MAL MAPEADA", "27", 1, true}, // a ledger account: the line cannot be posted
    });
    // The description and PlaContrib of the mapping row are what the new SNC account 2715 must be
    // opened with, as checked after the run.
    firma().exec(QStringLiteral("UPDATE POC_Converte SET PlaDes = 'Outros credores', PlaContrib = 501234567 "
                                "WHERE PlaConV7 = '2615'"));
    escrever({1, 3, 5, 1, QStringLiteral("6221"), true, 1000, QStringLiteral("Luz")});
    escrever({1, 3, 5, 1, QStringLiteral("2611"), false, 1000, QStringLiteral("Luz")});
    escrever({1, 3, 6, 2, QStringLiteral("2612"), true, 300, QStringLiteral("Cai")});
    escrever({1, 3, 6, 2, QStringLiteral("2613"), false, 300, QStringLiteral("Cai")});
    escrever({1, 3, 7, 3, QStringLiteral("2615"), true, 200, QStringLiteral("Novo")});
    escrever({1, 3, 7, 3, QStringLiteral("2699"), false, 200, QStringLiteral("Fora")}); // not in the table
    escrever({1, 3, 8, 4, QStringLiteral("2616"), true, 50, QStringLiteral("Ledger")});
    escrever({1, 3, 8, 4, QStringLiteral("2611"), false, 50, QStringLiteral("Convertida")});
    // Converted by an earlier run: left as it is.
    firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovConvertedV7 = 1 WHERE MovDes = 'Convertida'"));
    // Gives the line a cost centre and an analytic account. The first must be cleared by the
    // option below, and the second needs its own record to have AnaGer translated from 6221 to
    // 6241.
    firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovCus = 'C1', MovAna = 'A1' WHERE MovCon = '6221'"));
    firma().insert(QStringLiteral("PLA_CUS"), {{QStringLiteral("CusTip"), QStringLiteral("M")},
                                               {QStringLiteral("CusCon"), QStringLiteral("C1")},
                                               {QStringLiteral("CusDes"), QStringLiteral("Loja")}});
    analitica(QStringLiteral("A1"), QStringLiteral("6221"));
    largarFicheiro();
    // Read after the last setup step and with the connection closed. Both the copy and the
    // cancelled file are compared with these bytes, so any later write would spoil the comparison.
    const QByteArray antes = ler(ficheiroFirma());

    ui::RecordedProgress notas, movimentos;
    OpcoesConversao opcoes;
    // With this off, converted lines lose their cost centre, so the cost centre totals rebuilt by
    // the run must come out as zero.
    opcoes.importarMovCus = false;
    ProgressosConversao p;
    p.movimentos = &movimentos;
    const ResultadoConversao r = AplicarConversao(ficheiroFirma(), opcoes, 10, notas, p);
    ASSERT_TRUE(r.aplicada) << notas.notes.join(QLatin1Char('\n')).toStdString();
    // One error for 2699, which the table lacks, and one for 27, a ledger account. They are logged
    // and counted, but they do not stop the run, since it gives up only above 25 errors.
    EXPECT_EQ(r.erros, 2);
    EXPECT_TRUE(r.copia && r.movimentos && r.planoGer && r.planoAna && r.limparAcu && r.reintegrar);
    // All eight lines advance the progress, including the two that are deleted and the one
    // converted earlier.
    EXPECT_EQ(movimentos.position, 8);
    EXPECT_TRUE(notas.notes.contains(QStringLiteral("<br><b>   Erro:</b> A conta do POC <b>2699</b> <FONT "
                                                    "color=\"clred\">não existe na tabela de conversão</FONT>")));
    // An account opened on the way is silent; a line that cannot be posted is an error.
    EXPECT_EQ(notas.notes.filter(QStringLiteral("<br><b>   Erro:</b> Conta ")).size(), 1);
    // The message for 2699 reads "A conta", so this filter leaves it out and matches just the
    // error about the ledger account.
    EXPECT_TRUE(
        notas.notes.filter(QStringLiteral("<br><b>   Erro:</b> Conta ")).value(0).contains(QStringLiteral("27")));
    EXPECT_TRUE(notas.notes.contains(
        QStringLiteral("<br><br><b><FONT color=\"clred\">Integração concluída com erros</FONT></b><br>")));
    EXPECT_EQ(ler(FicheiroCopiaConversao(ficheiroFirma())), antes);

    retomarFicheiro();
    // Six of the eight lines remain, since those of 2612 and 2613 are deleted. 2699 keeps its POC
    // code and 27 is written despite its error, yet both are marked converted. The line converted
    // earlier still shows 2611.
    EXPECT_EQ(firma()
                  .query(QStringLiteral(
                      "SELECT group_concat(MovCon || '/' || COALESCE(MovCus, '') || '/' || MovConvertedV7, ' ') AS "
                      "l FROM (SELECT * FROM PLA_MOV ORDER BY rowid)"))
                  .first()
                  .value(QStringLiteral("l"))
                  .toString(),
              QStringLiteral("6241//1 2711//1 2715//1 2699//1 27//1 2611//1"));
    const QVariantMap nova = firma()
                                 .query(QStringLiteral("SELECT PlaTip, PlaDes, PlaContrib FROM PLA_GER WHERE PlaCon = "
                                                       "'2715'"))
                                 .value(0);
    EXPECT_EQ(nova.value(QStringLiteral("PlaTip")).toString(), QStringLiteral("M"));
    EXPECT_EQ(nova.value(QStringLiteral("PlaDes")).toString(), QStringLiteral("Outros credores"));
    EXPECT_EQ(nova.value(QStringLiteral("PlaContrib")).toString(), QStringLiteral("501234567"));
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT AnaGer FROM PLA_ANA WHERE AnaCon = 'A1'")).toString(),
              QStringLiteral("6241"));
    // The stored balances must equal those summed from the rewritten journal, which shows that the
    // run cleared the old totals and posted the lines again.
    EXPECT_EQ(saldos(), saldosDoDiario());
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT SUM(CUSDEB3) FROM PLA_CUS")).toLongLong(), 0);
    EXPECT_NE(firma().scalar(QStringLiteral("SELECT PLADEB3 FROM PLA_GER WHERE PlaCon = '6241'")).toLongLong(), 0);

    // AnularConversao() needs the file free, just as applying does, and the queries above had
    // reopened it.
    largarFicheiro();
    ui::RecordedProgress copia;
    AnularConversao(ficheiroFirma(), &copia);
    EXPECT_EQ(ler(ficheiroFirma()), antes);
    // The copy is still there after cancelling, so going back to it does not use it up.
    EXPECT_EQ(copia.position, 0); // counted down
    EXPECT_TRUE(QFile::exists(FicheiroCopiaConversao(ficheiroFirma())));
}

// Lines of a row not to be converted, or dropped with "---", go: the log
// says which accounts lost how many, so that the user can still cancel.
TEST_F(ConversaoTest, ApplySaysWhichAccountsLostHowManyLines)
{
    tabela({
        {"M", "2611", "FORN.IMOB. C/C", "2711", 1, true},
        {"M", "2612", "FORN.IMOB. TITULOS", "---", 1, true},
        {"M", "2613", "NAO IMPORTA", "2713", 1, false},
    });
    escrever({1, 3, 5, 1, QStringLiteral("2611"), true, 1000, QStringLiteral("A")});
    escrever({1, 3, 5, 1, QStringLiteral("2612"), false, 600, QStringLiteral("A")});
    escrever({1, 3, 5, 1, QStringLiteral("2613"), false, 400, QStringLiteral("A")});
    escrever({1, 3, 6, 2, QStringLiteral("2612"), true, 50, QStringLiteral("B")});
    escrever({1, 3, 6, 2, QStringLiteral("2611"), false, 50, QStringLiteral("B")});
    largarFicheiro();

    ui::RecordedProgress notas;
    const ResultadoConversao r = AplicarConversao(ficheiroFirma(), {}, 10, notas);
    ASSERT_TRUE(r.aplicada) << notas.notes.join(QLatin1Char('\n')).toStdString();
    // The position of this title anchors the check: the notes about deleted lines must follow it
    // directly, before the line that closes the pass.
    const qsizetype titulo = notas.notes.indexOf(QStringLiteral("<br><B><I>A actualizar o ficheiro de movimentos ... "
                                                                "</I></B>"));
    ASSERT_GE(titulo, 0);
    // One note per account, not per line: 2612 lost two lines in different entries and gets a
    // single note with the plural, while 2613 lost one and gets the singular. Each note gives its
    // reason, and neither counts as an error.
    EXPECT_EQ(notas.notes.mid(titulo + 1, 3),
              QStringList({
                  QStringLiteral("<br><b>   Nota:</b> Conta do POC <b>2612</b>: 2 movimentos apagados (a conta está "
                                 "marcada \"---\")"),
                  QStringLiteral("<br><b>   Nota:</b> Conta do POC <b>2613</b>: 1 movimento apagado (a conta não é "
                                 "importada)"),
                  QStringLiteral("<b><FONT color=\"clgreen\"> Actualização OK !</FONT></b><br>"),
              }));
}

// A run made again over a file converted before (the first run neither
// concluded nor cancelled) keeps the first run's copy: the way back to the
// books as they were imported is never lost.
TEST_F(ConversaoTest, ASecondRunKeepsTheCopyOfTheFirst)
{
    tabela({{"M", "2611", "FORN.IMOB. C/C", "2711", 1, true}});
    escrever({1, 3, 5, 1, QStringLiteral("2611"), true, 1000, QStringLiteral("A")});
    largarFicheiro();
    // The books before any conversion. This content must still be found in some copy after the
    // second run.
    const QByteArray original = ler(ficheiroFirma());
    ui::RecordedProgress notas;
    ASSERT_TRUE(AplicarConversao(ficheiroFirma(), {}, 10, notas).aplicada);
    const QByteArray convertido = ler(ficheiroFirma());
    ASSERT_TRUE(AplicarConversao(ficheiroFirma(), {}, 10, notas).aplicada);

    // Cancelling the second run goes back to the file before it ...
    EXPECT_EQ(ler(FicheiroCopiaConversao(ficheiroFirma())), convertido);
    // ... and the copy of the first is kept beside it.
    const QDir pasta = QFileInfo(ficheiroFirma()).dir();
    // One is the copy of the file before the second run, under the usual name. The other is the
    // first run's copy, kept under another name that the test doesn't fix, so it looks for it by
    // content.
    const QStringList copias = pasta.entryList({QStringLiteral("*.bak")}, QDir::Files);
    EXPECT_EQ(copias.size(), 2) << copias.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(std::any_of(copias.cbegin(), copias.cend(),
                            [&](const QString &c) { return ler(pasta.filePath(c)) == original; }));

    // A run made again after a stopped one finds its copy equal to the
    // file, and keeps no second one.
    QFile::remove(FicheiroCopiaConversao(ficheiroFirma()));
    ASSERT_TRUE(QFile::copy(ficheiroFirma(), FicheiroCopiaConversao(ficheiroFirma())));
    ASSERT_TRUE(AplicarConversao(ficheiroFirma(), {}, 10, notas).aplicada);
    EXPECT_EQ(pasta.entryList({QStringLiteral("*.bak")}, QDir::Files).size(), 2);
}

// The limit is passed with the 26th error. The run then undoes its work, reports that nothing was
// applied and leaves both the file and its copy equal to the bytes read beforehand.
TEST_F(ConversaoTest, RunPastTheErrorLimitStopsAndLeavesTheFileAsItWas)
{
    // 20 errors among the journal lines and 6 in the analytic chart make
    // 26, counted over the run: it stops in the analytic pass.
    const struct {
        int linhas;
        int analiticas;
        const char *ultimoTitulo;
    } casos[] = {
        {26, 0, "<br><B><I>A actualizar o ficheiro de movimentos ... </I></B>"},
        {20, 6, "<br><B><I>A actualizar o plano de contas analítico ... </I></B>"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.linhas);
        // The previous case ended with the file released, and the setup needs it open again.
        retomarFicheiro();
        tabela({{"M", "2611", "FORN.IMOB. C/C", "2711", 1, true}});
        // A stopped run puts the file back, so the first case's 26 bad lines are still there. Left
        // in place, they would stop the second case in the journal pass, before it reached the
        // analytic chart.
        firma().exec(QStringLiteral("DELETE FROM PLA_MOV"));
        firma().exec(QStringLiteral("DELETE FROM PLA_ANA"));
        escrever({1, 3, 5, 1, QStringLiteral("2611"), true, 1000, QStringLiteral("Bom")});
        // Codes starting with 98 are not in the one-row table, so each line makes exactly one
        // error. The analytic accounts below do the same with 97.
        for (int i = 0; i < c.linhas; ++i)
            escrever({1, 3, 5, 1, QStringLiteral("98%1").arg(i), false, 10, QStringLiteral("Fora")});
        for (int i = 0; i < c.analiticas; ++i)
            analitica(QStringLiteral("A%1").arg(i), QStringLiteral("97%1").arg(i));
        largarFicheiro();
        // Makes sure that the copy compared at the end was made by this case and not by the one
        // before.
        QFile::remove(FicheiroCopiaConversao(ficheiroFirma()));
        const QByteArray antes = ler(ficheiroFirma());

        ui::RecordedProgress notas;
        bool avisado = false;
        ProgressosConversao p;
        p.aoAbortar = [&] { avisado = true; };
        const ResultadoConversao r = AplicarConversao(ficheiroFirma(), {}, 10, notas, p);
        EXPECT_FALSE(r.aplicada);
        // In the second case the journal pass had already run to its end, yet its flag is false
        // too: the flags describe what remains in the file, not how far the run got.
        EXPECT_FALSE(r.movimentos || r.planoGer || r.planoAna || r.reintegrar);
        EXPECT_EQ(r.erros, 26);
        EXPECT_TRUE(avisado);
        const QStringList fim = notas.notes.mid(notas.notes.size() - 2);
        EXPECT_EQ(fim, QStringList({QStringLiteral("<br><br><b><FONT color=\"clred\"> MAIS DE 25 ERROS. Operação "
                                                   "abortada.</FONT></b><br>"),
                                    QStringLiteral("<hr>")}));
        // The last title logged tells which pass the run stopped in. No later pass may have
        // started.
        EXPECT_EQ(notas.notes.filter(QStringLiteral("<I>A ")).last(), QString::fromUtf8(c.ultimoTitulo));
        EXPECT_EQ(ler(ficheiroFirma()), antes);
        EXPECT_EQ(ler(FicheiroCopiaConversao(ficheiroFirma())), antes);
    }
}

TEST_F(ConversaoTest, AStoppedRunThatCannotCopyTheFileBackHasStillChangedNothing)
{
    tabela({{"M", "2611", "FORN.IMOB. C/C", "2711", 1, true}});
    // 26 unknown accounts, one more than the limit allows, so the run is certain to stop and call
    // aoAbortar.
    for (int i = 0; i < 26; ++i)
        escrever({1, 3, 5, 1, QStringLiteral("98%1").arg(i), false, 10, QStringLiteral("Fora")});
    largarFicheiro();
    const QByteArray antes = ler(ficheiroFirma());

    // Another program opens the file between the stop and the copy back.
    db::Database outro;
    ProgressosConversao p;
    // The connection is declared outside the callback so that it stays open after the callback
    // returns, and still holds the file when the run tries to restore it.
    p.aoAbortar = [&] { outro.open(ficheiroFirma()); };
    ui::RecordedProgress notas;
    const ResultadoConversao r = AplicarConversao(ficheiroFirma(), {}, 10, notas, p);
    EXPECT_FALSE(r.aplicada);
    // The user must learn that the file is unchanged even though the copy back was blocked. The
    // byte comparison after closing confirms the note.
    EXPECT_EQ(notas.notes.last(),
              QStringLiteral("<br><b>   Nota:</b> o ficheiro ficou como estava antes da conversão."));
    outro.close();
    EXPECT_EQ(ler(ficheiroFirma()), antes);
}

// The holder is the fixture's own connection, which this test deliberately does not release.
TEST_F(ConversaoTest, ApplyIsRefusedWhileAnotherHoldsTheFile)
{
    ui::RecordedProgress notas;
    try {
        AplicarConversao(ficheiroFirma(), {}, 10, notas);
        FAIL() << "the file is open";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::ExclusiveRefused);
    }
    // The refusal comes before anything is written, so not even a copy may be left behind.
    // Cancelling is refused on the same ground.
    EXPECT_FALSE(QFile::exists(FicheiroCopiaConversao(ficheiroFirma())));
    EXPECT_THROW(AnularConversao(ficheiroFirma()), db::Error);
}

// The question depends on two things: the year being marked as converted, and the count of lines
// not yet converted that have an account.
TEST_F(ConversaoTest, ASecondRunOnAConvertedYearAsksNamingTheLinesItWouldTouch)
{
    anoNaLista();
    escrever({1, 3, 5, 1, QStringLiteral("2611"), true, 1000, QStringLiteral("A")});
    // There is an unconverted line, but the year isn't marked yet, so a first run goes ahead
    // without a question.
    EXPECT_FALSE(PerguntaSegundaConversao(comum(), 1, 2024, firma()));

    // Converted; then two lines typed in SNC and one without an account.
    ASSERT_TRUE(ConcluirConversao(comum(), 1, 2024));
    // Must come before the new lines are written, so that only those remain unconverted.
    firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovConvertedV7 = 1"));
    escrever({1, 3, 6, 1, QStringLiteral("2711"), true, 300, QStringLiteral("B")});
    escrever({1, 3, 6, 2, QStringLiteral("2711"), false, 300, QStringLiteral("B")});
    escrever({1, 3, 7, 1, QString(), true, 0, QStringLiteral("C")});
    const std::optional<QString> pergunta = PerguntaSegundaConversao(comum(), 1, 2024, firma());
    ASSERT_TRUE(pergunta);
    // Three lines are unconverted, but the one without an account is not counted because a run has
    // no code to translate there.
    EXPECT_TRUE(pergunta->contains(QStringLiteral("2 movimentos ainda não convertidos"))) << pergunta->toStdString();
    EXPECT_FALSE(PerguntaSegundaConversao(comum(), 1, 2023, firma()));
}

TEST_F(ConversaoTest, ConcludingMarksOnlyThatYearConverted)
{
    anoNaLista();
    EXPECT_TRUE(ConcluirConversao(comum(), 1, 2024));
    // The return value tells whether a year was marked. 2023 gives false, so a caller can notice
    // that nothing was recorded.
    EXPECT_FALSE(ConcluirConversao(comum(), 1, 2023));
    EXPECT_TRUE(comum().scalar(QStringLiteral("SELECT FConvertida FROM FirmasControl WHERE FNumero = 1")).toBool());
}

} // namespace
