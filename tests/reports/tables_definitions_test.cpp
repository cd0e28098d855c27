#include "tables_fixture.h"

#include "core/helpers/opcoes_registadas.h"
#include "reports/tables/grelha_tabela.h"
#include "reports/tables/pagina_definicao.h"
#include "reports/tables/pagina_recapitulativos.h"
#include "support/scope_exit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>

namespace
{

class TablesDefinitions : public TablesTest
{
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        comum().exec(QStringLiteral("DELETE FROM TabBalCon"));
        struct {
            int ordem;
            const char *total;
            const char *descritivo;
            const char *contas;
            bool diferente;
        } linhas[] = {{10, "C", "Activos fixos tangíveis", "1111", false},
                      {20, "T", "Total do activo", "", false},
                      {30, "C", "Inventários", "", true},
                      {40, "G", "Grupo escondido", "", false}};
        for (const auto &l : linhas)
            comum().exec(QStringLiteral("INSERT INTO TabBalCon (BC_Ordem, BC_Total, BC_Descritivo, BC_ContasSD, "
                                        "BC_Diferente_1) VALUES (:o, :t, :d, :c, :f)"),
                         {{QStringLiteral(":o"), l.ordem},
                          {QStringLiteral(":t"), QLatin1String(l.total)},
                          {QStringLiteral(":d"), QString::fromUtf8(l.descritivo)},
                          {QStringLiteral(":c"), QLatin1String(l.contas)},
                          {QStringLiteral(":f"), l.diferente}});
        abrir(2005);
        pagina = frame->PaginaDaTabela(QStringLiteral("BalCon"));
        ASSERT_NE(pagina, nullptr);
    }

    QColor corDoTexto(int memo) const { return pagina->Memo[memo]->palette().color(QPalette::Text); }
    void irParaLinha(int linha)
    {
        QTableView *v = pagina->Grelha->grelha();
        v->setCurrentIndex(v->model()->index(linha, 0));
    }

    PaginaDefinicao *pagina = nullptr;
};

} // namespace

TEST_F(TablesDefinitions, AnUnknownAccountTurnsItsListRedAndIsToldOnSaving)
{
    EXPECT_EQ(module->mQ_TabBalCon.recordCount(), 3); // the "G" line is not listed
    EXPECT_EQ(pagina->LabelDescricao->text(), QStringLiteral("Activos fixos tangíveis"));
    EXPECT_EQ(pagina->Memo[1]->toPlainText(), QStringLiteral("1111"));
    EXPECT_EQ(corDoTexto(1), QColor(Qt::black));
    EXPECT_FALSE(pagina->btnGravar->isEnabled());

    pagina->Memo[1]->setPlainText(QStringLiteral("1111\n999"));
    EXPECT_EQ(module->tbTabBalCon.state(), db::CursorState::Edit);
    EXPECT_TRUE(pagina->btnGravar->isEnabled());
    EXPECT_EQ(corDoTexto(1), QColor(Qt::red));

    pagina->btnGravar->click();
    EXPECT_EQ(module->tbTabBalCon.state(), db::CursorState::Browse);
    EXPECT_FALSE(pagina->btnGravar->isEnabled());
    EXPECT_EQ(valor(QStringLiteral("SELECT BC_ContasSD FROM TabBalCon WHERE BC_Ordem = 10")).toString(),
              QStringLiteral("1111\n999"));
    ASSERT_FALSE(scripted->messages.empty());
    EXPECT_EQ(scripted->messages.back().text, QStringLiteral("Contas não existentes :\r\n\r\n      999"));
    EXPECT_EQ(scripted->messages.back().caption, QStringLiteral(" Atenção"));
    EXPECT_EQ(scripted->messages.back().type, ui::MessageType::Warning);

    pagina->CheckBoxDetalhes->click();
    EXPECT_FALSE(pagina->PainelDetalhes->isHidden());
    EXPECT_EQ(pagina->MemoDetalhes->toPlainText(), QStringLiteral("1111     Terrenos em bruto"));
}

TEST_F(TablesDefinitions, TheKindOfLineDecidesWhichListsMayBeEdited)
{
    struct Caso {
        int linha;
        bool listas;
        bool anoAnterior;
    } casos[] = {{1, false, false}, {2, true, true}, {0, true, false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linha);
        irParaLinha(c.linha);
        for (int memo = 1; memo <= 4; ++memo)
            EXPECT_EQ(pagina->Memo[memo]->isEnabled(), c.listas);
        EXPECT_EQ(pagina->BtnEscolheConta[1]->isEnabled(), c.listas);
        EXPECT_EQ(!pagina->CheckBoxAnoAnterior->isHidden(), c.listas);
        EXPECT_EQ(!pagina->PainelAnoAnterior->isHidden(), c.anoAnterior);
    }
    // The previous year's lists take any text and are never checked.
    irParaLinha(2);
    pagina->Memo[5]->setPlainText(QStringLiteral("*nota"));
    pagina->btnGravar->click();
    EXPECT_EQ(valor(QStringLiteral("SELECT BC_ContasSD_1 FROM TabBalCon WHERE BC_Ordem = 30")).toString(),
              QStringLiteral("*nota"));
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(TablesDefinitions, PendingChangesAreSavedOrDroppedBeforeAnythingElseReadsTheTable)
{
    // Another line: the change is saved as it stands.
    pagina->Memo[2]->setPlainText(QStringLiteral("2111"));
    irParaLinha(2);
    EXPECT_EQ(valor(QStringLiteral("SELECT BC_ContasSC FROM TabBalCon WHERE BC_Ordem = 10")).toString(),
              QStringLiteral("2111"));
    EXPECT_EQ(pagina->LabelDescricao->text(), QStringLiteral("Inventários"));
    EXPECT_TRUE(pagina->Memo[2]->toPlainText().isEmpty());

    // The statement: the user may go back to the change, drop it or save it.
    const struct {
        ui::ModalResult resposta;
        bool emEdicao;
        const char *guardado;
    } casos[] = {{ui::ModalResult::Cancel, true, ""}, {ui::ModalResult::No, false, ""}};
    for (const auto &c : casos) {
        pagina->Memo[1]->setPlainText(QStringLiteral("32"));
        scripted->answers.push_back(c.resposta);
        const std::size_t mensagens = scripted->messages.size();
        pagina->btnImprimirMapa->click();
        ASSERT_GT(scripted->messages.size(), mensagens);
        EXPECT_EQ(scripted->messages[mensagens].text,
                  QStringLiteral("A tabela \"Balanço\" tem alterações que ainda não foram gravadas.\r\n\r\n"
                                 "Deseja gravar as alterações?"));
        EXPECT_EQ(pagina->EmEdicao(), c.emEdicao);
        EXPECT_EQ(valor(QStringLiteral("SELECT BC_ContasSD FROM TabBalCon WHERE BC_Ordem = 30")).toString(),
                  QLatin1String(c.guardado));
    }
    // A statement opened from the menus: the same question first; going
    // back to the change opens nothing.
    int abertos = 0;
    RegistarOpcao(QStringLiteral("TFormMapaBalCon"), [&abertos] { return ++abertos; });
    const ScopeExit retirar([] { RegistarOpcao(QStringLiteral("TFormMapaBalCon"), {}); });
    pagina->Memo[1]->setPlainText(QStringLiteral("33"));
    for (const ui::ModalResult resposta : {ui::ModalResult::Cancel, ui::ModalResult::Yes}) {
        scripted->answers.push_back(resposta);
        form->ExecutarOpcao(5005);
    }
    EXPECT_EQ(abertos, 1);
    EXPECT_FALSE(pagina->EmEdicao());
    EXPECT_EQ(valor(QStringLiteral("SELECT BC_ContasSD FROM TabBalCon WHERE BC_Ordem = 30")).toString(),
              QStringLiteral("33"));
    // Leaving the page: saved when the user says so.
    pagina->Memo[1]->setPlainText(QStringLiteral("32"));
    scripted->answers.push_back(ui::ModalResult::Yes);
    form->MostrarPagina(TForm1::TAB_PLANOS);
    EXPECT_FALSE(pagina->EmEdicao());
    EXPECT_EQ(valor(QStringLiteral("SELECT BC_ContasSD FROM TabBalCon WHERE BC_Ordem = 30")).toString(),
              QStringLiteral("32"));
}

TEST_F(TablesDefinitions, ChoosingAnAccountAddsItAsTheLastLine)
{
    const auto escolher = [this](int caret, const char *esperada, const char *escolhida) {
        QTextCursor cursor(pagina->Memo[1]->document()->findBlockByNumber(caret));
        pagina->Memo[1]->setTextCursor(cursor);
        responder<TFormLancamentosSelConta>([=](TFormLancamentosSelConta &p) {
            EXPECT_EQ(p.btnSelGeral->text(), QStringLiteral("&Adicionar"));
            EXPECT_EQ(p.Procura, QLatin1String(esperada));
            if (!*escolhida)
                return int(QDialog::Rejected);
            p.Procura = QLatin1String(escolhida);
            return int(QDialog::Accepted);
        });
        pagina->BtnEscolheConta[1]->click();
        EXPECT_EQ(picker->btnSelGeral->text(), QStringLiteral("&Seleccionar"));
    };
    pagina->Memo[1]->setPlainText(QStringLiteral("1111\n\n45"));
    escolher(1, "", "6211");     // empty caret line: the picker opens at the top
    escolher(0, "1111", "1111"); // the account already on the caret line
    escolher(0, "1111", "");     // cancelled
    escolher(2, "45", "4511");
    EXPECT_EQ(pagina->Memo[1]->toPlainText(), QStringLiteral("1111\n\n45\n6211\n4511"));
    // Any account of the chart may stand in a list, a ledger account too.
    EXPECT_EQ(corDoTexto(1), QColor(Qt::black));
}

TEST_F(TablesDefinitions, TheRecapitulationSettingsAreEditedAndSaved)
{
    abrir(2013);
    PaginaRecapitulativos *r = frame->PaginaRecap;
    EXPECT_TRUE(r->btnTabRecapEmendar->isEnabled());
    EXPECT_FALSE(r->btnTabRecapGravar->isEnabled());
    const bool todos = r->CheckBoxRecapCli->isChecked();
    EXPECT_EQ(r->DBMemoRecapDiaCli->isEnabled(), !todos);
    r->CheckBoxRecapCli->click();
    EXPECT_EQ(r->DBMemoRecapDiaCli->isEnabled(), todos);
    EXPECT_FALSE(r->btnTabRecapEmendar->isEnabled());
    EXPECT_TRUE(r->btnTabRecapGravar->isEnabled());
    r->DBMemoRecapDescFor->setPlainText(QStringLiteral("+COMPRA\n+DESPESA"));
    r->btnTabRecapGravar->click();
    EXPECT_TRUE(r->btnTabRecapEmendar->isEnabled());
    EXPECT_EQ(valor(QStringLiteral("SELECT OP_ForDescritivos FROM TabRecOeP")).toString(),
              QStringLiteral("+COMPRA\n+DESPESA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT OP_CliDiariosTodos FROM TabRecOeP")).toBool(), !todos);
}
