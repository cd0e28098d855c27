#include "entry_fixture.h"

#include "ledger/entry/campo_dia.h"
#include "ledger/entry/campo_recusado.h"
#include "ledger/entry/form_lancamentos_apagar.h"
#include "ledger/entry/form_lancamentos_emendar.h"
#include "ledger/journal/gravar_linha.h"
#include "platform/db/cursor.h"

#include <QAction>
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

// Enter alone walks the dialog from field to field to "Gravar" and
// presses it there: the line is saved and the dialog closes.
TEST_F(DeleteDialogTest, AmendDialogIsSavedByEnterAlone)
{
    lancar("3181", 10000, true, 2);
    const qint64 id = lancar("6131", 10000, false, 2);
    QStringList percurso;
    scripted->dialogs.push_back([&](QDialog &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        for (int teclas = 0; teclas < 10 && d.isVisible(); ++teclas) {
            QWidget *foco = QApplication::focusWidget();
            percurso << foco->objectName();
            if (foco == emendar->EditVal)
                QTest::keyClicks(foco, QStringLiteral("75"));
            QTest::keyClick(foco, Qt::Key_Return);
        }
        return d.result();
    });
    frame->BtnEmendarDoc->click();
    EXPECT_TRUE(scripted->dialogs.empty());
    EXPECT_EQ(percurso, QStringList({"EditGer", "EditVal", "EditDes", "EditAna", "EditCus", "EditDC", "btnGravar"}));
    EXPECT_EQ(
        firma()
            .scalar(QStringLiteral("SELECT MovValor FROM PLA_MOV WHERE rowid = :id"), {{QStringLiteral(":id"), id}})
            .toLongLong(),
        Money::fromCents(7500).raw());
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

TEST_F(DeleteDialogTest, AmendDialogRefusesAThirdDecimalAtEnterAndAtGravar)
{
    const qint64 id = lancar("6131", 10000, false, 2);
    const auto valor = [&] {
        return firma()
            .scalar(QStringLiteral("SELECT MovValor FROM PLA_MOV WHERE rowid = :id"), {{QStringLiteral(":id"), id}})
            .toLongLong();
    };
    const auto refusado = [&](const QString &texto) {
        EXPECT_TRUE(scripted->heard(ui::Sound::Error));
        EXPECT_EQ(QApplication::focusWidget(), emendar->EditVal);
        EXPECT_EQ(emendar->EditVal->text(), texto);
        EXPECT_EQ(emendar->EditVal->selectedText(), texto);
        EXPECT_TRUE(entrada::CampoRecusado(emendar->EditVal));
    };
    for (const char *caso : {"75,005", "75,001", "0,0050", "1.234,567", "75,000"}) {
        SCOPED_TRACE(caso);
        const QString texto = QString::fromUtf8(caso);
        scripted->dialogs.push_back([&](QDialog &d) {
            d.show();
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            // At Enter on the field...
            emendar->EditVal->setFocus();
            emendar->EditVal->clear();
            QTest::keyClicks(emendar->EditVal, texto);
            scripted->clear();
            QTest::keyClick(emendar->EditVal, Qt::Key_Return);
            refusado(texto);
            // ...and at "Gravar": the dialog stays open, the line as it was.
            emendar->EditGer->setFocus();
            scripted->clear();
            emendar->btnGravar->click();
            refusado(texto);
            EXPECT_TRUE(d.isVisible());
            return int(QDialog::Rejected);
        });
        frame->BtnEmendarDoc->click();
        EXPECT_TRUE(scripted->dialogs.empty());
        EXPECT_EQ(valor(), Money::fromCents(10000).raw());
    }

    // A line an earlier build stored with fractions of a cent shows them
    // and cannot be saved until they are corrected.
    firma().exec(QStringLiteral("UPDATE PLA_MOV SET MovValor = 100050 WHERE rowid = :id"),
                 {{QStringLiteral(":id"), id}});
    DM->tbPlaMov.refresh();
    DM->tbPlaMov.gotoBookmark(id);
    scripted->dialogs.push_back([&](QDialog &d) {
        EXPECT_EQ(emendar->EditVal->text(), QStringLiteral("10,005"));
        scripted->clear();
        emendar->btnGravar->click();
        EXPECT_TRUE(scripted->heard(ui::Sound::Error));
        EXPECT_TRUE(entrada::CampoRecusado(emendar->EditVal));
        emendar->EditVal->setText(QStringLiteral("10,01"));
        emendar->btnGravar->click();
        return d.result();
    });
    frame->BtnEmendarDoc->click();
    EXPECT_EQ(valor(), Money::fromCents(1001).raw());
}

// Enter on a field that does not name what it must opens the picker on
// that field's list, as on the entry screen, and the choice fills the
// field; a movement code becomes its description. The focus stays, so
// that a second Enter checks what is there now.
TEST_F(DeleteDialogTest, AmendDialogsEnterResolvesWhatAFieldDoesNotName)
{
    lancar("6131", 10000, false, 2);
    addAccount(Chart::Analitico, QStringLiteral("911"), QStringLiteral("M"));
    addAccount(Chart::Custos, QStringLiteral("81"), QStringLiteral("M"));
    struct Caso {
        QLineEdit *TFormLancamentosEmendar::*campo;
        const char *digitado;
        int aba; // the picker's tab; 0: no picker
        const char *resultado;
    };
    const Caso casos[] = {
        {&TFormLancamentosEmendar::EditGer, "999", 1, "3181"}, // no such account
        {&TFormLancamentosEmendar::EditGer, "311", 1, "3181"}, // not a movement account
        {&TFormLancamentosEmendar::EditDes, "01", 0, "Venda de mercadorias "},
        {&TFormLancamentosEmendar::EditDes, "77", 4, "Outra venda"}, // no such movement code
        {&TFormLancamentosEmendar::EditAna, "9", 2, "911"},
        {&TFormLancamentosEmendar::EditCus, "9", 3, "81"},
    };
    for (const Caso &c : casos) {
        QLineEdit *campo = emendar.get()->*c.campo;
        SCOPED_TRACE(campo->objectName().toStdString() + " " + c.digitado);
        std::vector<int> abas;
        scripted->dialogs.push_back([&](QDialog &d) {
            d.show();
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            if (c.aba)
                scripted->dialogs.push_back([&](QDialog &p) {
                    auto &seleccao = static_cast<TFormLancamentosSelConta &>(p);
                    abas.push_back(seleccao.SpTBXTabControlLancaSelConta->currentIndex());
                    seleccao.Procura = QString::fromUtf8(c.resultado);
                    return int(QDialog::Accepted);
                });
            campo->setFocus();
            campo->clear();
            QTest::keyClicks(campo, QString::fromUtf8(c.digitado));
            QTest::keyClick(campo, Qt::Key_Return);
            EXPECT_EQ(campo->text(), QString::fromUtf8(c.resultado));
            EXPECT_EQ(QApplication::focusWidget(), campo);
            return int(QDialog::Rejected);
        });
        frame->BtnEmendarDoc->click();
        // A picker that did not open is not left for the next case.
        EXPECT_TRUE(scripted->dialogs.empty());
        scripted->dialogs.clear();
        EXPECT_EQ(abas, c.aba ? std::vector<int>{c.aba} : std::vector<int>{});
    }
}

TEST_F(DeleteDialogTest, AmendDialogResolvesItsFieldsAsTheEntryScreenDoes)
{
    const qint64 id = lancar("6131", 10000, false, 2);
    addAccount(Chart::Analitico, QStringLiteral("911"), QStringLiteral("M"));
    std::vector<int> abas; // the tabs the picker was opened on
    const auto escolher = [&](const QString &escolha) {
        scripted->dialogs.push_back([&abas, escolha](QDialog &d) {
            auto &p = static_cast<TFormLancamentosSelConta &>(d);
            abas.push_back(p.SpTBXTabControlLancaSelConta->currentIndex());
            if (!escolha.isEmpty())
                p.Procura = escolha;
            return int(QDialog::Accepted);
        });
    };
    const auto focado = [] { return QApplication::focusWidget(); };
    scripted->dialogs.push_back([&](QDialog &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        QStringList legendas;
        for (const QLabel *l : d.findChildren<QLabel *>())
            legendas << l->text();
        for (const char *c : {"Data", "Nº Interno", "Diário", "Conta Geral", "Valor", "Descrição", "Conta Analítica",
                              "Centro de Custo", "D/C"})
            EXPECT_TRUE(legendas.contains(QString::fromUtf8(c))) << c;
        for (QLineEdit *campo : {emendar->EditGer, emendar->EditDes, emendar->EditAna, emendar->EditCus})
            EXPECT_EQ(campo->actions().size(), 1) << campo->objectName().toStdString();

        // An unknown account opens the picker; the focus stays.
        EXPECT_EQ(focado(), emendar->EditGer);
        escolher(QStringLiteral("3181"));
        QTest::keyClicks(emendar->EditGer, QStringLiteral("999"));
        QTest::keyClick(emendar->EditGer, Qt::Key_Return);
        EXPECT_EQ(emendar->EditGer->text(), QStringLiteral("3181"));
        EXPECT_EQ(focado(), emendar->EditGer);
        QTest::keyClick(emendar->EditGer, Qt::Key_Return);
        EXPECT_EQ(focado(), emendar->EditVal);
        EXPECT_EQ(emendar->EditVal->selectedText(), QStringLiteral("100,00"));

        // A value that is no amount is refused; an amount is formatted.
        QTest::keyClicks(emendar->EditVal, QStringLiteral("7x5"));
        QTest::keyClick(emendar->EditVal, Qt::Key_Return);
        EXPECT_EQ(focado(), emendar->EditVal);
        EXPECT_TRUE(entrada::CampoRecusado(emendar->EditVal));
        EXPECT_TRUE(scripted->heard(ui::Sound::Error));
        QTest::keyClicks(emendar->EditVal, QStringLiteral("75"));
        QTest::keyClick(emendar->EditVal, Qt::Key_Return);
        EXPECT_EQ(emendar->EditVal->text(), QStringLiteral("75,00"));
        EXPECT_EQ(focado(), emendar->EditDes);

        // Two digits name a movement code.
        QTest::keyClicks(emendar->EditDes, QStringLiteral("01"));
        QTest::keyClick(emendar->EditDes, Qt::Key_Return);
        EXPECT_EQ(emendar->EditDes->text(), QStringLiteral("Venda de mercadorias "));
        EXPECT_EQ(focado(), emendar->EditDes);
        QTest::keyClick(emendar->EditDes, Qt::Key_Return);
        EXPECT_EQ(focado(), emendar->EditAna);

        escolher(QStringLiteral("911"));
        QTest::keyClicks(emendar->EditAna, QStringLiteral("9"));
        QTest::keyClick(emendar->EditAna, Qt::Key_Return);
        EXPECT_EQ(emendar->EditAna->text(), QStringLiteral("911"));
        QTest::keyClick(emendar->EditAna, Qt::Key_Return);
        EXPECT_EQ(focado(), emendar->EditCus);
        escolher(QString());
        QTest::keyClick(emendar->EditCus, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(emendar->EditCus->text().isEmpty());

        // A day beyond the month is refused at Enter.
        emendar->EditDat->setValue(32);
        emendar->EditDat->setFocus();
        QTest::keyClick(emendar->EditDat, Qt::Key_Return);
        EXPECT_EQ(focado(), emendar->EditDat);
        EXPECT_TRUE(entrada::CampoRecusado(emendar->EditDat));
        emendar->EditDat->setValue(12);

        // No analytic ledger account "91": the line goes without one.
        emendar->EditAna->clear();
        emendar->btnGravar->click();
        return d.result();
    });
    frame->BtnEmendarDoc->click();
    EXPECT_TRUE(scripted->dialogs.empty());
    EXPECT_EQ(abas, (std::vector<int>{1, 2, 3}));
    db::Statement q(firma(), QStringLiteral("SELECT MovCon, MovValor, MovDes, MovDia FROM PLA_MOV WHERE rowid = :id"));
    q.bind(":id", id);
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.asString(0), QStringLiteral("3181"));
    EXPECT_EQ(q.asMoney(1), Money::fromCents(7500));
    EXPECT_EQ(q.asString(2), QStringLiteral("Venda de mercadorias "));
    EXPECT_EQ(q.asInteger(3), 12);
}

} // namespace
