/*
 * Checks the account picker, which takes a search text, opens a list at the matching row and
 * returns what the user chose. The path is the same in these tests: open() sets the tab and
 * Procura, a queued handler acts on the visible list, and after Mostrar the choice is read back
 * from the picker. Procura serves as both input and output, so it must be set again before another
 * call. The lists run on cursors of their own, such as tbSelPlaGer, apart from those of the chart
 * screens.
 */
#include "charts_fixture.h"

#include "ledger/charts/grelha_plano.h"
#include "platform/db/cursor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace
{

class AccountPicker : public ChartsTest
{
protected:
    // Only prepares the picker; the window appears when Mostrar is called. Tab 1 is the general
    // chart and tab 4 the movement codes.
    void open(int tab, const QString &procura)
    {
        picker->SpTBXTabControlLancaSelConta->setCurrentIndex(tab);
        picker->Procura = procura;
    }
    // Reads the general chart's list only, so it tells nothing about the other tabs.
    QString current(const char *field) { return module->tbSelPlaGer.asString(QLatin1String(field)); }
};

} // namespace

TEST_F(AccountPicker, OnlyMovementAccountsAreChosen)
{
    open(1, QStringLiteral("21"));
    scripted->dialogs.push_back([this](QDialog &d) {
        EXPECT_EQ(current("PlaCon"), QStringLiteral("21"));
        // 21 is a ledger account: the click gives the error sound and the window stays open, with
        // its result still Rejected.
        QTest::mouseClick(picker->btnSelGeral, Qt::LeftButton);
        EXPECT_TRUE(scripted->heard(ui::Sound::Error));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // The next account in code order is 211, a movement account, so Return on the grid accepts
        // it.
        module->tbSelPlaGer.next();
        QTest::keyClick(picker->DBGridEh_SelPlaGer->grelha(), Qt::Key_Return);
        return d.result();
    });
    EXPECT_EQ(picker->Mostrar(), QDialog::Accepted);
    EXPECT_EQ(picker->Procura, QStringLiteral("211"));
}

TEST_F(AccountPicker, AddingModeReturnsAnyTypeAndTheCaptionComesBack)
{
    open(1, QStringLiteral("2"));
    // The button's caption decides the mode. With "&Adicionar" an account of another type can be
    // returned too, here the class account 2. Mostrar puts the usual caption back, so the next
    // caller again gets movement accounts only.
    picker->btnSelGeral->setText(QStringLiteral("&Adicionar"));
    scripted->dialogs.push_back([this](QDialog &d) {
        QTest::mouseClick(picker->btnSelGeral, Qt::LeftButton);
        return d.result();
    });
    picker->Mostrar();
    EXPECT_EQ(picker->Procura, QStringLiteral("2"));
    EXPECT_EQ(picker->btnSelGeral->text(), QStringLiteral("&Seleccionar"));
}

TEST_F(AccountPicker, CancellingLeavesTheSearchText)
{
    open(1, QStringLiteral("1114"));
    picker->Mostrar(); // no handler: the window is closed without a choice
    EXPECT_EQ(picker->Procura, QStringLiteral("1114"));
    EXPECT_TRUE(picker->AnaSeleccionada.isEmpty());
}

TEST_F(AccountPicker, DescriptionOrderForOneCallOnly)
{
    open(1, QStringLiteral("terrenos em"));
    // With 2 the text is looked up among the descriptions, ignoring case and accepting a
    // beginning: "terrenos em" finds "Terrenos em bruto".
    picker->ModoOrdem = 2;
    scripted->dialogs.push_back([this](QDialog &d) {
        EXPECT_EQ(current("PlaDes"), QStringLiteral("Terrenos em bruto"));
        EXPECT_EQ(picker->OrdemItemIndex(1), 1);
        QTest::mouseClick(picker->btnSelGeral, Qt::LeftButton);
        return d.result();
    });
    picker->Mostrar();
    // The code comes back even when the search was by description. ModoOrdem and the cursor's
    // order return to their usual values, so a later call searches by code.
    EXPECT_EQ(picker->Procura, QStringLiteral("1111"));
    EXPECT_EQ(picker->ModoOrdem, 1);
    EXPECT_FALSE(OrdemPorDescricao(module->tbSelPlaGer, Chart::Geral));
}

TEST_F(AccountPicker, MovementCodeNotANumberOpensOnCodeOne)
{
    // "ab" cannot be read as a number, so the list opens on code 1.
    open(4, QStringLiteral("ab"));
    scripted->dialogs.push_back([this](QDialog &d) {
        EXPECT_EQ(module->tbSelTabLan.asInteger(QStringLiteral("LanCodigo")), 1);
        // Key_Enter is the keypad key; the other tests use Key_Return, and both have to choose the
        // row.
        QTest::keyClick(picker->DBGridEh_SelTabLan->grelha(), Qt::Key_Enter);
        return d.result();
    });
    picker->Mostrar();
    // On this tab the code is returned in CodigoSeleccionado, and Procura receives the
    // description.
    EXPECT_EQ(picker->CodigoSeleccionado, 1);
    EXPECT_EQ(picker->Procura, QStringLiteral("Venda de mercadorias"));
}

TEST_F(AccountPicker, ANewAccountCreatedHereIsThenChosen)
{
    open(1, QStringLiteral("2191"));
    scripted->dialogs.push_back([this](QDialog &d) {
        // Must be queued before the click on btnNovaContaGer, which opens the account dialog and
        // waits for it to close.
        scripted->dialogs.push_back([](QDialog &dialog) {
            auto &account = static_cast<TFormPlanoInserir &>(dialog);
            // The searched code is carried into the new account, and the analytic reflection field
            // is hidden when the dialog is opened from here.
            EXPECT_EQ(account.EditConta->text(), QStringLiteral("2191"));
            EXPECT_TRUE(account.EditAna->isHidden());
            QTest::keyClicks(account.EditDesc, QStringLiteral("Cliente novo"));
            QTest::mouseClick(account.btnGravar, Qt::LeftButton);
            return account.result();
        });
        QTest::mouseClick(picker->btnNovaContaGer, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected); // still open: the user chooses
        EXPECT_EQ(current("PlaCon"), QStringLiteral("2191"));
        QTest::mouseClick(picker->btnSelGeral, Qt::LeftButton);
        return d.result();
    });
    picker->Mostrar();
    EXPECT_EQ(picker->Procura, QStringLiteral("2191"));
    EXPECT_EQ(typeOf(Chart::Geral, QStringLiteral("2191")), QStringLiteral("M"));
    // The picker uses the same dialog object as the chart screens, so the field it hid has to be
    // shown again. isHidden() reports the field's own setting, even while the dialog is closed.
    EXPECT_FALSE(ger->EditAna->isHidden());
}

// Accounts another workstation adds while the lists are open show in the
// picker the next time it opens, on each list and each time.
TEST_F(AccountPicker, ShowsTheAccountsAnotherWorkstationAdded)
{
    struct Caso {
        Chart chart;
        const char *conta;
    };
    // The analytic chart comes twice, to show that the second opening reads the table again as
    // well. Codes such as 101 would fail the structure rules, but a direct insert does not go
    // through them.
    const Caso casos[] = {
        {Chart::Analitico, "101"}, {Chart::Analitico, "102"}, {Chart::Custos, "11"}, {Chart::Geral, "2192"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.conta);
        const QString conta = QString::fromLatin1(c.conta);
        {
            // A second connection to the same file plays the other workstation. The block ends its
            // life before the picker opens.
            db::Database outro;
            outro.open(firma().fileName());
            const ChartInfo &info = chartInfo(c.chart);
            outro.insert(QLatin1String(info.table), {{QLatin1String(info.typeField), QStringLiteral("M")},
                                                     {QLatin1String(info.codeField), conta},
                                                     {QLatin1String(info.descField), QStringLiteral("Outro posto")}});
        }
        // The value of the Chart enumeration is also the index of its tab.
        const int aba = int(c.chart);
        open(aba, conta);
        QString mostrada;
        scripted->dialogs.push_back([&](QDialog &d) {
            // The captures by reference hold because the handler runs inside the Mostrar call
            // below, within the same turn of the loop.
            const GrelhaPlano *grelha = picker->GrelhaDaAba(aba);
            mostrada = grelha->grelha()->currentIndex().siblingAtColumn(1).data().toString();
            QTest::keyClick(grelha->grelha(), Qt::Key_Return);
            return d.result();
        });
        EXPECT_EQ(picker->Mostrar(), QDialog::Accepted);
        // What the list showed and what it returned are checked apart: the row has to be visible
        // and current before it is chosen.
        EXPECT_EQ(mostrada, conta);
        EXPECT_EQ(picker->Procura, conta);
    }
}
