#include "entry_fixture.h"

#include "core/main_window/radio_group.h"
#include "ledger/entry/form_lancamentos_filtrar.h"
#include "platform/db/cursor.h"

#include <QRadioButton>

namespace
{

class FilterScreenTest : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        if (HasFatalFailure())
            return;
        dialogo = std::make_unique<TFormLancamentosFiltrar>();
        struct Linha {
            int mes, diario;
            qint64 nint;
            const char *descricao;
            qint64 centimos;
            bool erro;
        };
        const Linha dados[] = {{3, 1, 1, "Compra de AÇÚCAR", 10000, false},
                               {3, 2, 2, "Venda", 25000, true},
                               {4, 1, 5, "açúcar amarelo", 30000, false},
                               {4, 2, 7, "Renda", 10000, false}};
        for (const Linha &l : dados)
            firma().exec(
                QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, "
                               "MovValor, MovTipo, MovErro) VALUES ('3181', :m, 1, :d, :n, :des, 1, :v, '1', :e)"),
                {{QStringLiteral(":m"), l.mes},
                 {QStringLiteral(":d"), l.diario},
                 {QStringLiteral(":n"), l.nint},
                 {QStringLiteral(":des"), QString::fromUtf8(l.descricao)},
                 {QStringLiteral(":v"), qint64(Money::fromCents(l.centimos).raw())},
                 {QStringLiteral(":e"), l.erro}});
        DM->tbPlaMov.refresh();
    }
    void TearDown() override
    {
        dialogo.reset();
        EntryTest::TearDown();
    }

    QList<qint64> numeros()
    {
        QList<qint64> out;
        db::Cursor &c = DM->tbPlaMov;
        for (c.first(); !c.eof(); c.next())
            out << c.asInteger(QStringLiteral("MovNint"));
        return out;
    }

    std::unique_ptr<TFormLancamentosFiltrar> dialogo;
};

TEST_F(FilterScreenTest, ViewsAndNumberSearchReplaceEachOther)
{
    ASSERT_EQ(numeros(), (QList<qint64>{1, 2, 5, 7}));
    frame->SpTBXRadioGroupOpcoes->Item(1)->click();
    EXPECT_EQ(numeros(), (QList<qint64>{1, 2}));
    frame->SpTBXRadioGroupOpcoes->Item(3)->click();
    EXPECT_EQ(numeros(), (QList<qint64>{2}));

    // The journal view follows the journal chosen on the entry screen.
    frame->EditDia->setCurrentIndex(frame->EditDia->findData(1));
    frame->SpTBXRadioGroupOpcoes->Item(2)->click();
    EXPECT_EQ(numeros(), (QList<qint64>{1, 5}));
    frame->EditDia->setCurrentIndex(frame->EditDia->findData(2));
    EXPECT_EQ(numeros(), (QList<qint64>{2, 7}));

    // The number filter replaces the view; with an empty edit it shows all.
    frame->EditTextToLocate->setText(QStringLiteral("5"));
    frame->SpTBXRadioGroupProcurar->Item(1)->click();
    EXPECT_EQ(frame->SpTBXRadioGroupOpcoes->ItemIndex(), 0);
    EXPECT_EQ(numeros(), (QList<qint64>{5}));
    frame->EditTextToLocate->clear();
    frame->SpTBXRadioGroupProcurar->Item(1)->click();
    EXPECT_EQ(numeros(), (QList<qint64>{1, 2, 5, 7}));

    // A missing number goes to the nearest one above it, with the error sound.
    frame->EditTextToLocate->setText(QStringLiteral("6"));
    frame->SpTBXRadioGroupProcurar->Item(0)->click();
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 7);
    EXPECT_TRUE(scripted->heard(ui::Sound::Error));
    // Only digits are typed into the number.
    frame->EditTextToLocate->clear();
    QTest::keyClicks(frame->EditTextToLocate, QStringLiteral("1a-2"));
    EXPECT_EQ(frame->EditTextToLocate->text(), QStringLiteral("12"));
}

TEST_F(FilterScreenTest, DialogFiltersAndTheButtonClearsThemOnTheSameLine)
{
    // A view in force goes when the dialog opens, even when it sets nothing.
    frame->SpTBXRadioGroupOpcoes->Item(1)->click();
    ASSERT_EQ(numeros(), (QList<qint64>{1, 2}));
    frame->btnFiltrar->click(); // no answer queued: the dialog is left with "&Sair"
    EXPECT_EQ(frame->SpTBXRadioGroupOpcoes->ItemIndex(), 0);
    EXPECT_FALSE(frame->btnFiltrar->isChecked());
    EXPECT_EQ(numeros(), (QList<qint64>{1, 2, 5, 7}));

    // Description, without regard to case or accents' case.
    scripted->dialogs.push_back([&](QDialog &) {
        dialogo->EditFiltraDes->setText(QStringLiteral("açúcar"));
        dialogo->BtnFiltrarDes->click();
        return int(QDialog::Accepted);
    });
    frame->btnFiltrar->click();
    EXPECT_TRUE(frame->btnFiltrar->isChecked());
    EXPECT_EQ(numeros(), (QList<qint64>{1, 5}));

    // The next press clears the filter and keeps the line.
    DM->tbPlaMov.last();
    frame->btnFiltrar->click();
    EXPECT_FALSE(frame->btnFiltrar->isChecked());
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 5);
    EXPECT_EQ(numeros(), (QList<qint64>{1, 2, 5, 7}));

    // Amounts: a 0 bound sets no filter; entering "Até ao valor" at 0
    // copies "Desde o valor".
    scripted->dialogs.push_back([&](QDialog &d) {
        dialogo->EditFiltraValDe->setText(QStringLiteral("100,00"));
        dialogo->EditFiltraValAteEnter();
        EXPECT_EQ(dialogo->EditFiltraValAte->text(), QStringLiteral("100,00"));
        dialogo->EditFiltraValAte->setText(QStringLiteral("0"));
        dialogo->BtnFiltrarVal->click();
        EXPECT_FALSE(frame->btnFiltrar->isChecked());
        dialogo->EditFiltraValAte->setText(QStringLiteral("250,00"));
        dialogo->BtnFiltrarVal->click();
        return d.result();
    });
    frame->btnFiltrar->click();
    EXPECT_TRUE(frame->btnFiltrar->isChecked());
    EXPECT_EQ(numeros(), (QList<qint64>{1, 2, 7}));
}

TEST_F(FilterScreenTest, TheMonthViewFollowsThePeriodAndAnOpenedYearKeepsNoViewOrFilter)
{
    frame->SpTBXRadioGroupOpcoes->Item(1)->click();
    ASSERT_EQ(numeros(), (QList<qint64>{1, 2}));
    abrirPeriodo(4, false, 2024, false);
    EXPECT_EQ(frame->SpTBXRadioGroupOpcoes->ItemIndex(), 1);
    EXPECT_EQ(numeros(), (QList<qint64>{5, 7}));
    // Other views stay with another period.
    frame->EditTextToLocate->setText(QStringLiteral("2"));
    frame->SpTBXRadioGroupProcurar->Item(1)->click();
    abrirPeriodo(3, false, 2024, false);
    EXPECT_EQ(numeros(), (QList<qint64>{2}));

    // Another year: the view, the number search, the dialog's filter and
    // the error buttons of the year before all go.
    frame->IrParaErro(0);
    ASSERT_TRUE(frame->SpeedButtonErroSeguinte->isEnabled());
    for (int vista : {1, 3, -1}) {
        SCOPED_TRACE(vista);
        if (vista > 0) {
            frame->SpTBXRadioGroupOpcoes->Item(vista)->click();
        } else {
            scripted->dialogs.push_back([&](QDialog &) {
                dialogo->EditFiltraDes->setText(QStringLiteral("renda"));
                dialogo->BtnFiltrarDes->click();
                return int(QDialog::Accepted);
            });
            frame->btnFiltrar->click();
            ASSERT_EQ(numeros(), (QList<qint64>{7}));
        }
        abrirPeriodo(4, false);
        EXPECT_EQ(frame->SpTBXRadioGroupOpcoes->ItemIndex(), 0);
        EXPECT_EQ(frame->SpTBXRadioGroupProcurar->ItemIndex(), 0);
        EXPECT_TRUE(frame->EditTextToLocate->text().isEmpty());
        EXPECT_FALSE(frame->btnFiltrar->isChecked());
        EXPECT_FALSE(frame->FiltroActivo());
        EXPECT_FALSE(frame->SpeedButtonErroAnterior->isEnabled());
        EXPECT_FALSE(frame->SpeedButtonErroSeguinte->isEnabled());
        EXPECT_EQ(numeros(), (QList<qint64>{1, 2, 5, 7}));
    }
}

} // namespace

// "Seguinte" and "Anterior" go to the next document in error that the view
// shows, past those it hides.
TEST_F(FilterScreenTest, ErrorButtonsPassOverDocumentsTheViewHides)
{
    firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovErro = 1"));
    DM->tbPlaMov.refresh();
    frame->EditDia->setCurrentIndex(frame->EditDia->findData(1));
    frame->SpTBXRadioGroupOpcoes->Item(2)->click();
    ASSERT_EQ(numeros(), (QList<qint64>{1, 5}));
    frame->SpeedButtonErroSeguinte->setEnabled(true);
    frame->SpeedButtonErroAnterior->setEnabled(true);

    DM->tbPlaMov.first();
    scripted->clear();
    frame->SpeedButtonErroSeguinte->click();
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 5);
    EXPECT_FALSE(scripted->heard(ui::Sound::Ok));
    frame->SpeedButtonErroAnterior->click();
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 1);

    // None further that the view shows: the line stays, with the OK sound.
    DM->tbPlaMov.last();
    frame->SpeedButtonErroSeguinte->click();
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 5);
    EXPECT_TRUE(scripted->heard(ui::Sound::Ok));
}
