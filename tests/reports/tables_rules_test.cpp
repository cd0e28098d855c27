/*
 * Checks the free functions behind the table forms: the account-list check, the side-bar choices,
 * the looks of definition rows and the restriction of an automated group to one company. The tests
 * call these functions directly and compare returned values, so they open no window or database.
 * Apart from the one on details, each test walks a table of cases and names the running case with
 * SCOPED_TRACE. The two account tests share one small lookup that stands in for the chart of
 * accounts.
 */
#include "reports/tables/barra_lateral_tabelas.h"
#include "reports/tables/definicoes_tabelas.h"
#include "reports/tables/form_tab_lan_auto_grupo.h"
#include "reports/tables/validar_contas.h"

#include <QMap>

#include <gtest/gtest.h>

namespace
{

// A chart of four accounts.
ProcuraContaGeral planoDeTeste()
{
    // Static, so the map outlives this call and the returned function can go on reading it without
    // a capture.
    static const QMap<QString, QString> plano = {{QStringLiteral("62"), QStringLiteral("Fornecimentos")},
                                                 {QStringLiteral("6211"), QStringLiteral("Subcontratos")},
                                                 {QStringLiteral("211"), QStringLiteral("Clientes")},
                                                 {QStringLiteral("123456789"), QStringLiteral("Conta longa")}};
    // An empty optional means the account does not exist, which keeps it apart from an account
    // whose name is empty.
    return [](const QString &codigo) -> std::optional<QString> {
        const auto it = plano.find(codigo);
        return it == plano.end() ? std::nullopt : std::optional<QString>(*it);
    };
}

} // namespace

// The second argument picks what is checked: 0 takes the four lists together, and n takes the nth
// counted from one. With lists 1, 2, 3 and choice 2, just code 2 is reported.
TEST(TablesAccountLists, UnknownLinesAreListedUnderTheHeaderOnePerLine)
{
    // The header ends in its own line break and each code brings another before it, so a blank
    // line separates the two. Code 999 gives the header, CR LF, CR LF, six blanks and 999, with no
    // break at the end.
    const QString h = QStringLiteral("Contas não existentes :\r\n");
    struct Caso {
        const char *nome;
        // Lists a case leaves out are empty strings and add nothing to the message.
        std::array<QString, 4> listas;
        int lista;
        // Codes are compared exactly: "211 " is reported although 211 is in the chart. An empty
        // message means that no unknown code was found.
        QString mensagem;
    } casos[] = {
        {"only unknown code", {QStringLiteral("999")}, 0, h + QStringLiteral("\r\n      999")},
        {"empty lines and CR LF breaks", {QStringLiteral("\r\n62\r\n\r\n6211\r\n")}, 0, QString()},
        {"a comment or a trailing blank is not a code",
         {QStringLiteral("62\n*comentario\n211 ")},
         0,
         h + QStringLiteral("\r\n      *comentario\r\n      211 ")},
        {"lists in order",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
         0,
         h + QStringLiteral("\r\n      1\r\n      2\r\n      3\r\n      4")},
        {"one list only",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
         2,
         h + QStringLiteral("\r\n      2")},
        {"a list without unknown codes", {QStringLiteral("1"), QStringLiteral("62")}, 2, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ValidarContas(c.listas, c.lista, planoDeTeste()).mensagem, c.mensagem);
    }
}

TEST(TablesAccountLists, DetailsPadKnownCodesToEightAndComeOnlyForAllLists)
{
    // 999 is not in the chart, so it must be missing from the details below.
    const std::array<QString, 4> listas = {QStringLiteral("62\n6211\n999"), QString(), QString(),
                                           QStringLiteral("123456789")};
    // A code is padded to eight places and followed by one blank: 62 gets seven blanks, 6211 gets
    // five. The nine digits of 123456789 are not cut and keep the single blank.
    const VerificacaoDeContas todas = ValidarContas(listas, 0, planoDeTeste());
    EXPECT_EQ(todas.detalhes,
              (QStringList{QStringLiteral("62       Fornecimentos"), QStringLiteral("6211     Subcontratos"),
                           QStringLiteral("123456789 Conta longa")}));
    // List 1 holds the known codes 62 and 6211, so the empty result comes from choosing a single
    // list.
    EXPECT_TRUE(ValidarContas(listas, 1, planoDeTeste()).detalhes.isEmpty());
}

TEST(TablesSideBar, TheTablesGroupsFollowTheFrame)
{
    using G = GrupoLateral;
    // Item -1 clears a group. The lists are compared in order, so the clearing must come before
    // the new choice.
    const QList<EscolhaLateral> limparTabelas = {{G::Tabelas1, -1}, {G::Tabelas2, -1}, {G::Tabelas3, -1}};
    const QList<EscolhaLateral> limparTudo =
        limparTabelas +
        QList<EscolhaLateral>{{G::Principal1, -1}, {G::Principal2, -1}, {G::Principal3, -1}, {G::Principal4, -1}};
    struct Caso {
        // On side page 1, tab 3 gives item 2 of Tabelas1 and tab 6 item 2 of Tabelas2. On tab 7,
        // dem moves the item from 3 to 4; on tab 8 the item is ies itself.
        int paginaLateral, aba, dem, ies;
        // When set on side page 1, Principal3 follows too: item 1 for tab 2, cleared for tab 5.
        // Side page 0 clears seven groups first, and side page 3 yields no choices at all.
        bool principal3;
        QList<EscolhaLateral> esperado;
    } casos[] = {
        {1, 1, 0, 0, false, limparTabelas + QList<EscolhaLateral>{{G::Tabelas1, 0}}},
        {1, 3, 0, 0, false, limparTabelas + QList<EscolhaLateral>{{G::Tabelas1, 2}}},
        {1, 6, 0, 0, false, limparTabelas + QList<EscolhaLateral>{{G::Tabelas2, 2}}},
        {1, 7, 0, 0, false, limparTabelas + QList<EscolhaLateral>{{G::Tabelas2, 3}}},
        {1, 7, 1, 0, false, limparTabelas + QList<EscolhaLateral>{{G::Tabelas2, 4}}},
        {1, 8, 0, 4, false, limparTabelas + QList<EscolhaLateral>{{G::Tabelas3, 4}}},
        {1, 2, 0, 0, true, limparTabelas + QList<EscolhaLateral>{{G::Principal3, 1}, {G::Tabelas1, 1}}},
        {1, 5, 0, 0, true, limparTabelas + QList<EscolhaLateral>{{G::Principal3, -1}, {G::Tabelas2, 1}}},
        {0, 2, 0, 0, false, limparTudo + QList<EscolhaLateral>{{G::Tabelas1, 1}, {G::Principal3, 1}}},
        {0, 5, 0, 0, false, limparTudo},
        {3, 1, 0, 0, false, {}},
    };
    for (const Caso &c : casos) {
        // dem and principal3 are not in the trace, so the two cases of tab 7 read alike when one
        // fails.
        SCOPED_TRACE(QStringLiteral("side page %1, tab %2").arg(c.paginaLateral).arg(c.aba).toStdString());
        EXPECT_EQ(EscolhasDaBarraLateral(c.paginaLateral, c.aba, c.dem, c.ies, c.principal3), c.esperado);
    }
}

TEST(TablesDefinitionLooks, RowLooksFollowTheKindOfLine)
{
    // The window and text colours are passed in, so the expected looks do not depend on the
    // desktop's palette.
    const QColor janela(Qt::white);
    const QColor texto(Qt::black);
    struct Caso {
        // The scheme decides how a letter is read: "A" is a plain row under Fluxos but grey italic
        // under DemFun. DemA03 goes by the quadro instead, where an empty one marks a bold total.
        CoresDefinicao cores;
        const char *total;
        const char *quadro;
        bool negrito, italico;
        // No value means the function gives no colour, which is a different answer from giving the
        // window or text colour.
        std::optional<QColor> fundo, letra;
    } casos[] = {
        {CoresDefinicao::BalCon, "C", "", false, false, janela, std::nullopt},
        {CoresDefinicao::BalCon, "T", "", true, false, kFundoTotais, std::nullopt},
        {CoresDefinicao::Fluxos, "T", "", true, false, kFundoTotais, std::nullopt},
        {CoresDefinicao::Fluxos, "G", "", false, true, kFundoTotais, std::nullopt},
        {CoresDefinicao::Fluxos, "A", "", false, false, janela, std::nullopt}, // the opening
        {CoresDefinicao::Fluxos, "F", "", false, false, janela, std::nullopt}, // a flow
        {CoresDefinicao::DemFun, "A", "", false, true, std::nullopt, QColor(0xC0, 0xC0, 0xC0)},
        {CoresDefinicao::BalA04, "C", "", false, false, janela, std::nullopt},
        {CoresDefinicao::DemA03, "", "", true, false, kFundoTotais, texto},
        {CoresDefinicao::DemA03, "", "A0122", false, true, janela, QColor(0x80, 0x80, 0x80)},
        {CoresDefinicao::DemA03, "", "A0101", false, false, janela, texto},
        {CoresDefinicao::Nenhuma, "T", "", false, false, std::nullopt, std::nullopt},
    };
    for (const Caso &c : casos) {
        // The quadro is added because the DemA03 cases have an empty total and would otherwise
        // share one trace.
        SCOPED_TRACE(std::string(c.total) + c.quadro);
        const AspectoLinhaDefinicao a =
            AspectoDaLinha(c.cores, QLatin1String(c.total), QLatin1String(c.quadro), janela, texto);
        EXPECT_EQ(a.negrito, c.negrito);
        EXPECT_EQ(a.italico, c.italico);
        EXPECT_EQ(a.fundo, c.fundo);
        EXPECT_EQ(a.letra, c.letra);
    }
}

TEST(TablesAutomatedEntries, AGroupOfAnotherCompanyKeepsItsRestriction)
{
    struct Caso {
        // 0 stands for no restriction. The text then names the current company, 5 here; otherwise
        // it names the restricted one, even when company 7 is at work.
        int soFirmaX, firmaActual;
        const char *texto;
        bool marcada, activa;
        // The state of the box when saving. Case {5, 7} saves with the box unticked and still
        // stores 5, since the box was disabled; case {5, 5} unticked stores 0 and lifts the
        // restriction.
        bool marcarAoGravar;
        int gravado;
    } casos[] = {
        {0, 5, "Uso exclusivo da firma 5", false, true, true, 5},
        {0, 5, "Uso exclusivo da firma 5", false, true, false, 0},
        {5, 5, "Uso exclusivo da firma 5", true, true, false, 0},
        {5, 7, "Uso exclusivo da firma 5", true, false, false, 5},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const RestricaoFirma r = RestricaoDoGrupo(c.soFirmaX, c.firmaActual);
        EXPECT_EQ(r.texto, QLatin1String(c.texto));
        EXPECT_EQ(r.marcada, c.marcada);
        EXPECT_EQ(r.activa, c.activa);
        EXPECT_EQ(SoFirmaXAGravar(r, c.marcarAoGravar, c.soFirmaX, c.firmaActual), c.gravado);
    }
}
