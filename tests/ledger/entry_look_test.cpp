// What the entry screen shows as the user works: the document's amount
// left to post across a change of theme, and the kept pictures of its
// fields and labels against Qt's own painting in every theme and state.
#include "entry_fixture.h"

#include "core/app_module/tapp.h"
#include "core/id/tid.h"
#include "core/main_window/frame_principal.h"
#include "ledger/entry/campo_recusado.h"
#include "platform/ui/kept_backdrop.h"
#include "support/images_alike.h"

#include <QScreen>
#include <QWindow>

#include <functional>

namespace
{

const QColor kVermelho(224, 0, 0);
const QColor kCinzento(192, 192, 192);

class EntryLookTest : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        if (HasFatalFailure())
            return;
        id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
        app = std::make_unique<TAPP>();
    }
    void TearDown() override
    {
        app.reset();
        id.reset();
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
        EntryTest::TearDown();
    }

    // As the theme menu applies one: the application's look, then the
    // frame's own part.
    void aplicarTema(int numero)
    {
        app->CarregarTema(numero);
        frame->PedidoDaJanela(PedidoFrame::Tema, 0);
        QApplication::processEvents();
    }

    // A line typed and ended with a keypad key.
    void linha(const QString &conta, const QString &valor, Qt::Key tecla)
    {
        digitar(frame->EditGer, conta);
        enter(frame->EditGer);
        digitar(frame->EditVal, valor);
        enter(frame->EditVal);
        digitar(frame->EditDes, QStringLiteral("Compra"));
        teclado(frame->EditDes, tecla);
        QApplication::processEvents();
    }

    std::unique_ptr<TID> id;
    std::unique_ptr<TAPP> app;
};

// What the window shows of a widget: its backing store as painted, part
// by part, not painted anew.
QImage mostrado(const QWidget *w)
{
    const QWidget *janela = w->window();
    const QImage tudo = janela->windowHandle()->screen()->grabWindow(janela->winId()).toImage();
    return tudo.copy(QRect(w->mapTo(janela, QPoint(0, 0)), w->size()));
}

// The same rectangle as Qt paints it anew, with the widget's kept backdrop
// set aside for the painting.
QImage pintadoPeloQt(QWidget *w)
{
    std::vector<QObject *> fundos;
    for (QObject *o : w->children())
        if (dynamic_cast<ui::KeptBackdrop *>(o)) {
            fundos.push_back(o);
            w->removeEventFilter(o);
        }
    const bool opaco = w->testAttribute(Qt::WA_OpaquePaintEvent);
    w->setAttribute(Qt::WA_OpaquePaintEvent, false);
    QWidget *janela = w->window();
    const QImage pintado = janela->grab(QRect(w->mapTo(janela, QPoint(0, 0)), w->size())).toImage();
    w->setAttribute(Qt::WA_OpaquePaintEvent, opaco);
    for (QObject *o : fundos)
        w->installEventFilter(o);
    return pintado;
}

// The face of "Por Lançar": red and bold on grey while the document is
// unbalanced, grey otherwise.
void esperarPorLancar(const QLabel *l, bool porLancar)
{
    SCOPED_TRACE(l->objectName().toStdString());
    EXPECT_EQ(l->palette().color(QPalette::WindowText), porLancar ? kVermelho : kCinzento);
    EXPECT_EQ(l->autoFillBackground(), porLancar);
    if (porLancar)
        EXPECT_EQ(l->palette().color(QPalette::Window), kCinzento);
    EXPECT_EQ(l->font().bold(), porLancar);
}

} // namespace

// A theme chosen with a document open keeps its amount left to post as it
// was shown, unbalanced or balanced; and so does the next theme.
TEST_F(EntryLookTest, TheAmountLeftToPostKeepsItsFaceAcrossThemes)
{
    aplicarTema(13);
    frame->EditInt->setValue(1);
    linha(QStringLiteral("4511"), QStringLiteral("5"), Qt::Key_Plus);
    ASSERT_EQ(frame->LabelDif->text(), QStringLiteral("-5,00"));
    for (const QLabel *l : {frame->LabelDif, frame->LabelDifTxt})
        esperarPorLancar(l, true);

    for (const int tema : {4, 99, 13}) {
        SCOPED_TRACE(tema);
        aplicarTema(tema);
        EXPECT_EQ(frame->LabelDif->text(), QStringLiteral("-5,00"));
        for (const QLabel *l : {frame->LabelDif, frame->LabelDifTxt})
            esperarPorLancar(l, true);
    }

    linha(QStringLiteral("211"), QStringLiteral("5"), Qt::Key_Minus);
    ASSERT_EQ(frame->LabelDif->text(), QStringLiteral("0,00"));
    for (const int tema : {4, 13}) {
        SCOPED_TRACE(tema);
        aplicarTema(tema);
        for (const QLabel *l : {frame->LabelDif, frame->LabelDifTxt})
            esperarPorLancar(l, false);
    }
}

// A refused field, of each kind, is Qt's own field in the colours of an
// error: its frame, its arrows and its size, with the focus and its text
// selected.
TEST_F(EntryLookTest, ARefusedFieldIsPaintedAsQtPaintsItInTheColoursOfAnError)
{
    aplicarTema(13);
    abrirPeriodo(2, false, 2023); // 28 days
    frame->EditInt->setValue(1);
    frame->EditGer->setText(QStringLiteral("4511"));
    frame->EditVal->setText(QStringLiteral("10"));
    frame->EditDes->setText(QStringLiteral("Compra"));
    frame->EditDC->setCurrentIndex(0);
    const struct {
        const char *campo;
        std::function<QWidget *(TFrameLancamentos &)> recusar;
    } recusas[] = {
        {"Nº Interno 0",
         [](TFrameLancamentos &f) {
             f.EditInt->setValue(0);
             enter(f.EditDC);
             return f.EditInt;
         }},
        {"a day the month does not have",
         [](TFrameLancamentos &f) {
             f.EditDat->setFocus();
             f.EditDat->selectAll();
             QTest::keyClicks(f.EditDat, QStringLiteral("31"));
             enter(f.EditDat);
             return f.EditDat;
         }},
        {"an account that does not exist",
         [](TFrameLancamentos &f) {
             f.EditGer->setText(QStringLiteral("999999"));
             enter(f.EditDC);
             return f.EditGer;
         }},
        {"no side",
         [](TFrameLancamentos &f) {
             f.EditDC->setCurrentIndex(-1);
             enter(f.EditDC);
             return f.EditDC;
         }},
    };
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.campo);
        frame->EditDC->setFocus();
        QWidget *campo = r.recusar(*frame);
        QApplication::processEvents();
        ASSERT_TRUE(entrada::CampoRecusado(campo));
        ASSERT_EQ(QApplication::focusWidget(), campo->focusProxy() ? campo->focusProxy() : campo);
        const QSize tamanho = campo->size();
        const QImage recusado = mostrado(campo);

        // Qt's own field, in the colours of an error.
        const QString folha = campo->styleSheet();
        const QPalette antes = campo->palette();
        QPalette cores = antes;
        cores.setColor(QPalette::Base, QColor(0xff, 0xe0, 0xe0));
        cores.setColor(QPalette::Button, QColor(0xff, 0xe0, 0xe0));
        cores.setColor(QPalette::Highlight, QColor(0xc0, 0x00, 0x00));
        campo->setStyleSheet(QString());
        campo->setPalette(cores);
        QApplication::processEvents();
        EXPECT_EQ(campo->size(), tamanho);
        EXPECT_TRUE(alikeToOneStep(recusado, pintadoPeloQt(campo)));
        campo->setPalette(antes);
        campo->setStyleSheet(folha);

        // Put right, for the next.
        frame->EditInt->setValue(1);
        frame->EditDat->setValue(20);
        frame->EditGer->setText(QStringLiteral("4511"));
        frame->EditDC->setCurrentIndex(0);
        ASSERT_FALSE(entrada::CampoRecusado(campo));
    }
}
