// What the entry fields take and how the focus arrives in them: a value
// that is no amount in cents and a day the period does not have are refused
// (sound, focus, selection, mark) and never posted; arriving by Enter,
// Shift+Enter or Tab selects the field's text.
#include "entry_fixture.h"

#include "ledger/entry/campo_recusado.h"

namespace
{

class EntryFieldsTest : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        if (HasFatalFailure())
            return;
        frame->EditInt->setValue(1);
        frame->EditDes->setText(QStringLiteral("Linha"));
    }

    // The account typed and resolved: the focus is on the value.
    void conta(const QString &codigo)
    {
        digitar(frame->EditGer, codigo);
        enter(frame->EditGer);
        ASSERT_EQ(QApplication::focusWidget(), frame->EditVal);
    }

    // The field has the focus, its whole text selected and the mark.
    void esperarRecusado(QWidget *campo, const QString &texto)
    {
        EXPECT_EQ(scripted->sounds, std::vector<ui::Sound>{ui::Sound::Error});
        EXPECT_EQ(QApplication::focusWidget(), campo);
        EXPECT_TRUE(entrada::CampoRecusado(campo));
        if (auto *linha = qobject_cast<QLineEdit *>(campo)) {
            EXPECT_EQ(linha->text(), texto);
            EXPECT_EQ(linha->selectedText(), texto);
        }
        EXPECT_EQ(linhasNoDiario(), 0);
    }

    // The text editor of a field (a spin box's own).
    static QLineEdit *editor(QWidget *campo)
    {
        if (auto *linha = qobject_cast<QLineEdit *>(campo))
            return linha;
        return campo->findChild<QLineEdit *>();
    }
    static QString selecionado(QWidget *campo) { return editor(campo)->selectedText(); }
};

TEST_F(EntryFieldsTest, AValueThatIsNoAmountIsRefusedAndNeverPosted)
{
    // The books are kept in cents: a third decimal is no amount either,
    // never rounded.
    const char *const casos[] = {"12x5,50", "abc",     "1e3",   "--1",   "12,34567",  "١٢٣",
                                 "",        "10,0050", "0,001", "1,230", "1.234,567", "12,345"};
    for (const char *caso : casos) {
        const QString texto = QString::fromUtf8(caso);
        SCOPED_TRACE(caso);
        // At Enter on the field...
        conta(QStringLiteral("4511"));
        // Typed as a paste would (the test keyboard has no such digits).
        frame->EditVal->insert(texto);
        scripted->clear();
        enter(frame->EditVal);
        esperarRecusado(frame->EditVal, texto);
        // ...and at a keypad key that finishes the line from another field.
        frame->EditDes->setFocus();
        scripted->clear();
        teclado(frame->EditDes, Qt::Key_Plus);
        esperarRecusado(frame->EditVal, texto);
        EXPECT_EQ(frame->EditDes->text(), QStringLiteral("Linha"));
    }

    // Typing clears the mark; an amount is shown formatted, every decimal
    // kept, and posted as typed.
    const std::pair<const char *, const char *> validos[] = {{"1234,5", "1.234,50"}, {"1.234,56", "1.234,56"},
                                                             {"-7", "-7,00"},        {"1.234", "1.234,00"},
                                                             {"0,01", "0,01"},       {"0", "0,00"}};
    for (const auto &[digitado, mostrado] : validos) {
        SCOPED_TRACE(digitado);
        conta(QStringLiteral("4511"));
        digitar(frame->EditVal, QString::fromUtf8(digitado));
        EXPECT_FALSE(entrada::CampoRecusado(frame->EditVal));
        enter(frame->EditVal);
        EXPECT_EQ(frame->EditVal->text(), QString::fromUtf8(mostrado));
        EXPECT_EQ(QApplication::focusWidget(), frame->EditDes);
    }
    scripted->clear();
    frame->EditVal->setText(QStringLiteral("12,34"));
    teclado(frame->EditDes, Qt::Key_Plus);
    EXPECT_FALSE(scripted->heard(ui::Sound::Error));
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT MovValor FROM PLA_MOV")).toLongLong(), 123400);
}

TEST_F(EntryFieldsTest, ADayThePeriodDoesNotHaveIsRefusedNeverCut)
{
    abrirPeriodo(2, false, 2023);
    frame->EditInt->setValue(1);
    frame->EditDes->setText(QStringLiteral("Linha"));
    frame->EditGer->setText(QStringLiteral("4511"));
    frame->EditVal->setText(QStringLiteral("10"));
    frame->EditDC->setCurrentIndex(0);

    enter(frame->EditDia, Qt::ShiftModifier); // back to the number
    enter(frame->EditInt, Qt::ShiftModifier); // back to the day, its text selected
    ASSERT_EQ(QApplication::focusWidget(), frame->EditDat);
    QTest::keyClicks(frame->EditDat, QStringLiteral("31"));
    EXPECT_EQ(frame->EditDat->text(), QStringLiteral("31"));
    scripted->clear();
    enter(frame->EditDat);
    EXPECT_EQ(scripted->sounds, std::vector<ui::Sound>{ui::Sound::Error});
    EXPECT_EQ(QApplication::focusWidget(), frame->EditDat);
    EXPECT_EQ(selecionado(frame->EditDat), QStringLiteral("31"));
    EXPECT_TRUE(entrada::CampoRecusado(frame->EditDat));

    // Finishing the line from another field refuses it all the same.
    frame->EditDC->setFocus();
    scripted->clear();
    enter(frame->EditDC);
    EXPECT_EQ(scripted->sounds, std::vector<ui::Sound>{ui::Sound::Error});
    EXPECT_EQ(QApplication::focusWidget(), frame->EditDat);
    EXPECT_EQ(linhasNoDiario(), 0);

    // The arrows stay within the month; a day of it goes through.
    QTest::keyClick(frame->EditDat, Qt::Key_Up);
    EXPECT_EQ(frame->EditDat->Dia(), 28);
    EXPECT_FALSE(entrada::CampoRecusado(frame->EditDat));
    QTest::keyClicks(frame->EditDat, QStringLiteral("27"));
    enter(frame->EditDat);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditInt);
    frame->EditDC->setCurrentIndex(0);
    frame->EditDC->setFocus();
    enter(frame->EditDC);
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT MovDia FROM PLA_MOV")).toInt(), 27);
}

TEST_F(EntryFieldsTest, ArrivingByEnterShiftEnterOrTabSelectsTheTextAndAClickKeepsItsPlace)
{
    // "0,00" and 5000 make 5000.
    conta(QStringLiteral("4511"));
    EXPECT_EQ(selecionado(frame->EditVal), QStringLiteral("0,00"));
    QTest::keyClicks(frame->EditVal, QStringLiteral("5000"));
    EXPECT_EQ(frame->EditVal->text(), QStringLiteral("5000"));

    struct Caso {
        QWidget *de;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        QWidget *para;
    };
    const Caso casos[] = {
        {frame->EditVal, Qt::Key_Return, Qt::NoModifier, frame->EditDes},
        {frame->EditDes, Qt::Key_Return, Qt::ShiftModifier, frame->EditVal},
        {frame->EditInt, Qt::Key_Return, Qt::ShiftModifier, frame->EditDat},
        {frame->EditDat, Qt::Key_Return, Qt::NoModifier, frame->EditInt},
        {frame->EditVal, Qt::Key_Tab, Qt::NoModifier, frame->EditDes},
        {frame->EditDes, Qt::Key_Backtab, Qt::ShiftModifier, frame->EditVal},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.para->objectName().toStdString());
        entrada::IrParaCampo(c.de);
        editor(c.de)->deselect();
        editor(c.para)->deselect();
        QTest::keyClick(c.de, c.tecla, c.modificadores);
        ASSERT_EQ(QApplication::focusWidget(), c.para);
        EXPECT_FALSE(editor(c.para)->text().isEmpty());
        EXPECT_EQ(selecionado(c.para), editor(c.para)->text());
    }

    // After a balancing line the account left in the field is replaced
    // by the next one typed: "6111" and 4511 make 4511.
    digitar(frame->EditGer, QStringLiteral("6111"));
    frame->EditVal->setText(QStringLiteral("10"));
    teclado(frame->EditGer, Qt::Key_Plus);
    frame->EditVal->setText(QStringLiteral("10"));
    teclado(frame->EditGer, Qt::Key_Minus);
    ASSERT_EQ(linhasNoDiario(), 2);
    ASSERT_EQ(frame->EditInt->value(), 2);
    ASSERT_EQ(QApplication::focusWidget(), frame->EditGer);
    QTest::keyClicks(frame->EditGer, QStringLiteral("4511"));
    EXPECT_EQ(frame->EditGer->text(), QStringLiteral("4511"));

    // A click puts the caret where it was clicked, selecting nothing.
    frame->EditDes->setText(QStringLiteral("Compra de material"));
    frame->EditGer->setFocus();
    QTest::mouseClick(frame->EditDes, Qt::LeftButton, Qt::NoModifier, QPoint(4, frame->EditDes->height() / 2));
    EXPECT_EQ(QApplication::focusWidget(), frame->EditDes);
    EXPECT_TRUE(frame->EditDes->selectedText().isEmpty());
    EXPECT_EQ(frame->EditDes->cursorPosition(), 0);
}

TEST_F(EntryFieldsTest, ARefusedLineMarksTheFieldUntilItChanges)
{
    frame->EditGer->setText(QStringLiteral("4511"));
    frame->EditVal->setText(QStringLiteral("10"));
    frame->EditDC->setCurrentIndex(-1);
    frame->EditDC->setFocus();
    const QColor fundo = frame->EditDC->palette().color(QPalette::Button);
    enter(frame->EditDC);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditDC);
    EXPECT_TRUE(entrada::CampoRecusado(frame->EditDC));
    EXPECT_EQ(frame->EditDC->palette().color(QPalette::Button), QColor(0xff, 0xe0, 0xe0));

    frame->EditDC->setCurrentIndex(1);
    EXPECT_FALSE(entrada::CampoRecusado(frame->EditDC));
    EXPECT_EQ(frame->EditDC->palette().color(QPalette::Button), fundo);
    // Leaving the account field with an account that takes no amounts.
    frame->EditGer->setFocus();
    digitar(frame->EditGer, QStringLiteral("21"));
    frame->EditDes->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), frame->EditGer);
    EXPECT_TRUE(entrada::CampoRecusado(frame->EditGer));
    QTest::keyClicks(frame->EditGer, QStringLiteral("4511"));
    EXPECT_FALSE(entrada::CampoRecusado(frame->EditGer));
}

} // namespace
