#include "maintenance_fixture.h"

#include "exchange/conversao/aplicar_conversao.h"
#include "exchange/conversao/form_manutencao_conversao_de_contas.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

namespace
{

class ConversaoDialogTest : public MaintenanceTest
{
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        anoNaLista();
        // The conversion is a supervisor's option.
        id->Supervisor = true;
        firma().exec(QStringLiteral("DELETE FROM POC_Converte"));
        for (const auto &[poc, snc] : {std::pair{"2611", "2711"}, std::pair{"6221", ""}})
            firma().insert(QStringLiteral("POC_Converte"), {{QStringLiteral("PlaTip"), QStringLiteral("M")},
                                                            {QStringLiteral("PlaConV7"), QString::fromLatin1(poc)},
                                                            {QStringLiteral("PlaCon"), QString::fromLatin1(snc)},
                                                            {QStringLiteral("PlaStatus"), 2},
                                                            {QStringLiteral("PlaTotDeb"), 1000},
                                                            {QStringLiteral("PlaTotCre"), 1000},
                                                            {QStringLiteral("PlaImportar"), true}});
        escrever({1, 3, 5, 1, QStringLiteral("6221"), true, 1000, QStringLiteral("Luz")});
        escrever({1, 3, 5, 1, QStringLiteral("2611"), false, 1000, QStringLiteral("Luz")});
        modulo->tbFirmas.open();
        modulo->tbFirCtr.open();
        ASSERT_TRUE(modulo->tbFirmas.locate({QStringLiteral("FirNumero")}, {1}));
        ASSERT_TRUE(modulo->tbFirCtr.findKey({1, 2024}));
    }

    // The conversion grid's cell of the row of a POC account.
    static QModelIndex celula(TFormManutencaoConversaoDeContas &d, const QString &poc, int coluna)
    {
        for (int r = 0; r < d.ModeloConverte->rowCount(); ++r)
            if (d.ModeloConverte->index(r, 1).data().toString() == poc)
                return d.ModeloConverte->index(r, coluna);
        return {};
    }

    QString contaDaLinha(const QString &descricao)
    {
        return firma()
            .scalar(QStringLiteral("SELECT MovCon FROM PLA_MOV WHERE MovDes = :d AND MovDeb = 1"),
                    {{QStringLiteral("d"), descricao}})
            .toString();
    }
};

TEST_F(ConversaoDialogTest, CheckEditApplyAndCancelRestoreTheFileExactly)
{
    QByteArray antes;
    respostas->dialogs.push_back([&](QDialog &dialogo) {
        auto &d = static_cast<TFormManutencaoConversaoDeContas &>(dialogo);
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
        EXPECT_FALSE(d.ModeloConverte->setData(codigo, QStringLiteral("6299")));
        EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Essa conta não existe no Plano SNC"));
        EXPECT_TRUE(d.ModeloConverte->setData(codigo, QStringLiteral("6241")));
        EXPECT_EQ(celula(d, QStringLiteral("6221"), 4).data().toString(), QStringLiteral("Electricidade"));

        d.btnSeguinte->click();
        d.btnPreparar->click();
        EXPECT_TRUE(d.CheckBoxVerEstrutura->isChecked());
        EXPECT_TRUE(d.btnImportar->isEnabled());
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
        return d.result();
    });
    TFormManutencaoConversaoDeContas dialogo;
    EXPECT_EQ(dialogo.Mostrar(), int(QDialog::Rejected));
    EXPECT_EQ(contaDaLinha(QStringLiteral("Luz")), QStringLiteral("6221"));
    EXPECT_TRUE(QFile::exists(FicheiroCopiaConversao(ficheiroFirma())));
}

TEST_F(ConversaoDialogTest, ConcludingNeedsTheCompanyYearOfTheMainWindow)
{
    firma().exec(QStringLiteral("UPDATE POC_Converte SET PlaCon = '6241' WHERE PlaConV7 = '6221'"));
    respostas->dialogs.push_back([&](QDialog &dialogo) {
        auto &d = static_cast<TFormManutencaoConversaoDeContas &>(dialogo);
        d.btnSeguinte->click();
        d.btnPreparar->click();
        d.btnImportar->click();
        EXPECT_TRUE(d.AplicadaNaoConcluida());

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

TEST_F(ConversaoDialogTest, NavigatorFiltersAndOptionsOfTheTable)
{
    respostas->dialogs.push_back([&](QDialog &dialogo) {
        auto &d = static_cast<TFormManutencaoConversaoDeContas &>(dialogo);
        d.DBNavigatorConverte.at(1)->click(); // last
        EXPECT_EQ(d.DBGridEhConverte->currentIndex().row(), 1);
        d.DBNavigatorConverte.at(0)->click(); // first
        EXPECT_EQ(d.DBGridEhConverte->currentIndex().row(), 0);

        d.MostrarOcultar(7);
        EXPECT_TRUE(d.btnResolverConflito->isEnabled());
        EXPECT_EQ(d.ModeloConverte->rowCount(), 0);
        d.MostrarOcultar(6);
        EXPECT_FALSE(d.btnResolverConflito->isEnabled());
        EXPECT_EQ(d.ModeloConverte->rowCount(), 1);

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

} // namespace
