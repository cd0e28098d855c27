#include "tables_fixture.h"

#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"
#include "reports/tables/impressao_tabelas.h"

#include <QPushButton>

namespace
{

class TablesPrinting : public TablesTest
{
protected:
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
        scripted->dialogs.push_back([this, &textos](QDialog &) {
            EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbComum"));
            dados = QueryMapas().rows();
            for (const report::RenderedPage &p : frxReport1().prepared().pages)
                for (const report::DrawItem &i : p.items)
                    textos << i.text;
            return 0;
        });
        frame->ImprimirTabela(tag);
        return textos;
    }

    std::shared_ptr<const QueryDataSet> dados;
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
    comum().exec(
        QStringLiteral("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_Valor) VALUES (3, '6211', 1234500)"));
    comum().exec(
        QStringLiteral("INSERT INTO TabIvaAno (AL_Quadro, AL_Codigo, AL_Descritivo) VALUES ('L', '01', 'Linha')"));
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
    ASSERT_TRUE(QFile::remove(pasta.filePath(FicheiroListagem(*ListagemDoTag(201)))));
    frame->btnTabDiarioImp->click();
    EXPECT_EQ(scripted->lastMessage(), QStringLiteral("O ficheiro \"TabDiarios.fr3\" não foi encontrado"));
    EXPECT_TRUE(scripted->shownDialogs.empty());
    EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbFirma"));
}
