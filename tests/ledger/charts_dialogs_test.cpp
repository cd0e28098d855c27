/*
 * Drives the account dialogs as a user would and then reads the chart tables to see what was
 * stored. A test first puts the chart's cursor into insert or edit state and queues a handler in
 * scripted->dialogs, because Mostrar gives control back only once the dialog has closed. The
 * handler receives the shown dialog, types, clicks and checks focus and messages, and hands back
 * the dialog's result. What follows Mostrar checks the cursor state and the rows, so a test covers
 * both the refusal on screen and its effect on the file.
 */
#include "charts_fixture.h"

#include "core/dialogs/caixa_paises.h"
#include "ledger/entry/form_tab_paises.h"
#include "platform/db/cursor.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace
{

// Adds the steps these tests share. The handlers cast the QDialog they get to TFormPlanoInserir,
// the common type of the general, analytic and cost-centre dialogs, so one set of helpers serves
// them.
class AccountDialogs : public ChartsTest
{
protected:
    // Shows the dialog as the modal exchange would, with the focus in it.
    static void showed(QDialog &d)
    {
        // Focus checks need an active window: focusWidget() and the focus-out events that start
        // the code checks depend on it. A failed ASSERT returns from this helper only, so the
        // handler that called it still runs on.
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }

    // Types a code and leaves its field, as the user does.
    static void typeCode(TFormPlanoInserir &d, const QString &code)
    {
        // Moving the focus to EditDesc is what makes the dialog check the code and propose the
        // parent accounts. If the code is refused the focus is back in EditConta afterwards. The
        // keys are added to whatever the field already holds, so a second attempt has to clear it
        // first.
        d.EditConta->setFocus();
        QTest::keyClicks(d.EditConta, code);
        d.EditDesc->setFocus();
    }

    void startInsert(TFormPlanoInserir &d)
    {
        // Prepares the dialog's own cursor as an insert command would: a new row of type "M" and
        // the title that the frame also gives. The type field's name comes from chartInfo, which
        // lets the same helper work for the three charts. It must run before Mostrar, since the
        // dialog works on the row that is already open.
        db::Cursor &c = d.cursor();
        c.insert();
        c.setString(QLatin1String(chartInfo(d.chart()).typeField), QStringLiteral("M"));
        d.setWindowTitle(QStringLiteral(" Nova conta ..."));
    }
};

} // namespace

TEST_F(AccountDialogs, GeneralAccountWithBothProposedParents)
{
    // Neither 74 nor 742 exists in the seed chart, so both parents are proposed as new.
    startInsert(*ger);
    scripted->dialogs.push_back([this](QDialog &dialog) {
        auto &d = static_cast<TFormPlanoInserir &>(dialog);
        showed(d);
        // Leaving the field with 7421 proposes the first two digits, 74, as ledger account and the
        // first three, 742, as intermediate. Their description fields are enabled because both
        // accounts would have to be created.
        typeCode(d, QStringLiteral("7421"));
        EXPECT_EQ(d.EditContaRaz->text(), QStringLiteral("74"));
        EXPECT_EQ(d.EditContaInt->text(), QStringLiteral("742"));
        EXPECT_TRUE(d.EditDescRaz->isEnabled());
        EXPECT_TRUE(d.EditDescInt->isEnabled());
        QTest::keyClicks(d.EditDesc, QStringLiteral("Conta nova"));
        // The first save stops at the missing ledger description: the dialog stays open and moves
        // the focus to the field to fill in. The same button is pressed again once both
        // descriptions are there.
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        EXPECT_EQ(scripted->lastMessage(), QStringLiteral("Preencha a descrição da nova conta de Razão"));
        EXPECT_EQ(QApplication::focusWidget(), d.EditDescRaz);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClicks(d.EditDescRaz, QStringLiteral("Razao 74"));
        QTest::keyClicks(d.EditDescInt, QStringLiteral("Intermedia 742"));
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(ger->Mostrar(), QDialog::Accepted);
    // One save has written three rows: the account as "M", its ledger parent as "R" and the
    // intermediate one as "I".
    EXPECT_EQ(typeOf(Chart::Geral, QStringLiteral("7421")), QStringLiteral("M"));
    EXPECT_EQ(typeOf(Chart::Geral, QStringLiteral("74")), QStringLiteral("R"));
    EXPECT_EQ(typeOf(Chart::Geral, QStringLiteral("742")), QStringLiteral("I"));
    EXPECT_EQ(module->tbPlaGer.state(), db::CursorState::Browse);
    // The cursor ends on the new account and not on one of the parents created with it.
    EXPECT_EQ(module->tbPlaGer.asString(QStringLiteral("PlaCon")), QStringLiteral("7421"));
    EXPECT_EQ(module->tbPlaGer.asString(QStringLiteral("PlaDes")), QStringLiteral("Conta nova"));
}

TEST_F(AccountDialogs, TheCountriesButtonOpensTheCountriesTableAndTheListFollowsIt)
{
    // The fixture holds no countries form, so the test creates one that lives until its end.
    TFormTabPaises paises;
    ASSERT_TRUE(module->tbPlaGer.locate({QStringLiteral("PlaCon")}, {QStringLiteral("211")}));
    module->tbPlaGer.edit();
    scripted->dialogs.push_back([this](QDialog &dialog) {
        auto &d = static_cast<TFormPlanoInserir &>(dialog);
        showed(d);
        EXPECT_GT(d.EditPais->count(), 100); // the countries of the table
        // Queued from inside the running handler, just before the click, because the button opens
        // a second modal dialog and click() returns only when that one has closed.
        scripted->dialogs.push_back([this](QDialog &) {
            // The country is written straight to the common database and the form then closes as
            // Rejected. The list therefore has to be read again whatever the result of the
            // countries form.
            module->DatabaseComum.database().exec(
                QStringLiteral("INSERT INTO Tab_Paises (PaisSigla, PaisNome) VALUES ('ZY', 'Novo')"));
            return int(QDialog::Rejected);
        });
        d.btnTabPaises->click();
        // findData gives -1 for a missing entry, so zero or more means the new country has reached
        // the list.
        EXPECT_GE(d.EditPais->findData(QStringLiteral("ZY")), 0);
        QTest::mouseClick(d.btnSair, Qt::LeftButton);
        return d.result();
    });
    ger->Mostrar();
    // Asserted, not just expected, because the next line reads the second element.
    ASSERT_EQ(scripted->shownDialogs.size(), 2u);
    EXPECT_EQ(scripted->shownDialogs[1].className, QStringLiteral("TFormTabPaises"));
    EXPECT_TRUE(scripted->messages.empty()) << scripted->lastMessage().toStdString();
}

TEST_F(AccountDialogs, ABadCodeKeepsTheFocusUnlessLeavingForSair)
{
    startInsert(*ger);
    scripted->dialogs.push_back([this](QDialog &dialog) {
        auto &d = static_cast<TFormPlanoInserir &>(dialog);
        showed(d);
        // A general account cannot start with "9", so leaving the field brings the message and
        // puts the focus back on the code.
        typeCode(d, QStringLiteral("9123"));
        EXPECT_EQ(scripted->lastMessage(),
                  QStringLiteral("As contas da Contabilidade Geral não podem começar por \"0\" ou \"9\""));
        EXPECT_EQ(QApplication::focusWidget(), d.EditConta);
        // Forgets the message just checked, so that the next check on messages concerns only the
        // move to btnSair.
        scripted->clear();
        // The bad code is still in the field here. Leaving for this button must not start the
        // refusal again, or the user could not get out of the dialog without correcting the code.
        d.btnSair->setFocus();
        EXPECT_TRUE(scripted->messages.empty());
        QTest::mouseClick(d.btnSair, Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(ger->Mostrar(), QDialog::Rejected);
    // Closing without saving also has to end the insert begun in startInsert; otherwise the cursor
    // would stay in insert state for the next screen.
    EXPECT_EQ(module->tbPlaGer.state(), db::CursorState::Browse);
    EXPECT_FALSE(exists(Chart::Geral, QStringLiteral("9123")));
}

TEST_F(AccountDialogs, AmendingLocksCodeAndTypeAndAsksAboutABadTaxNumber)
{
    // The file tells the Portuguese chart, whose country is proposed and
    // whose tax numbers are checked: the seed company's keeps the Angolan one.
    firma().renameTable(QStringLiteral("PLA_GER_PT"), QStringLiteral("PLA_GER_AO"));
    ASSERT_TRUE(module->tbPlaGer.locate({QStringLiteral("PlaCon")}, {QStringLiteral("211")}));
    module->tbPlaGer.edit();
    // The answers are used in order, one for each save: No returns to the dialog, Yes keeps the
    // number.
    scripted->answers.push_back(ui::ModalResult::No);
    scripted->answers.push_back(ui::ModalResult::Yes);
    scripted->dialogs.push_back([this](QDialog &dialog) {
        auto &d = static_cast<TFormPlanoInserir &>(dialog);
        showed(d);
        // On an existing account the code and type are fixed. The parent 21 is still shown, but as
        // it already exists its description cannot be edited here.
        EXPECT_FALSE(d.EditConta->isEnabled());
        EXPECT_FALSE(d.RadioGroupTipo->isEnabled());
        EXPECT_EQ(d.EditContaRaz->text(), QStringLiteral("21"));
        EXPECT_FALSE(d.EditDescRaz->isEnabled());
        d.EditContrib->setFocus();
        // The last digit is wrong under the Portuguese check: the weights 9 down to 2 on 12345678
        // add up to 156, the remainder by 11 is 2, and 11 - 2 = 9, not 0.
        QTest::keyClicks(d.EditContrib, QStringLiteral("123456780"));
        d.EditNumGes->setFocus(); // an empty country becomes "PT"
        EXPECT_EQ(d.EditPais->currentData().toString(), QStringLiteral("PT"));
        // Answered No: nothing is closed and the focus goes to the tax number. The second click
        // asks the same question and is answered Yes, which lets the save through.
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.EditContrib);
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(ger->Mostrar(), QDialog::Accepted);
    // Two saves, two questions. Only the first is examined below.
    ASSERT_EQ(scripted->messages.size(), 2u);
    const ui::MessageRequest &question = scripted->messages[0];
    EXPECT_TRUE(question.system);
    EXPECT_EQ(question.caption, QStringLiteral("Contribuinte inválido"));
    EXPECT_EQ(question.text,
              QStringLiteral("Esse Número de Contribuinte é inválido para Portugal.\r\n\r\n* * * * *      "
                             "Deseja manter este número ?      * * * * *"));
    EXPECT_EQ(question.defaultButton, ui::Button::No);
    // In SQL a null on either side of || makes the whole result null, so this single comparison
    // shows that both the number and the proposed country were stored.
    EXPECT_EQ(firma()
                  .scalar(QStringLiteral("SELECT PlaContrib || '/' || PlaPais FROM PLA_GER WHERE PlaCon = '211'"))
                  .toString(),
              QStringLiteral("123456780/PT"));
}

TEST_F(AccountDialogs, OnTheAngolanChartATaxNumberWithoutACountryTakesAngola)
{
    // The table keeps the Angolan name it has in the seed company's file, which is what makes the
    // dialog propose "AO" here instead of "PT".
    ASSERT_TRUE(module->tbPlaGer.locate({QStringLiteral("PlaCon")}, {QStringLiteral("31121")}));
    module->tbPlaGer.edit();
    scripted->dialogs.push_back([](QDialog &dialog) {
        auto &d = static_cast<TFormPlanoInserir &>(dialog);
        showed(d);
        d.EditContrib->setFocus();
        QTest::keyClicks(d.EditContrib, QStringLiteral("5417000000"));
        // Leaving the tax number with no country chosen is what fills in the country.
        d.EditNumGes->setFocus();
        EXPECT_EQ(d.EditPais->currentData().toString(), QStringLiteral("AO"));
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(ger->Mostrar(), QDialog::Accepted);
    // An Angolan number is not checked as a Portuguese one.
    EXPECT_TRUE(scripted->messages.empty()) << scripted->lastMessage().toStdString();
    EXPECT_EQ(firma()
                  .scalar(QStringLiteral("SELECT PlaContrib || '/' || PlaPais FROM PLA_GER WHERE PlaCon = '31121'"))
                  .toString(),
              QStringLiteral("5417000000/AO"));
}

TEST_F(AccountDialogs, AnalyticAccountNeedsAMovementGeneralAccount)
{
    // Put directly in the table so that 912 already has its ledger account and the dialog has no
    // parent to create. The cursor was opened earlier, in SetUp, and is refreshed to take in the
    // new row.
    addAccount(Chart::Analitico, QStringLiteral("91"), QStringLiteral("R"), QStringLiteral("Analítica"));
    module->tbPlaAna.refresh();
    startInsert(*ana);
    scripted->dialogs.push_back([this](QDialog &dialog) {
        auto &d = static_cast<TFormPlanoInserir &>(dialog);
        showed(d);
        typeCode(d, QStringLiteral("912"));
        QTest::keyClicks(d.EditDesc, QStringLiteral("Seccao"));
        d.EditGer->setFocus();
        // 21 is a ledger account, so the save is refused and the focus returns to this field with
        // its text kept. Typing "1" then extends it to 211, a movement account, and the second
        // save passes.
        QTest::keyClicks(d.EditGer, QStringLiteral("21"));
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        EXPECT_EQ(scripted->lastMessage(), QStringLiteral("A conta Geral não é de movimento (Conta 21)"));
        EXPECT_EQ(QApplication::focusWidget(), d.EditGer);
        QTest::keyClicks(d.EditGer, QStringLiteral("1"));
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(ana->Mostrar(), QDialog::Accepted);
    // Type and general account are read as one string: "M" followed by "211".
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT AnaTip || AnaGer FROM PLA_ANA WHERE AnaCon = '912'")).toString(),
              QStringLiteral("M211"));
}

TEST_F(AccountDialogs, CostCentreWithItsLedgerAccount)
{
    startInsert(*cus);
    scripted->dialogs.push_back([this](QDialog &dialog) {
        auto &d = static_cast<TFormPlanoInserir &>(dialog);
        showed(d);
        typeCode(d, QStringLiteral("1"));
        EXPECT_EQ(scripted->lastMessage(), QStringLiteral("Os Centros de Custo têm de começar por \"0\""));
        // Without this the next keys would follow the refused "1" and give "1011".
        d.EditConta->clear();
        typeCode(d, QStringLiteral("011"));
        QTest::keyClicks(d.EditDesc, QStringLiteral("Fabrica"));
        // 011 has three characters, so only the ledger account 01 is proposed and only its
        // description is needed.
        QTest::keyClicks(d.EditDescRaz, QStringLiteral("Producao"));
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(cus->Mostrar(), QDialog::Accepted);
    EXPECT_EQ(typeOf(Chart::Custos, QStringLiteral("011")), QStringLiteral("M"));
    EXPECT_EQ(typeOf(Chart::Custos, QStringLiteral("01")), QStringLiteral("R"));
}

TEST_F(AccountDialogs, ARefusedPostLeavesNeitherTheAccountNorItsParents)
{
    // The file refuses the new row itself, after the structure rules passed.
    firma().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PLA_GER WHEN NEW.PlaCon = '7421' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    startInsert(*ger);
    scripted->dialogs.push_back([this](QDialog &dialog) {
        auto &d = static_cast<TFormPlanoInserir &>(dialog);
        showed(d);
        typeCode(d, QStringLiteral("7421"));
        QTest::keyClicks(d.EditDescRaz, QStringLiteral("Razao 74"));
        // The dialog has to stay open after a failed save, so that the user keeps what was typed
        // and can still leave by btnSair.
        QTest::mouseClick(d.btnGravar, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.btnSair, Qt::LeftButton);
        return d.result();
    });
    EXPECT_EQ(ger->Mostrar(), QDialog::Rejected);
    // The parent is checked as well as the cursor: a ledger account left behind by a failed save
    // would stand in the chart with no account under it.
    EXPECT_FALSE(exists(Chart::Geral, QStringLiteral("74")));
    EXPECT_EQ(module->tbPlaGer.state(), db::CursorState::Browse);
}
