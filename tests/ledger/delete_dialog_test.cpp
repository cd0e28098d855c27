#include "entry_fixture.h"

#include "ledger/entry/form_lancamentos_apagar.h"
#include "ledger/entry/form_lancamentos_emendar.h"
#include "ledger/journal/gravar_linha.h"
#include "platform/db/cursor.h"

#include <QCheckBox>

namespace
{

class DeleteDialogTest : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        if (HasFatalFailure())
            return;
        dialogo = std::make_unique<TFormLancamentosApagar>();
        emendar = std::make_unique<TFormLancamentosEmendar>();
    }
    void TearDown() override
    {
        emendar.reset();
        dialogo.reset();
        EntryTest::TearDown();
    }

    // Posts a line of period 3 and leaves the grid on it.
    qint64 lancar(const char *conta, qint64 valorCentimos, bool debito, qint64 nint)
    {
        LinhaLancamento l;
        l.MovCon = QString::fromLatin1(conta);
        l.MovMes = 3;
        l.MovDia = 10;
        l.MovDiario = 1;
        l.MovNint = nint;
        l.MovDes = QStringLiteral("Linha");
        l.MovValor = Money::fromCents(valorCentimos);
        l.Lado = debito ? LadoLinha::Debito : LadoLinha::Credito;
        l.MovDataLan = QDate(2024, 3, 10);
        GravacaoLancamentos gravacao(firma(), DM->DatabaseComum.database());
        const ResultadoGravacao r = gravacao.GravarLinha(l, OpcoesLancamentos{});
        EXPECT_TRUE(r.linhaGravada);
        DM->tbPlaMov.refresh();
        DM->tbPlaMov.gotoBookmark(r.idLinha);
        return r.idLinha;
    }

    std::unique_ptr<TFormLancamentosApagar> dialogo;
    std::unique_ptr<TFormLancamentosEmendar> emendar;
};

TEST_F(DeleteDialogTest, BoxesExcludeEachOtherAndSairTouchesNothing)
{
    lancar("3181", 10000, true, 1);
    scripted->dialogs.push_back([&](QDialog &) {
        EXPECT_EQ(dialogo->LabelItem->text(), QStringLiteral("Nº Interno 1 - Conta 3181"));
        EXPECT_EQ(dialogo->LabelDesc->text(), QStringLiteral("Linha"));
        EXPECT_FALSE(dialogo->btnApagar->isEnabled());
        dialogo->CheckBoxLin->click();
        EXPECT_TRUE(dialogo->btnApagar->isEnabled());
        dialogo->CheckBoxDoc->click();
        EXPECT_FALSE(dialogo->CheckBoxLin->isChecked());
        EXPECT_TRUE(dialogo->btnApagar->isEnabled());
        dialogo->CheckBoxDoc->click();
        EXPECT_FALSE(dialogo->btnApagar->isEnabled());
        dialogo->btnSair->click();
        return int(ui::ModalResult::No);
    });
    frame->BtnApagarDoc->click();
    EXPECT_TRUE(scripted->dialogs.empty());
    EXPECT_TRUE(scripted->heard(ui::Sound::BeepError));
    EXPECT_EQ(linhasNoDiario(), 1);
    EXPECT_TRUE(dialogo->LabelItem->text().isEmpty());
}

TEST_F(DeleteDialogTest, DocumentDeletionIgnoresTheGridFilter)
{
    lancar("3181", 10000, true, 4);
    lancar("6131", 4000, false, 4);
    const qint64 ultima = lancar("6131", 6000, false, 4);
    // The grid shows only one line of the document.
    DM->tbPlaMov.setFilter(QStringLiteral("MovValor = :v"),
                           {{QStringLiteral(":v"), qint64(Money::fromCents(6000).raw())}});
    DM->tbPlaMov.gotoBookmark(ultima);
    scripted->dialogs.push_back([&](QDialog &) {
        dialogo->CheckBoxDoc->click();
        dialogo->btnApagar->click();
        return int(ui::ModalResult::Yes);
    });
    frame->BtnApagarDoc->click();
    EXPECT_EQ(linhasNoDiario(), 0);
    EXPECT_TRUE(scripted->messages.empty());
    DM->tbPlaMov.clearFilter();
}

TEST_F(DeleteDialogTest, AmendDialogLoadsTheLineAndSavesTheChange)
{
    lancar("3181", 10000, true, 2);
    const qint64 id = lancar("6131", 10000, false, 2);
    scripted->dialogs.push_back([&](QDialog &) {
        EXPECT_EQ(emendar->LabelDataLanca->text(), QStringLiteral("/03/2024"));
        EXPECT_EQ(emendar->EditGer->text(), QStringLiteral("6131"));
        EXPECT_EQ(emendar->EditDC->currentText(), QStringLiteral("C"));
        // March has 31 days, but no line is dated on a day of no month.
        emendar->EditDat->setValue(31);
        emendar->EditVal->setText(QStringLiteral("75,00"));
        emendar->btnGravar->click();
        return int(ui::ModalResult::Ok);
    });
    frame->BtnEmendarDoc->click();
    EXPECT_TRUE(scripted->dialogs.empty());
    EXPECT_EQ(
        firma()
            .scalar(QStringLiteral("SELECT MovValor FROM PLA_MOV WHERE rowid = :id"), {{QStringLiteral(":id"), id}})
            .toLongLong(),
        Money::fromCents(7500).raw());
    // The document no longer balances.
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovErro")).toInt(), 2);
}

TEST_F(DeleteDialogTest, AmendDialogRefusesADayBeyondTheMonth)
{
    abrirPeriodo(2, false);
    LinhaLancamento l;
    l.MovCon = QStringLiteral("3181");
    l.MovMes = 2;
    l.MovDia = 10;
    l.MovDiario = 1;
    l.MovNint = 1;
    l.MovDes = QStringLiteral("Linha");
    l.MovValor = Money::fromCents(500);
    l.Lado = LadoLinha::Debito;
    GravacaoLancamentos gravacao(firma(), DM->DatabaseComum.database());
    const qint64 id = gravacao.GravarLinha(l, OpcoesLancamentos{}).idLinha;
    DM->tbPlaMov.refresh();
    DM->tbPlaMov.gotoBookmark(id);
    scripted->dialogs.push_back([&](QDialog &d) {
        emendar->EditDat->setValue(30); // 2024 is a leap year: 29 is the last day
        emendar->btnGravar->click();
        EXPECT_TRUE(scripted->heard(ui::Sound::Error));
        emendar->EditDat->setValue(29);
        emendar->btnGravar->click();
        return d.result();
    });
    frame->BtnEmendarDoc->click();
    EXPECT_EQ(firma()
                  .scalar(QStringLiteral("SELECT MovDia FROM PLA_MOV WHERE rowid = :id"), {{QStringLiteral(":id"), id}})
                  .toInt(),
              29);
}

} // namespace
