/*
 * Checks when an account typed on the entry screen makes the tax number dialog open, and which
 * number and country end up stored in PLA_GER. The first test calls the two rule functions with
 * plain values, and the others drive the forms of the fixture. An answer must be queued in
 * scripted->dialogs before the account is typed, because it runs while enter() is still working;
 * shownDialogs and the stored row are read afterwards. The last two tests work on Tab_Paises,
 * which lives in the common database and not in the company's file.
 */
#include "core/dialogs/caixa_paises.h"
#include "entry_fixture.h"

#include <QPushButton>
#include <QTableView>
#include <QToolButton>

TEST(EntryTaxNumberRules, AsksOnlyForCustomerAndSupplierAccountsOfTheChartWithoutANumber)
{
    // One row per account and chart. The same code can give opposite answers: 2111 asks on the
    // Portuguese chart but not on the Angolan or Mozambican one, so a rule that looked at the
    // account alone would fail here.
    struct Caso {
        PaisPlano plano;
        const char *conta;
        const char *contribuinte;
        bool pede;
    };
    const PaisPlano pt = PaisPlano::Portugal;
    const PaisPlano ao = PaisPlano::Angola;
    const PaisPlano mz = PaisPlano::Mocambique;
    // Blanks count as no number, so "   " asks just as "" does. Near misses mark where the
    // prefixes end: 2112 beside 2111, 31122 beside 31121, and 4190 beside 4110001.
    for (const Caso c :
         {Caso{pt, "21110001", "", true}, Caso{pt, "22110001", "   ", true}, Caso{pt, "2111", "", true},
          Caso{pt, "21110001", "123456789", false}, Caso{pt, "2112", "", false}, Caso{pt, "4511", "", false},
          Caso{pt, "31121", "", false}, Caso{ao, "31121", "", true}, Caso{ao, "321210001", " ", true},
          Caso{ao, "31121", "5417000000", false}, Caso{ao, "31122", "", false}, Caso{ao, "2111", "", false},
          Caso{ao, "2211", "", false}, Caso{mz, "4110001", "", true}, Caso{mz, "421", " ", true},
          Caso{mz, "4190", "", false}, Caso{mz, "2111", "", false}}) {
        // Names the account in a failure, since all the rows share one EXPECT line.
        SCOPED_TRACE(c.conta);
        EXPECT_EQ(PedirContribuinte(QString::fromLatin1(c.conta), QString::fromLatin1(c.contribuinte), c.plano),
                  c.pede);
    }
    // The arguments are the number, the country already chosen and the chart. With a number and no
    // country the chart decides; a country already chosen wins, so ES stays on the Angolan chart;
    // an empty number empties the country even when one was set.
    EXPECT_EQ(PaisAoSairDoContribuinte(QStringLiteral("123"), QString(), pt), QStringLiteral("PT"));
    EXPECT_EQ(PaisAoSairDoContribuinte(QStringLiteral("123"), QString(), ao), QStringLiteral("AO"));
    EXPECT_EQ(PaisAoSairDoContribuinte(QStringLiteral("123"), QString(), mz), QStringLiteral("MZ"));
    EXPECT_EQ(PaisAoSairDoContribuinte(QStringLiteral("123"), QStringLiteral("ES"), ao), QStringLiteral("ES"));
    EXPECT_EQ(PaisAoSairDoContribuinte(QString(), QStringLiteral("AO"), ao), QString());
}

class EntryTaxNumberTest : public EntryTest
{
protected:
    // The file tells the Portuguese chart: the seed company's file keeps
    // the Angolan one. The accounts a test types are its own.
    void marcarPlanoPortugues() { firma().renameTable(QStringLiteral("PLA_GER_PT"), QStringLiteral("PLA_GER_AO")); }

    // The column name goes into the SQL text because a name cannot be bound as a parameter, so
    // pass only literal column names. The account is bound.
    QString campo(const QString &conta, const char *nome)
    {
        return firma()
            .scalar(QStringLiteral("SELECT %1 FROM PLA_GER WHERE PlaCon = :c").arg(QLatin1String(nome)),
                    {{QStringLiteral("c"), conta}})
            .toString();
    }

    // Reads the database itself and not the grid, so a row still being edited is not mistaken for
    // a stored one.
    int paisesCom(const QString &sigla)
    {
        return DM->DatabaseComum.database()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_Paises WHERE PaisSigla = :s"),
                    {{QStringLiteral("s"), sigla}})
            .toInt();
    }
};

TEST_F(EntryTaxNumberTest, TypingACustomerWithoutANumberAsksForItAndEscapeStillStoresIt)
{
    // Has to come before the account is typed: 21110001 asks under the Portuguese chart, and the
    // expected PT also comes from that chart.
    marcarPlanoPortugues();
    const QString cliente = QStringLiteral("21110001");
    addAccount(Chart::Geral, cliente, QStringLiteral("M"), QStringLiteral("Cliente Um"));
    addAccount(Chart::Geral, QStringLiteral("21110002"), QStringLiteral("M"), QStringLiteral("Cliente Dois"));
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaContrib = '500000000' WHERE PlaCon = '21110002'"));

    // Filled from inside the handler, which holds it by reference, and checked after enter()
    // returns because the dialog is gone from the test's reach by then.
    QString descricaoMostrada;
    scripted->dialogs.push_back([&](QDialog &d) {
        auto &dialogo = static_cast<TFormLancamentosSemContrib &>(d);
        descricaoMostrada = dialogo.LabelDescricao->text();
        QTest::keyClicks(dialogo.EditContrib, QStringLiteral("123456789"));
        // Runs the leave step by hand after the keys are typed, so the number is handled before
        // Escape closes the dialog.
        dialogo.EditContribExit();
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        return int(dialogo.result());
    });
    // Starts from the account field so that the later focus check shows a real move on to EditVal.
    frame->EditGer->setFocus();
    digitar(frame->EditGer, cliente);
    enter(frame->EditGer);

    // Must stop the test on failure, because the next line reads element 0.
    ASSERT_EQ(scripted->shownDialogs.size(), 1u);
    EXPECT_EQ(scripted->shownDialogs[0].className, QStringLiteral("TFormLancamentosSemContrib"));
    EXPECT_EQ(descricaoMostrada, QStringLiteral("Cliente Um"));
    EXPECT_EQ(campo(cliente, "PlaContrib"), QStringLiteral("123456789"));
    EXPECT_EQ(campo(cliente, "PlaPais"), QStringLiteral("PT"));
    EXPECT_EQ(QApplication::focusWidget(), frame->EditVal);

    // An account with its number never asks.
    digitar(frame->EditGer, QStringLiteral("21110002"));
    enter(frame->EditGer);
    // The count runs on from the first account, so it staying at 1 means that 21110002, which has
    // 500000000 stored, opened nothing.
    EXPECT_EQ(scripted->shownDialogs.size(), 1u);
}

TEST_F(EntryTaxNumberTest, ClearingTheNumberClearsTheCountry)
{
    marcarPlanoPortugues();
    const QString cliente = QStringLiteral("22110001");
    addAccount(Chart::Geral, cliente, QStringLiteral("M"));
    // Two blanks make the account ask, while AO differs from the PT this chart would propose.
    // Seeing AO in the dialog therefore shows that the stored country was loaded and not proposed
    // afresh.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaContrib = '  ', PlaPais = 'AO' WHERE PlaCon = :c"),
                 {{QStringLiteral("c"), cliente}});
    scripted->dialogs.push_back([](QDialog &d) {
        auto &dialogo = static_cast<TFormLancamentosSemContrib &>(d);
        EXPECT_EQ(dialogo.EditPais->currentData().toString(), QStringLiteral("AO"));
        dialogo.EditContrib->clear();
        // The exit step is what reacts to the emptied field; the country has to go with the number
        // before btnContinuar closes the dialog.
        dialogo.EditContribExit();
        dialogo.btnContinuar->click();
        return int(dialogo.result());
    });
    digitar(frame->EditGer, cliente);
    enter(frame->EditGer);
    ASSERT_EQ(scripted->shownDialogs.size(), 1u);
    EXPECT_EQ(campo(cliente, "PlaContrib"), QString());
    EXPECT_EQ(campo(cliente, "PlaPais"), QString());
}

TEST_F(EntryTaxNumberTest, OnTheAngolanChartItsNationalCustomersAndSuppliersAsk)
{
    // The seed company's own chart: 31121 and 32121 are movement accounts.
    const QString semContribuinte[] = {QStringLiteral("31121"), QStringLiteral("32121")};
    addAccount(Chart::Geral, QStringLiteral("2111"), QStringLiteral("M"), QStringLiteral("Outra"));
    // Two answers for the four accounts typed below, as only the first two should ask. The number
    // is left empty in both, so this test checks the asking and not the storing.
    for (int i = 0; i < 2; ++i)
        scripted->dialogs.push_back([](QDialog &d) {
            static_cast<TFormLancamentosSemContrib &>(d).btnContinuar->click();
            return int(QDialog::Rejected);
        });
    // 31122 and 2111 come last on purpose: a dialog opened for either would raise the count above
    // 2. 2111 is the customer account of the Portuguese chart and means nothing special here.
    for (const QString &conta :
         {semContribuinte[0], semContribuinte[1], QStringLiteral("31122"), QStringLiteral("2111")}) {
        digitar(frame->EditGer, conta);
        enter(frame->EditGer);
    }
    ASSERT_EQ(scripted->shownDialogs.size(), 2u);
    EXPECT_EQ(scripted->shownDialogs[1].className, QStringLiteral("TFormLancamentosSemContrib"));
}

// A number typed for an account without a country proposes the country of
// the company's chart.
TEST_F(EntryTaxNumberTest, TheCountryProposedIsThatOfTheCompanysChart)
{
    // The seed company's file keeps the Angolan chart; renaming the
    // national tables it keeps beside it tells another chart, with the
    // accounts a case adds.
    const struct {
        const char *plano;
        // Null leaves the file as it stands, which is the Angolan case.
        const char *renomear; // the national table renamed, to tell the chart
        const char *para;
        const char *conta;
        const char *pais;
    } casos[] = {
        {"Angola", nullptr, nullptr, "31121", "AO"},
        {"Moçambique", "PLA_GER_MZ", "PLA_GER_AO", "41199", "MZ"},
        {"Portugal", "PLA_GER_PT", "PLA_GER_MZ", "21110001", "PT"},
    };
    // The order of the rows matters because the renames add up. The Mozambican row moves
    // PLA_GER_MZ away, and that frees the name which the Portuguese row then gives to PLA_GER_PT.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.plano);
        if (c.renomear)
            firma().renameTable(QLatin1String(c.renomear), QLatin1String(c.para));
        const QString conta = QLatin1String(c.conta);
        // An account the chart already has, such as 31121, is kept as it is; one it lacks is
        // added. The update after it then blanks number and country in both cases, so each row
        // starts from an account that must ask.
        firma().exec(
            QStringLiteral("INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', :c, 'Cliente')"),
            {{QStringLiteral("c"), conta}});
        firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaContrib = '', PlaPais = '' WHERE PlaCon = :c"),
                     {{QStringLiteral("c"), conta}});
        // Drops the dialogs recorded for the row before, so that the count of 1 below belongs to
        // this row alone.
        scripted->clear();
        scripted->dialogs.push_back([](QDialog &d) {
            auto &dialogo = static_cast<TFormLancamentosSemContrib &>(d);
            // The same number is typed for every chart, so the stored country can differ only
            // because of the chart.
            QTest::keyClicks(dialogo.EditContrib, QStringLiteral("5417000000"));
            dialogo.EditContribExit();
            dialogo.btnContinuar->click();
            return int(dialogo.result());
        });
        digitar(frame->EditGer, conta);
        enter(frame->EditGer);
        ASSERT_EQ(scripted->shownDialogs.size(), 1u);
        EXPECT_EQ(campo(conta, "PlaContrib"), QStringLiteral("5417000000"));
        EXPECT_EQ(campo(conta, "PlaPais"), QLatin1String(c.pais));
    }
}

TEST_F(EntryTaxNumberTest, CountriesTableKeepsOnlyWhatIsSaved)
{
    // The form is driven by calling its handlers directly, so FormShow and FormClose must be
    // paired by hand as the screen would do it.
    TFormTabPaises &dialogo = *paises;
    dialogo.FormShow();
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());
    EXPECT_FALSE(dialogo.modelo()->editavel());

    // Inserted and closed without saving: discarded.
    dialogo.DBNavigatorPaisesClick(TFormTabPaises::BotaoNavegador::Inserir);
    EXPECT_TRUE(dialogo.btnGravar->isEnabled());
    ASSERT_TRUE(dialogo.modelo()->editavel());
    // The inserted line is the last row of the model, and setData has to aim at it because the
    // other rows are not being edited.
    const int nova = dialogo.modelo()->linhaEmEdicao();
    ASSERT_EQ(nova, dialogo.modelo()->rowCount() - 1);
    EXPECT_TRUE(dialogo.modelo()->setData(dialogo.modelo()->index(nova, 0), QStringLiteral("ZZ")));
    dialogo.FormClose();
    EXPECT_EQ(paisesCom(QStringLiteral("ZZ")), 0);

    // Inserted and saved: stored, and the grid is read-only again.
    dialogo.FormShow();
    dialogo.DBNavigatorPaisesClick(TFormTabPaises::BotaoNavegador::Inserir);
    const int linha = dialogo.modelo()->linhaEmEdicao();
    // Kept for the rest of the test, across the save and the next insert, so it relies on the form
    // keeping one model object throughout.
    QAbstractItemModel *m = dialogo.modelo();
    EXPECT_TRUE(m->setData(m->index(linha, 0), QStringLiteral("ZZ")));
    EXPECT_TRUE(m->setData(m->index(linha, 3), QStringLiteral("Zuzulândia")));
    EXPECT_EQ(m->index(linha, 3).data().toString(), QStringLiteral("Zuzulândia"));
    dialogo.btnGravar->click();
    EXPECT_EQ(paisesCom(QStringLiteral("ZZ")), 1);
    EXPECT_FALSE(dialogo.btnGravar->isEnabled());
    // Checks an ordinary row through its item flags, which are what a view asks before it opens an
    // editor.
    EXPECT_FALSE(m->flags(m->index(0, 0)).testFlag(Qt::ItemIsEditable));

    // A duplicate code is refused through the shared handler and nothing
    // is stored twice.
    dialogo.DBNavigatorPaisesClick(TFormTabPaises::BotaoNavegador::Inserir);
    // Lower case on purpose: "zz" must clash with the stored "ZZ", so the code is compared without
    // regard to case.
    m->setData(m->index(dialogo.modelo()->linhaEmEdicao(), 0), QStringLiteral("zz"));
    dialogo.btnGravar->click();
    EXPECT_FALSE(scripted->messages.empty());
    EXPECT_TRUE(scripted->lastMessage().startsWith(QStringLiteral("Já existe")));
    dialogo.FormClose();
    // Counts without regard to case, since an exact match on 'ZZ' could miss a second row stored
    // as "zz".
    EXPECT_EQ(DM->DatabaseComum.database()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_Paises WHERE PaisSigla = 'ZZ' COLLATE NOCASE"))
                  .toInt(),
              1);
}

TEST_F(EntryTaxNumberTest, TheCountriesButtonRefreshesTheCountryList)
{
    TFormLancamentosSemContrib &dialogo = *semContrib;
    addAccount(Chart::Geral, QStringLiteral("21110009"), QStringLiteral("M"));
    // The account was written behind the cursor's back, so the cursor is read again before
    // locate() can find it and make it the current line for the dialog.
    DM->tbSelPlaGer.refresh();
    ASSERT_TRUE(DM->tbSelPlaGer.locate({QStringLiteral("PlaCon")}, {QStringLiteral("21110009")}));
    dialogo.FormShow();
    const int antes = dialogo.EditPais->count();
    // Stands in for the countries form: it stores one row and returns Rejected, so the list must
    // be reloaded whatever the result of that form is.
    scripted->dialogs.push_back([this](QDialog &) {
        DM->DatabaseComum.database().exec(
            QStringLiteral("INSERT INTO Tab_Paises (PaisSigla, PaisNome) VALUES ('ZY', 'Novo')"));
        return int(QDialog::Rejected);
    });
    dialogo.btnTabPaises->click();
    EXPECT_EQ(dialogo.EditPais->count(), antes + 1);
    // findData gives -1 for a code that is not in the list, so 0 or more means ZY is there.
    EXPECT_GE(dialogo.EditPais->findData(QStringLiteral("ZY")), 0);
    dialogo.FormClose();
}
