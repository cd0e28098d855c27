/*
 * Prints the table listings and looks at what came out: the texts of the prepared pages, the rows
 * the layout read and the words of a PDF made from them. The helper imprimir queues the answer to
 * the preview, lets the frame print, and copies those results while the preview is up, so that the
 * tests can study them after it closes. The listings read the common database through a query that
 * the company's reports share, so it must be pointed back at the company file afterwards.
 */
#include "momentos_progresso.h"
#include "tables_fixture.h"

#include "platform/report/page_painter.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"
#include "reports/tables/impressao_tabelas.h"
#include "support/file_bytes.h"
#include "support/pdf_words.h"

#include <QPushButton>

namespace
{

class TablesPrinting : public TablesTest
{
protected:
    // The report and its query are reached through free functions, not fixture members, so they
    // are closed and emptied here while the database module of the base class still exists.
    void TearDown() override
    {
        MapasOnClose();
        QueryMapas().setSql(QString());
        frxReport1().clear();
        frxReport1().variables().clear();
        TablesTest::TearDown();
    }

    // Prints with the button of `tag`; while the preview is up, keeps the
    // texts of its pages and the rows the layout read.
    QStringList imprimir(int tag)
    {
        QStringList textos;
        // Runs inside ImprimirTabela, before it returns. If no preview opens, this does not run:
        // the list comes back empty, while dados, paginas and pdf keep what the call before left.
        scripted->dialogs.push_back([this, &textos](QDialog &) {
            EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbComum"));
            dados = QueryMapas().rows();
            paginas.clear();
            for (const report::RenderedPage &p : frxReport1().prepared().pages) {
                paginas.push_back(p);
                for (const report::DrawItem &i : p.items)
                    textos << i.text;
            }
            pdf = report::pdfDocument(frxReport1().prepared());
            return 0;
        });
        frame->ImprimirTabela(tag);
        return textos;
    }

    std::shared_ptr<const QueryDataSet> dados;
    std::vector<report::RenderedPage> paginas; // of the last preview
    QByteArray pdf;                            // its pages as a PDF
};

} // namespace

TEST_F(TablesPrinting, TheJournalsListingHoldsEveryJournalInCodeOrder)
{
    abrir(2002);
    const QStringList textos = imprimir(201);
    ASSERT_EQ(scripted->shownDialogs.size(), 1u);
    ASSERT_TRUE(dados);
    QStringList lidos;
    for (int r = 0; r < dados->rowCount(); ++r)
        lidos << dados->value(r, QStringLiteral("DiaCod")).toString() + QLatin1Char(' ') +
                     dados->value(r, QStringLiteral("DiaDes")).toString();
    QStringList guardados;
    for (const QVariantMap &r : comum().query(QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod")))
        guardados << r.value(QStringLiteral("DiaCod")).toString() + QLatin1Char(' ') +
                         r.value(QStringLiteral("DiaDes")).toString();
    // Compares codes, descriptions and order at once: a journal missing, repeated or out of code
    // order makes the lists differ.
    EXPECT_EQ(lidos, guardados);
    for (const QString &t : {QStringLiteral("Tabela de Diários"), QStringLiteral("1 - Firma de Teste, Lda"),
                             QStringLiteral("Abertura e Fim de Exercício"), QStringLiteral("Página 1 de 1")})
        EXPECT_TRUE(textos.contains(t)) << t.toStdString();
    // The company's reports that follow read the company file again.
    EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbFirma"));
    EXPECT_FALSE(QueryMapas().Active());
}

TEST_F(TablesPrinting, EveryTableHasItsListing)
{
    comum().exec(QStringLiteral("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao) VALUES (3, 'Rendas')"));
    comum().exec(QStringLiteral("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao) VALUES (4, 'Sem linhas')"));
    // AD_Valor is held in ten-thousandths: 1234500 is 123.4500 and is printed as 123,45, the text
    // that case 301 looks for.
    comum().exec(
        QStringLiteral("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_Valor) VALUES (3, '6211', 1234500)"));
    comum().exec(
        QStringLiteral("INSERT INTO TabIvaAno (AL_Quadro, AL_Codigo, AL_Descritivo) VALUES ('L', '01', 'Linha')"));
    // One row for each of three kinds of total; case 501 wants the row marked T in the listing and
    // the one marked G left out.
    for (const auto &[ordem, total] : {std::pair{1, "C"}, {2, "T"}, {3, "G"}})
        comum().exec(QStringLiteral("INSERT INTO TabBalCon (BC_Ordem, BC_Total, BC_Descritivo) VALUES (:o, :t, :d)"),
                     {{QStringLiteral(":o"), ordem},
                      {QStringLiteral(":t"), QLatin1String(total)},
                      {QStringLiteral(":d"), QStringLiteral("Linha %1").arg(QLatin1String(total))}});
    struct Caso {
        int tag;
        const char *contem;
        const char *naoContem;
    } casos[] = {
        {101, "Factura a cliente - IVA 14%", ""},
        {301, "123,45", "Sem linhas"}, // a group without lines is not listed
        {401, "Regularizações a favor do sujeito passivo", ""},
        {501, "Linha T", "Linha G"},
        {801, "Linha", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tag);
        const QString texto = imprimir(c.tag).join(QLatin1Char('\n'));
        ASSERT_TRUE(frxReport1().isPrepared());
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.contem))) << texto.toStdString();
        if (*c.naoContem) {
            EXPECT_FALSE(texto.contains(QString::fromUtf8(c.naoContem)));
        }
        EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbFirma"));
    }
    EXPECT_EQ(scripted->shownDialogs.size(), std::size(casos));
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(TablesPrinting, AMissingLayoutIsToldAndNothingElseHappens)
{
    // The file is removed from the test's own temporary program folder, so the other tests still
    // find theirs.
    ASSERT_TRUE(QFile::remove(pasta.filePath(FicheiroListagem(*ListagemDoTag(201)))));
    frame->btnTabDiarioImp->click();
    EXPECT_EQ(scripted->lastMessage(), QStringLiteral("O ficheiro \"TabDiarios.fr3\" não foi encontrado"));
    EXPECT_TRUE(scripted->shownDialogs.empty());
    EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbFirma"));
}

TEST_F(TablesPrinting, AListingsQueryRunsUnderTheQueryProgressWindow)
{
    abrir(2002);
    ContextoMapa contexto = ContextoMapaDoPrograma();
    // The recorder is put on the context before printing, and its list is read after.
    // ImprimirListagem is called directly because ImprimirTabela is given only a tag, which leaves
    // no way to hand it this context.
    const auto momentos = AnotarMomentosDoProgresso(contexto);
    scripted->dialogs.push_back([](QDialog &) { return 0; });
    ImprimirListagem(*ListagemDoTag(201), contexto, frame);
    EXPECT_EQ(*momentos, std::vector<int>{kMomentoDaConsultaMs});
    EXPECT_EQ(scripted->shownDialogs.size(), 1u);
    EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbFirma"));
}

// A line whose account list is taller than the room left on its page goes
// on to the next pages under its caption printed again: every account of
// it is in the PDF once, and nothing runs past the page footer.
TEST_F(TablesPrinting, ALongAccountListGoesOnToTheNextPagesWhole)
{
    QStringList contas;
    // Gives 990001 to 990155, all of six digits and all different, so each can be counted as a
    // whole word of the PDF.
    for (int i = 1; i <= 155; ++i)
        contas << QStringLiteral("99%1").arg(i, 4, 10, QLatin1Char('0'));
    struct Caso {
        int tag;
        const char *sql; // puts the list in the first list of the twentieth line
    } casos[] = {
        {501, "UPDATE TabBalCon SET BC_ContasSD = :l WHERE BC_Ordem = (SELECT BC_Ordem FROM TabBalCon "
              "WHERE BC_Total <> 'G' ORDER BY BC_Ordem LIMIT 1 OFFSET 20)"},
        {801, "UPDATE TabIvaAno SET AL_ContasD = :l WHERE AL_Codigo = (SELECT AL_Codigo FROM TabIvaAno "
              "ORDER BY AL_Codigo LIMIT 1 OFFSET 20)"},
        {401, "UPDATE TabIvaMes SET Q6_ContasD = :l WHERE Q6_Codigo = (SELECT Q6_Codigo FROM TabIvaMes "
              "ORDER BY Q6_Codigo LIMIT 1 OFFSET 20)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tag);
        // One changed row is required: if the offset ran past the end of the table, the subquery
        // would give NULL, nothing would be changed and the pages would hold no long list.
        ASSERT_EQ(comum().exec(QString::fromLatin1(c.sql), {{QStringLiteral(":l"), contas.join(QLatin1Char('\n'))}}),
                  1);
        imprimir(c.tag);
        ASSERT_FALSE(paginas.empty());
        // Above each page's footer ("Página n de m", a millimetre into its
        // band), every text ends above it.
        for (const report::RenderedPage &p : paginas) {
            const auto rodape = std::find_if(p.items.begin(), p.items.end(), [](const report::DrawItem &i) {
                return i.text.startsWith(QStringLiteral("Página "));
            });
            ASSERT_NE(rodape, p.items.end());
            const double linha = rodape->rect.top() - 1;
            for (const report::DrawItem &i : p.items)
                if (i.rect.top() < linha) {
                    // Items that start at or below the line are taken as the footer's and skipped.
                    // The 1e-6 allows for rounding, so a text that ends exactly on the line
                    // passes.
                    EXPECT_LE(i.rect.bottom(), linha + 1e-6) << i.text.toStdString();
                }
        }
        const QString ficheiro = pasta.filePath(QStringLiteral("Tabela.pdf"));
        // A fatal failure inside writeBytes returns only from that function; the macro ends this
        // test too, before a file that was not written is read.
        ASSERT_NO_FATAL_FAILURE(writeBytes(ficheiro, pdf));
        QStringList palavras;
        for (const PdfWords::Word &w : pdfWords(ficheiro).words)
            palavras << w.text;
        // A count of 0 is an account lost at a page break, and 2 is one printed on both pages.
        for (const QString &conta : contas)
            EXPECT_EQ(palavras.count(conta), 1) << conta.toStdString();
    }
}
