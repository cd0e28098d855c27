/*
 * Checks that a mirror query and its reference table stay on the same row in both directions:
 * moving the mirror moves the table, and saving or deleting through the module brings the mirror
 * to the table's row. The fixture fills five tables with a few known rows and opens tables and
 * mirrors, so the tests can name rows by number. Signals of the module are caught in local lists
 * to count them and read what they carry. The rules that decide which definition controls a line
 * enables are also tested on their own, without a database.
 */
#include "core/database/mirror_queries.h"
#include "core/database/tdm.h"

#include "database_test_fixture.h"

#include <gtest/gtest.h>

namespace
{

// The reference tables and their mirrors on a small set of rows.
class DatabaseMirrors : public DatabaseModuleTest
{
protected:
    // The order matters: the base fixture makes the module, the common database is connected, the
    // tables are emptied and filled, and the cursors open last so that they read the finished
    // rows.
    void SetUp() override
    {
        DatabaseModuleTest::SetUp();
        module->DatabaseComum.Connect();
        db::Database &c = module->DatabaseComum.database();
        // Emptied first, because the tests count rows and address them by position; a row left by
        // the common file would shift both.
        for (const char *tabela : {"Tab_Diarios", "TabIvaAno", "TabBalCon", "Tab_AutoTit", "Tab_AutoDet"})
            c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        // Binds the values by position: the first goes to :v0, the second to :v1, so the SQL must
        // number its placeholders from zero in the order of the list.
        const auto inserir = [&c](const char *sql, const QVariantList &valores) {
            QVariantMap params;
            for (int i = 0; i < valores.size(); ++i)
                params.insert(QStringLiteral(":v%1").arg(i), valores[i]);
            c.exec(QString::fromLatin1(sql), params);
        };
        for (const auto &[codigo, nome] : {std::pair{10, "Caixa"}, {20, "Bancos"}, {30, "Vendas"}})
            inserir("INSERT INTO Tab_Diarios (DiaCod, DiaDes) VALUES (:v0, :v1)", {codigo, QString::fromUtf8(nome)});
        // Inserted out of box order on purpose. Sorted by box and then code the rows are A 01, A
        // 03, B 02, so row 2 of the mirror is code 03 and row 3 is code 02.
        for (const auto &[quadro, codigo] : {std::pair{"A", "01"}, {"B", "02"}, {"A", "03"}})
            inserir("INSERT INTO TabIvaAno (AL_Quadro, AL_Codigo) VALUES (:v0, :v1)",
                    {QString::fromLatin1(quadro), QString::fromLatin1(codigo)});
        // The X line is the one the mirror leaves out. Its rows 1, 2 and 3 are therefore the
        // orders 10, 30 and 40, while the table itself holds four rows.
        struct {
            int ordem;
            const char *total;
            bool diferente;
        } linhas[] = {{10, "C", true}, {20, "X", true}, {30, "T", true}, {40, "C", false}};
        for (const auto &l : linhas)
            inserir("INSERT INTO TabBalCon (BC_Ordem, BC_Total, BC_Diferente_1) VALUES (:v0, :v1, :v2)",
                    {l.ordem, QString::fromLatin1(l.total), l.diferente});
        inserir("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao) VALUES (:v0, :v1)", {1, QStringLiteral("Renda")});
        // This group gets no lines below, which gives the tests an entry with an empty detail
        // list.
        inserir("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao) VALUES (:v0, :v1)", {2, QStringLiteral("Vazio")});
        // Two equal lines in one group: only the row id tells them apart.
        for (const char *credito : {"111", "111", "121"})
            inserir("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Descricao, AD_Valor) "
                    "VALUES (1, '221', :v0, 'Renda', 1000000)",
                    {QString::fromLatin1(credito)});

        // Tables open before the mirrors, since a mirror places its table when it moves and needs
        // it open for that.
        for (db::Cursor *t : {&module->tbTabDia, &module->tbTabIvaAno, &module->tbTabBalCon, &module->tbTabAutoTit,
                              &module->tbTabAutoDet})
            t->open();
        // The query of the automated lines is not opened here. It follows the group on which
        // mQ_TabAutoTit stands, and the tests use it without opening it themselves.
        for (db::QueryCursor *m :
             {&module->mQ_TabDia, &module->mQ_TabIvaAno, &module->mQ_TabBalCon, &module->mQ_TabAutoTit})
            m->open();
    }
};

TEST_F(DatabaseMirrors, MovingAMirrorPutsItsTableOnTheSameRow)
{
    // Each case moves one mirror to record linha, counted from 1, and reads campo from the table,
    // never from the mirror, so a mirror that moved alone would fail.
    struct Case {
        db::QueryCursor *espelho;
        qint64 linha;
        db::Cursor *tabela;
        const char *campo;
        const char *esperado;
    } cases[] = {
        {&module->mQ_TabDia, 2, &module->tbTabDia, "DiaCod", "20"},
        // Box and code together.
        {&module->mQ_TabIvaAno, 2, &module->tbTabIvaAno, "AL_Codigo", "03"},
        {&module->mQ_TabIvaAno, 3, &module->tbTabIvaAno, "AL_Codigo", "02"},
        // The mirror leaves out lines of other kinds.
        {&module->mQ_TabBalCon, 2, &module->tbTabBalCon, "BC_Ordem", "30"},
        {&module->mQ_TabBalCon, 3, &module->tbTabBalCon, "BC_Ordem", "40"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.esperado);
        ASSERT_TRUE(c.espelho->setRecNo(c.linha));
        EXPECT_EQ(c.tabela->asString(QLatin1String(c.campo)), QLatin1String(c.esperado));
    }

    // Equal lines of an automated entry: the table follows to the very line.
    db::QueryCursor &linhas = module->mQ_TabAutoDet;
    // The group mirror stands on its first row, group 1, so its three lines are loaded.
    ASSERT_EQ(linhas.recordCount(), 3);
    QList<qint64> ids;
    // Row 2 is visited twice with row 1 between them. The same id must come back for row 2 and a
    // different one for row 1, although both rows may hold equal values.
    for (qint64 n : {2, 1, 2}) {
        ASSERT_TRUE(linhas.setRecNo(n));
        ids << module->tbTabAutoDet.bookmark();
        // The mirror carries the table's row id in the column kCampoLinhaAuto, and the table's
        // bookmark must be that id.
        EXPECT_EQ(ids.last(), linhas.asInteger(QLatin1String(kCampoLinhaAuto)));
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(ids[0], ids[2]);
}

// Moving the mirror of the balance sheet lines announces the state of the definition controls,
// which depends on the kind of line and its flag.
TEST_F(DatabaseMirrors, BalanceSheetListsAreEnabledOnlyForAccountLines)
{
    QList<ControlosDefinicao> recebidos;
    QObject::connect(module.get(), &TDM::ControlosDeDefinicao, [&](const ControlosDefinicao &c) { recebidos << c; });
    // The mirror starts on row 1, so beginning with row 2 makes each step a real move. Row 2 is
    // the T line and gets nothing; row 1 is a C line with the flag set and gets lists and panel;
    // row 3 is a C line without the flag and gets the lists alone.
    struct Case {
        qint64 linha;
        bool listas;
        bool painel;
    } cases[] = {{2, false, false}, {1, true, true}, {3, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.linha);
        recebidos.clear();
        ASSERT_TRUE(module->mQ_TabBalCon.setRecNo(c.linha));
        // One move must give exactly one signal; the size is asserted before the first element is
        // read.
        ASSERT_EQ(recebidos.size(), 1);
        EXPECT_EQ(recebidos[0].tag, 1015);
        EXPECT_EQ(recebidos[0].listas, c.listas);
        EXPECT_EQ(recebidos[0].painelAnoAnterior, c.painel);
    }
}

// ControlosParaLinha works only on its arguments, so the test needs neither the module nor the
// fixture's rows.
TEST(DatabaseMirrorRules, DefinitionControlsOfTheOtherTables)
{
    // The tag picks the rule, and the other arguments count only where that rule uses them. With
    // 1016 the panel follows diferente; with 1019 pedeAB and pedeAA each enable their own list;
    // with 1020 quadro decides. The 1021 case sets every input and still gets nothing.
    struct Case {
        int tag;
        const char *total;
        bool diferente, pedeAB, pedeAA;
        const char *quadro;
        bool listas, painel, ab, aa;
    } cases[] = {
        {1016, "C", true, false, false, "", true, true, false, false},
        {1016, "A", true, false, false, "", true, true, false, false},   // the cash at the start
        {1016, "F", false, false, false, "", true, false, false, false}, // a flow
        {1015, "F", true, false, false, "", false, false, false, false}, // only the cash flows have them
        {1018, "T", true, false, false, "", false, false, false, false},
        {1019, "", false, true, false, "", false, false, true, false},
        {1019, "", false, false, true, "", false, false, false, true},
        {1020, "", false, false, false, "A0101", true, false, false, false},
        {1020, "", false, false, false, "A0122", false, false, false, false},
        {1020, "", false, false, false, "", false, false, false, false},
        {1021, "C", true, true, true, "A0101", false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const ControlosDefinicao r =
            ControlosParaLinha(c.tag, QLatin1String(c.total), c.diferente, c.pedeAB, c.pedeAA, QLatin1String(c.quadro));
        EXPECT_EQ(r.listas, c.listas);
        EXPECT_EQ(r.painelAnoAnterior, c.painel);
        EXPECT_EQ(r.listasAB, c.ab);
        EXPECT_EQ(r.listasAA, c.aa);
    }
}

TEST_F(DatabaseMirrors, AutomatedEntryGroupOpensItsLinesAndHeader)
{
    QStringList cabecalhos;
    QObject::connect(module.get(), &TDM::CabecalhoDetalhesAutoMudou, [&](const QString &t) { cabecalhos << t; });
    // Starts with group 2 because the mirror already stands on group 1. Going back to 1 then shows
    // that the lines and the header are loaded again after an empty group.
    struct Case {
        qint64 linha;
        qint64 grupo;
        qint64 linhas;
        const char *cabecalho;
    } cases[] = {
        // A group without lines is named by its own number.
        {2, 2, 0, "  Detalhes do lançamento Nº 2  ::  Vazio  ::"},
        {1, 1, 3, "  Detalhes do lançamento Nº 1  ::  Renda  ::"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.linha);
        cabecalhos.clear();
        ASSERT_TRUE(module->mQ_TabAutoTit.setRecNo(c.linha));
        EXPECT_EQ(module->tbTabAutoTit.asInteger(QStringLiteral("AT_Codigo")), c.grupo);
        EXPECT_EQ(module->mQ_TabAutoDet.recordCount(), c.linhas);
        EXPECT_EQ(module->CabecalhoDetalhesAuto, QString::fromUtf8(c.cabecalho));
        // Comparing whole lists checks the text and also that the signal came once for the move.
        EXPECT_EQ(cabecalhos, QStringList{QString::fromUtf8(c.cabecalho)});
    }
}

TEST_F(DatabaseMirrors, AfterAPostOrDeleteTheMirrorShowsTheTableRow)
{
    db::Cursor &diarios = module->tbTabDia;
    db::QueryCursor &espelho = module->mQ_TabDia;
    diarios.insert();
    diarios.setInteger(QStringLiteral("DiaCod"), 25);
    diarios.setString(QStringLiteral("DiaDes"), QStringLiteral("Compras"));
    // Gravar posts the row and makes the mirror read again: three rows become four, and the mirror
    // stands on code 25 although it sorts between 20 and 30.
    ASSERT_TRUE(module->Gravar(diarios));
    EXPECT_EQ(espelho.recordCount(), 4);
    EXPECT_EQ(espelho.asInteger(QStringLiteral("DiaCod")), 25);
    EXPECT_EQ(espelho.asString(QStringLiteral("DiaDes")), QStringLiteral("Compras"));

    ASSERT_TRUE(module->Apagar(diarios));
    EXPECT_EQ(espelho.recordCount(), 3);
    // Compared with the table's own row instead of a fixed code, because what matters is that both
    // land on the same neighbour of the deleted row.
    EXPECT_EQ(espelho.asInteger(QStringLiteral("DiaCod")), diarios.asInteger(QStringLiteral("DiaCod")));

    // A line equal to another of its group: the mirror lands on the new one.
    db::Cursor &linhas = module->tbTabAutoDet;
    ASSERT_TRUE(module->mQ_TabAutoDet.setRecNo(1));
    const qint64 primeira = linhas.bookmark();
    linhas.insert();
    // The same values as the two seeded lines with account 111, so a search by content could stop
    // on an old line. Only the row id finds the new one.
    for (const auto &[campo, valor] : {std::pair{"AD_Codigo", QVariant(1)},
                                       {"AD_ContaD", QVariant(QStringLiteral("221"))},
                                       {"AD_ContaC", QVariant(QStringLiteral("111"))},
                                       {"AD_Descricao", QVariant(QStringLiteral("Renda"))},
                                       {"AD_Valor", QVariant(qint64(1000000))}})
        linhas.setValue(QLatin1String(campo), valor);
    ASSERT_TRUE(module->Gravar(linhas));
    EXPECT_EQ(module->mQ_TabAutoDet.recordCount(), 4);
    EXPECT_NE(linhas.bookmark(), primeira);
    EXPECT_EQ(module->mQ_TabAutoDet.asInteger(QLatin1String(kCampoLinhaAuto)), linhas.bookmark());

    // The definition tables are not followed: their frame reads them again.
    db::Cursor &balanco = module->tbTabBalCon;
    // The new line is of kind C, which the mirror does list, so a count still at 3 shows that the
    // mirror was not read again and not that the line was filtered out.
    balanco.insert();
    balanco.setInteger(QStringLiteral("BC_Ordem"), 50);
    balanco.setString(QStringLiteral("BC_Total"), QStringLiteral("C"));
    ASSERT_TRUE(module->Gravar(balanco));
    EXPECT_EQ(module->mQ_TabBalCon.recordCount(), 3);
}

} // namespace
