/*
 * Tests the conversion of a firm's accounts from POC codes to SNC codes, first through the dialog
 * and then through the ManutencaoConversao object below it. The fixture loads a two-row conversion
 * table and one balanced entry, so each test can follow account 6221 as its code is filled in and
 * its movement line is rewritten. A run is applied first and then stays pending until it is
 * concluded or cancelled. Dialog tests queue a callback in respostas->dialogs before calling
 * Mostrar, and the callback presses the buttons while the dialog is up.
 */
#include "maintenance_fixture.h"

#include "exchange/conversao/aplicar_conversao.h"
#include "exchange/conversao/form_manutencao_conversao_de_contas.h"
#include "exchange/conversao/manutencao_conversao.h"
#include "platform/db/cursor.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace
{

// Shared starting point: 2611 already maps to 2711, while 6221 has no SNC code. That one gap is
// what stops the check, and what filter 6 finds.
class ManutencaoConversaoTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        anoNaLista();
        // The conversion is a supervisor's option.
        id->Supervisor = true;
        // Emptied first so that the table holds exactly the two rows below. The tests rely on 2611
        // being row 0, 6221 being row 1 and the count being 2.
        firma().exec(QStringLiteral("DELETE FROM POC_Converte"));
        for (const auto &[poc, snc] : {std::pair{"2611", "2711"}, std::pair{"6221", ""}})
            firma().insert(QStringLiteral("POC_Converte"), {{QStringLiteral("PlaTip"), QStringLiteral("M")},
                                                            {QStringLiteral("PlaConV7"), QString::fromLatin1(poc)},
                                                            {QStringLiteral("PlaCon"), QString::fromLatin1(snc)},
                                                            {QStringLiteral("PlaStatus"), 2},
                                                            {QStringLiteral("PlaTotDeb"), 1000},
                                                            {QStringLiteral("PlaTotCre"), 1000},
                                                            {QStringLiteral("PlaImportar"), true}});
        // Debit and credit of 1000 in the same entry, so it balances. The true flag marks the
        // debit side, which is the line contaDaLinha reads back.
        escrever({1, 3, 5, 1, QStringLiteral("6221"), true, 1000, QStringLiteral("Luz")});
        escrever({1, 3, 5, 1, QStringLiteral("2611"), false, 1000, QStringLiteral("Luz")});
        modulo->tbFirmas.open();
        modulo->tbFirCtr.open();
        // Leaves the lists standing on firm 1, year 2024. Concluding a run depends on that
        // position, and a failed ASSERT here keeps the test body from running.
        ASSERT_TRUE(modulo->tbFirmas.locate({QStringLiteral("FirNumero")}, {1}));
        ASSERT_TRUE(modulo->tbFirCtr.findKey({1, 2024}));
    }

    // The conversion grid's cell of the row of a POC account.
    static QModelIndex celula(TFormManutencaoConversaoDeContas &d, const QString &poc, int coluna)
    {
        // Searches the rows the model shows at the moment, so a row hidden by a filter gives an
        // invalid index. Column 1 holds the POC code; callers use 3 for the SNC code and 4 for its
        // description.
        for (int r = 0; r < d.ModeloConverte->rowCount(); ++r)
            if (d.ModeloConverte->index(r, 1).data().toString() == poc)
                return d.ModeloConverte->index(r, coluna);
        return {};
    }

    QString campo(const char *sql) { return firma().scalar(QString::fromUtf8(sql)).toString(); }

    // Account on the debit line with this description. "Luz" has a single debit line, so the
    // answer is 6221 before a run is applied and 6241 while it is in force.
    QString contaDaLinha(const QString &descricao)
    {
        return firma()
            .scalar(QStringLiteral("SELECT MovCon FROM PLA_MOV WHERE MovDes = :d AND MovDeb = 1"),
                    {{QStringLiteral("d"), descricao}})
            .toString();
    }
};

// Walks the whole dialog path: a failed check, an edit, a good check, a run and its cancellation.
TEST_F(ManutencaoConversaoTest, CheckEditApplyAndCancelRestoreTheFileExactly)
{
    QByteArray antes;
    respostas->dialogs.push_back([&](QDialog &dialogo) {
        auto &d = static_cast<TFormManutencaoConversaoDeContas &>(dialogo);
        // The two options exclude each other: while the first is checked, the second stays
        // disabled.
        EXPECT_TRUE(d.SpTBXCheckBoxImportar21e22->isChecked());
        EXPECT_FALSE(d.SpTBXCheckBoxImportarSemMov->isEnabled());

        // The missing SNC code stops the check.
        d.btnSeguinte->click();
        EXPECT_EQ(d.PageControl->currentWidget(), d.TabSheetImportar);
        d.btnPreparar->click();
        EXPECT_FALSE(d.btnImportar->isEnabled());
        EXPECT_FALSE(d.CheckBoxVerEstrutura->isChecked());
        EXPECT_TRUE(d.Notas().join(QString()).contains(QStringLiteral("<b>6221</b>")));

        // An SNC code must exist in the SNC chart.
        d.btnBack->click();
        const QModelIndex codigo = celula(d, QStringLiteral("6221"), 3);
        // A refused edit returns false and leaves a message. The valid code 6241 is then accepted
        // in the same cell, and column 4 shows the description that goes with it.
        EXPECT_FALSE(d.ModeloConverte->setData(codigo, QStringLiteral("6299")));
        EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Essa conta não existe no Plano SNC"));
        EXPECT_TRUE(d.ModeloConverte->setData(codigo, QStringLiteral("6241")));
        EXPECT_EQ(celula(d, QStringLiteral("6221"), 4).data().toString(), QStringLiteral("Electricidade"));

        d.btnSeguinte->click();
        d.btnPreparar->click();
        EXPECT_TRUE(d.CheckBoxVerEstrutura->isChecked());
        EXPECT_TRUE(d.btnImportar->isEnabled());
        // Taken after the edit and the successful check, just before the run. Cancelling must
        // therefore bring back a file that still has 6241 in the conversion table, not the state
        // left by SetUp.
        antes = ler(ficheiroFirma());

        d.btnImportar->click();
        EXPECT_TRUE(d.AplicadaNaoConcluida());
        EXPECT_TRUE(d.btnConcluir->isEnabled());
        EXPECT_FALSE(d.btnImportar->isEnabled());
        EXPECT_TRUE(d.CheckBoxReintegrar->isChecked());
        EXPECT_EQ(contaDaLinha(QStringLiteral("Luz")), QStringLiteral("6241"));
        // Closing is refused until the conversion is concluded or cancelled.
        d.reject();
        EXPECT_TRUE(d.AplicadaNaoConcluida());

        d.btnCancelar2->click();
        EXPECT_FALSE(d.AplicadaNaoConcluida());
        EXPECT_TRUE(respostas->lastMessage().startsWith(QStringLiteral("A importação foi anulada pelo utilizador.")));
        EXPECT_EQ(ler(ficheiroFirma()), antes);
        // Cancelling the run leaves the dialog's result at Rejected, which Mostrar then returns
        // below.
        return d.result();
    });
    TFormManutencaoConversaoDeContas dialogo;
    EXPECT_EQ(dialogo.Mostrar(), int(QDialog::Rejected));
    EXPECT_EQ(contaDaLinha(QStringLiteral("Luz")), QStringLiteral("6221"));
    // The copy of the firm's file stays on disk after the cancellation.
    EXPECT_TRUE(QFile::exists(FicheiroCopiaConversao(ficheiroFirma())));
}

TEST_F(ManutencaoConversaoTest, ConcludingNeedsTheCompanyYearOfTheMainWindow)
{
    // Fills the missing code directly in the table before the dialog is built, so the first check
    // passes without any edit in the grid.
    firma().exec(QStringLiteral("UPDATE POC_Converte SET PlaCon = '6241' WHERE PlaConV7 = '6221'"));
    respostas->dialogs.push_back([&](QDialog &dialogo) {
        auto &d = static_cast<TFormManutencaoConversaoDeContas &>(dialogo);
        d.btnSeguinte->click();
        d.btnPreparar->click();
        d.btnImportar->click();
        EXPECT_TRUE(d.AplicadaNaoConcluida());

        // The run was made for 2024. With the main window on 2023, concluding fails and the run
        // stays pending, so the same button works once the year is set back.
        form->AnoActual = 2023;
        d.btnConcluir->click();
        EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Erro na conclusão da importação"));
        EXPECT_TRUE(d.AplicadaNaoConcluida());

        form->AnoActual = 2024;
        d.btnConcluir->click();
        EXPECT_FALSE(d.AplicadaNaoConcluida());
        return d.result();
    });
    TFormManutencaoConversaoDeContas dialogo;
    EXPECT_EQ(dialogo.Mostrar(), int(QDialog::Accepted));
    EXPECT_TRUE(comum()
                    .scalar(QStringLiteral("SELECT FConvertida FROM FirmasControl WHERE FNumero = 1 AND FAno = 2024"))
                    .toBool());
    EXPECT_EQ(contaDaLinha(QStringLiteral("Luz")), QStringLiteral("6241"));
}

TEST_F(ManutencaoConversaoTest, NavigatorFiltersAndOptionsOfTheTable)
{
    respostas->dialogs.push_back([&](QDialog &dialogo) {
        auto &d = static_cast<TFormManutencaoConversaoDeContas &>(dialogo);
        d.DBNavigatorConverte.at(1)->click(); // last
        EXPECT_EQ(d.DBGridEhConverte->currentIndex().row(), 1);
        d.DBNavigatorConverte.at(0)->click(); // first
        EXPECT_EQ(d.DBGridEhConverte->currentIndex().row(), 0);

        // Choice 7 matches neither row but enables the conflict button. Choice 6 disables it again
        // and keeps only 6221, the row without an SNC code.
        d.MostrarOcultar(7);
        EXPECT_TRUE(d.btnResolverConflito->isEnabled());
        EXPECT_EQ(d.ModeloConverte->rowCount(), 0);
        d.MostrarOcultar(6);
        EXPECT_FALSE(d.btnResolverConflito->isEnabled());
        EXPECT_EQ(d.ModeloConverte->rowCount(), 1);

        // The order matters: click() does nothing on a disabled button, so the first box has to be
        // cleared before the second can be ticked.
        d.SpTBXCheckBoxImportar21e22->click(); // cleared
        EXPECT_TRUE(d.SpTBXCheckBoxImportarSemMov->isEnabled());
        d.SpTBXCheckBoxImportarSemMov->click();
        EXPECT_FALSE(d.SpTBXCheckBoxImportar21e22->isEnabled());
        // A bulk command shows every row again.
        EXPECT_EQ(d.EscolhaMostrar(), 0);
        EXPECT_EQ(d.ModeloConverte->rowCount(), 2);
        return d.result();
    });
    TFormManutencaoConversaoDeContas dialogo;
    dialogo.Mostrar();
}

// The conversion's work below the dialog.

TEST_F(ManutencaoConversaoTest, TheTableFindsFiltersAndMovesOverItsRows)
{
    ManutencaoConversao dados;
    ASSERT_TRUE(dados.Abrir());
    EXPECT_EQ(dados.NumeroDeContas(), 2);
    // A code the table lacks stands on the row before its place.
    const struct {
        const char *procura;
        int linha;
        const char *conta;
    } casos[] = {{"6221", 1, "6221"}, {"2611", 0, "2611"}, {"62", 0, "2611"}};
    for (const auto &c : casos) {
        EXPECT_EQ(dados.IrParaConta(QString::fromLatin1(c.procura)), c.linha) << c.procura;
        EXPECT_EQ(dados.ContaPocActual(), QString::fromLatin1(c.conta)) << c.procura;
    }
    dados.Navegar(1);
    EXPECT_EQ(dados.ContaPocActual(), QStringLiteral("6221"));
    dados.Navegar(0);
    EXPECT_EQ(dados.ContaPocActual(), QStringLiteral("2611"));

    // Without an SNC code, to be converted.
    dados.MostrarEscolha(6);
    EXPECT_EQ(dados.NumeroDeContas(), 1);
    EXPECT_EQ(dados.ContaPocActual(), QStringLiteral("6221"));
    // A bulk command shows every row and reads what it wrote.
    dados.EmMassa([](db::Database &f) {
        f.exec(QStringLiteral("UPDATE POC_Converte SET PlaCon = '6241' WHERE PlaConV7 = '6221'"));
    });
    EXPECT_EQ(dados.NumeroDeContas(), 2);
    dados.IrParaConta(QStringLiteral("6221"));
    EXPECT_EQ(dados.Tabela().asString(QStringLiteral("PlaCon")), QStringLiteral("6241"));
}

TEST_F(ManutencaoConversaoTest, RowCommandsCopyTheCodeAndTurnTheSncAccountIntermediate)
{
    ManutencaoConversao dados;
    ASSERT_TRUE(dados.Abrir());
    // No SNC account: nothing to resolve.
    dados.IrParaConta(QStringLiteral("6221"));
    EXPECT_FALSE(dados.ConflitoActual());
    EXPECT_TRUE(dados.CopiarContaEDescricao());
    EXPECT_EQ(campo("SELECT PlaCon FROM POC_Converte WHERE PlaConV7 = '6221'"), QStringLiteral("6221"));
    // The row is sought again rather than trusting the position left by the write. A second copy
    // on it returns false.
    dados.IrParaConta(QStringLiteral("6221"));
    EXPECT_FALSE(dados.CopiarContaEDescricao());

    dados.IrParaConta(QStringLiteral("2611"));
    const std::optional<ConflitoDaLinha> antes = dados.ConflitoActual();
    // The result is an optional that is empty for a row without an SNC account, as with 6221
    // above, so it is tested before being dereferenced.
    ASSERT_TRUE(antes);
    EXPECT_EQ(antes->codigoSnc, QStringLiteral("2711"));
    EXPECT_EQ(antes->tipoPoc, QStringLiteral("M"));
    EXPECT_EQ(antes->tipoSnc, campo("SELECT PlaTip FROM PLA_GER WHERE PlaCon = '2711'"));
    dados.TornarContaSncIntermedia(antes->codigoSnc);
    EXPECT_EQ(campo("SELECT PlaTip FROM PLA_GER WHERE PlaCon = '2711'"), QStringLiteral("I"));
    // Asked again because antes is a copy holding the old type. The cursor is still on 2611, and
    // the new type now comes back as "I".
    EXPECT_EQ(dados.ConflitoActual()->tipoSnc, QStringLiteral("I"));
}

TEST_F(ManutencaoConversaoTest, CaseButtonsChangeTheDescriptionThatClosingSaves)
{
    const struct {
        const char *texto;
        int tag;
        const char *esperado;
    } casos[] = {
        {"CONTAS A PAGAR DE CLIENTES", 1, "Contas a Pagar de Clientes"},
        {"CONTAS A PAGAR", 2, "Contas a pagar"},
        {"Contas a Pagar", 3, "contas a pagar"},
        {"Contas a pagar", 4, "CONTAS A PAGAR"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoNaCaixa(QString::fromUtf8(c.texto), c.tag), QString::fromUtf8(c.esperado)) << c.tag;

    ManutencaoConversao dados;
    ASSERT_TRUE(dados.Abrir());
    // Puts the SNC chart on 6241, the record whose description the next call changes.
    ASSERT_TRUE(dados.PlanoSnc().findKey({QStringLiteral("6241")}));
    // The change stays pending in the open table, so a query still reads the old text. Closing is
    // what writes it.
    dados.MudarCaixaDaDescricao(4);
    EXPECT_EQ(campo("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '6241'"), QStringLiteral("Electricidade"));
    dados.Fechar();
    EXPECT_EQ(campo("SELECT PlaDes FROM PLA_GER WHERE PlaCon = '6241'"), QStringLiteral("ELECTRICIDADE"));
}

// Follows the pending state without the dialog: refused, cancelled and concluded runs, each with
// its effect on AplicadaNaoConcluida.
TEST_F(ManutencaoConversaoTest, ARunWaitsForItsYearToConcludeOrIsCancelled)
{
    firma().exec(QStringLiteral("UPDATE POC_Converte SET PlaCon = '6241' WHERE PlaConV7 = '6221'"));
    ManutencaoConversao dados;
    ASSERT_TRUE(dados.Abrir());
    EXPECT_FALSE(dados.Concluir(1, 2024)); // nothing applied
    const ManutencaoConversao::AnoDaConversao ano{1, 2024};

    // A locked year refuses the run before it writes.
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FBLANO = 1 WHERE FNumero = 1 AND FAno = 2024"));
    ui::RecordedProgress notas;
    EXPECT_THROW(dados.Aplicar({}, ano, 10, notas, {}), ErroPeriodoBloqueado);
    EXPECT_FALSE(dados.AplicadaNaoConcluida());
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FBLANO = 0 WHERE FNumero = 1 AND FAno = 2024"));
    // The tables are opened again after the refused run, as they are after each Aplicar and after
    // Anular, before the object is used further.
    ASSERT_TRUE(dados.Reabrir());

    // Cancelling has to come first: it puts the line back on 6221, so the second pass converts it
    // afresh. Concluding first would leave the line already on 6241.
    for (const bool concluir : {false, true}) {
        ASSERT_TRUE(dados.Aplicar({}, ano, 10, notas, {}).aplicada);
        EXPECT_TRUE(dados.AplicadaNaoConcluida());
        ASSERT_TRUE(dados.Reabrir());
        EXPECT_EQ(contaDaLinha(QStringLiteral("Luz")), QStringLiteral("6241"));
        if (concluir) {
            // A refused conclusion does not end the run, so the call with the right year right
            // after it still succeeds.
            EXPECT_FALSE(dados.Concluir(1, 2023)); // the list stands on 2024
            EXPECT_TRUE(dados.Concluir(1, 2024));
        } else {
            dados.Anular(nullptr);
            ASSERT_TRUE(dados.Reabrir());
            EXPECT_EQ(contaDaLinha(QStringLiteral("Luz")), QStringLiteral("6221"));
        }
        EXPECT_FALSE(dados.AplicadaNaoConcluida());
    }
    // Only the second pass concludes, and that sets the converted flag of firm 1 for 2024.
    EXPECT_EQ(comum()
                  .scalar(QStringLiteral("SELECT FConvertida FROM FirmasControl WHERE FNumero = 1 AND FAno = 2024"))
                  .toInt(),
              1);
}

} // namespace
