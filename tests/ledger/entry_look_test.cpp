// What the entry screen shows as the user works: the document's amount
// left to post across a change of theme, and the kept pictures of its
// fields, labels and journal grid against Qt's own painting in every theme
// and state.
#include "entry_fixture.h"

#include "core/app_module/tapp.h"
#include "core/id/tid.h"
#include "core/main_window/frame_principal.h"
#include "ledger/entry/campo_recusado.h"
#include "platform/ui/cached_panel_style.h"
#include "platform/ui/kept_backdrop.h"
#include "support/images_alike.h"
#include "support/scope_exit.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>

#include <algorithm>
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

// What the window shows: its backing store as painted, part by part, not
// painted anew.
QImage mostrado(const QWidget *janela)
{
    return janela->windowHandle()->screen()->grabWindow(janela->winId()).toImage();
}

QRect lugar(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The screen's kept pictures set aside while this lives, without touching
// what they keep: the backdrops of the fields and labels, and the kept
// panels of the line edits (whose style is then the application's).
class SemCaches
{
public:
    explicit SemCaches(QWidget *ecra)
    {
        for (QWidget *w : ecra->findChildren<QWidget *>()) {
            for (QObject *o : w->children())
                if (dynamic_cast<ui::KeptBackdrop *>(o)) {
                    m_fundos.push_back({w, o});
                    w->removeEventFilter(o);
                }
        }
        for (const auto &[w, fundo] : m_fundos) {
            w->setAttribute(Qt::WA_OpaquePaintEvent, false);
            if (auto *linha = qobject_cast<QLineEdit *>(w)) {
                m_paineis.push_back(linha);
                linha->setStyle(nullptr);
            }
        }
    }
    ~SemCaches()
    {
        for (QLineEdit *l : m_paineis)
            l->setStyle(ui::CachedPanelStyle::instance());
        for (const auto &[w, fundo] : m_fundos) {
            w->setAttribute(Qt::WA_OpaquePaintEvent);
            w->installEventFilter(fundo);
        }
    }
    SemCaches(const SemCaches &) = delete;
    SemCaches &operator=(const SemCaches &) = delete;

    std::size_t fundos() const { return m_fundos.size(); }

private:
    std::vector<std::pair<QWidget *, QObject *>> m_fundos;
    std::vector<QLineEdit *> m_paineis;
};

// The window painted anew by Qt, with the screen's kept pictures set aside.
QImage pintadoPeloQt(QWidget *ecra)
{
    const SemCaches sem(ecra);
    return ecra->window()->grab().toImage();
}

// The journal grid's rows, as the window shows them, against Qt's own
// table painting them: a plain table in the grid's place, over its rows,
// selection, delegates and columns, scrolled to the same first row. At
// the end of the rows the plain table lays the last row on its bottom
// edge, the grid its first row on its top edge: the rows both show whole
// are compared.
::testing::AssertionResult grelhaComoOQt(const QImage &janela, QTableView *grelha)
{
    QTableView simples(grelha->parentWidget());
    simples.setModel(grelha->model());
    simples.setSelectionModel(grelha->selectionModel());
    simples.setItemDelegate(grelha->itemDelegate());
    simples.setSelectionBehavior(grelha->selectionBehavior());
    simples.setShowGrid(grelha->showGrid());
    simples.setGridStyle(grelha->gridStyle());
    simples.setWordWrap(grelha->wordWrap());
    simples.setTextElideMode(grelha->textElideMode());
    simples.setAlternatingRowColors(grelha->alternatingRowColors());
    simples.verticalHeader()->setVisible(grelha->verticalHeader()->isVisible());
    simples.verticalHeader()->setDefaultSectionSize(grelha->verticalHeader()->defaultSectionSize());
    simples.horizontalHeader()->setFont(grelha->horizontalHeader()->font());
    simples.horizontalHeader()->setStyleSheet(grelha->horizontalHeader()->styleSheet());
    simples.horizontalHeader()->setStretchLastSection(grelha->horizontalHeader()->stretchLastSection());
    for (int c = 0; c < grelha->model()->columnCount(); ++c) {
        simples.setColumnWidth(c, grelha->columnWidth(c));
        simples.setColumnHidden(c, grelha->isColumnHidden(c));
    }
    simples.setGeometry(grelha->geometry());
    simples.show();
    QApplication::processEvents();
    const int primeira = std::max(0, grelha->rowAt(0));
    simples.scrollTo(grelha->model()->index(primeira, 0), QAbstractItemView::PositionAtTop);
    simples.horizontalScrollBar()->setValue(grelha->horizontalScrollBar()->value());
    QApplication::processEvents();
    if (simples.viewport()->size() != grelha->viewport()->size())
        return ::testing::AssertionFailure() << "the plain table's rows have another size";

    const int topo = grelha->model()->rowCount() > 0 ? simples.rowViewportPosition(primeira) : 0;
    const int h = grelha->verticalHeader()->defaultSectionSize();
    const int linhas = std::min(grelha->model()->rowCount() - primeira, (grelha->viewport()->height() - topo) / h);
    if (linhas <= 0)
        return ::testing::AssertionSuccess() << "no rows";
    const QRect daGrelha(0, 0, grelha->viewport()->width(), linhas * h);
    return alikeToOneStep(janela.copy(daGrelha.translated(lugar(grelha->viewport()).topLeft())),
                          simples.viewport()->grab().toImage().copy(daGrelha.translated(0, topo)));
}

// The share of a picture's pixels tinted red, as the ground of a field in
// error is.
double avermelhada(const QImage &imagem)
{
    qsizetype vermelhos = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QRgb p = imagem.pixel(x, y);
            vermelhos += qRed(p) >= qGreen(p) + 10 && qRed(p) >= qBlue(p) + 10;
        }
    return imagem.isNull() ? 0 : double(vermelhos) / (imagem.width() * imagem.height());
}

// The face of "Por Lançar": red and bold on grey while the document is
// unbalanced, grey otherwise.
void esperarPorLancar(const QLabel *l, bool porLancar)
{
    SCOPED_TRACE(l->objectName().toStdString());
    EXPECT_EQ(l->palette().color(QPalette::WindowText), porLancar ? kVermelho : kCinzento);
    EXPECT_EQ(l->autoFillBackground(), porLancar);
    if (porLancar) {
        EXPECT_EQ(l->palette().color(QPalette::Window), kCinzento);
    }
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
// selected; and its ground stays in those colours when the focus leaves.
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
        // The least share of the field tinted red: a text field's ground
        // is, a list's face (lighter, with its arrow) only in part.
        double avermelhado = 0.5;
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
         },
         0.4},
    };
    for (const auto &r : recusas) {
        SCOPED_TRACE(r.campo);
        frame->EditDC->setFocus();
        QWidget *campo = r.recusar(*frame);
        QApplication::processEvents();
        ASSERT_TRUE(entrada::CampoRecusado(campo));
        ASSERT_EQ(QApplication::focusWidget(), campo->focusProxy() ? campo->focusProxy() : campo);
        const QSize tamanho = campo->size();
        const QImage recusado = mostrado(janela.get()).copy(lugar(campo));
        EXPECT_GT(avermelhada(recusado), r.avermelhado) << "with the focus";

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
        EXPECT_TRUE(alikeToOneStep(recusado, pintadoPeloQt(frame).copy(lugar(campo))));
        campo->setPalette(antes);
        campo->setStyleSheet(folha);
        QApplication::processEvents();

        // Another window taken up: the field no longer shows the focus.
        QWidget outra;
        outra.show();
        QApplication::setActiveWindow(&outra);
        QApplication::processEvents();
        ASSERT_FALSE(campo->hasFocus());
        ASSERT_TRUE(entrada::CampoRecusado(campo));
        EXPECT_GT(avermelhada(mostrado(janela.get()).copy(lugar(campo))), r.avermelhado) << "the focus gone";
        outra.hide();
        QApplication::setActiveWindow(janela.get());
        QApplication::processEvents();

        // Put right, for the next: the colours go.
        frame->EditInt->setValue(1);
        frame->EditDat->setValue(20);
        frame->EditGer->setText(QStringLiteral("4511"));
        frame->EditDC->setCurrentIndex(0);
        QApplication::processEvents();
        ASSERT_FALSE(entrada::CampoRecusado(campo));
        EXPECT_LT(avermelhada(mostrado(janela.get()).copy(lugar(campo))), 0.05) << "put right";
    }
}

// A theme chosen while a field is refused: the field shows the new
// theme's colours under its mark, and the new theme's alone once put
// right, as a field never refused beside it.
TEST_F(EntryLookTest, ARefusedFieldTakesTheThemeChosenMeanwhile)
{
    aplicarTema(13);
    abrirPeriodo(2, false, 2023);
    frame->EditInt->setValue(1);
    frame->EditGer->setText(QStringLiteral("999999"));
    frame->EditVal->setText(QStringLiteral("10"));
    frame->EditDes->setText(QStringLiteral("Compra"));
    frame->EditDC->setCurrentIndex(0);
    frame->EditDC->setFocus();
    enter(frame->EditDC);
    QApplication::processEvents();
    ASSERT_TRUE(entrada::CampoRecusado(frame->EditGer));

    const auto comoOVizinho = [this](const char *quando, std::initializer_list<QPalette::ColorRole> marcados) {
        SCOPED_TRACE(quando);
        const QPalette campo = frame->EditGer->palette();
        const QPalette vizinho = frame->EditDes->palette();
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto grupo = QPalette::ColorGroup(g);
                const auto papel = QPalette::ColorRole(r);
                if (std::find(marcados.begin(), marcados.end(), papel) == marcados.end()) {
                    EXPECT_EQ(campo.color(grupo, papel), vizinho.color(grupo, papel))
                        << "group " << g << ", role " << r;
                }
            }
    };
    aplicarTema(4);
    ASSERT_TRUE(entrada::CampoRecusado(frame->EditGer));
    EXPECT_EQ(frame->EditGer->palette().color(QPalette::Base), QColor(0xff, 0xe0, 0xe0));
    comoOVizinho("refused", {QPalette::Base, QPalette::Button, QPalette::Highlight});

    frame->EditGer->setText(QStringLiteral("4511"));
    QApplication::processEvents();
    ASSERT_FALSE(entrada::CampoRecusado(frame->EditGer));
    comoOVizinho("put right", {});
}

// In every theme, through the states a document goes through and the
// changes of the window around it, every field and label that keeps its
// backdrop, and every line edit that keeps its panel, shows what Qt paints
// there anew without them; and the journal grid, whose cells keep their
// texts laid out, shows the rows Qt's own table paints.
TEST_F(EntryLookTest, TheKeptPicturesShowWhatQtPaintsInEveryThemeAndState)
{
    // A steady text cursor: a blink between the two pictures of a field
    // (a slow machine lets the blink's timer in) is no difference.
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const ScopeExit steady([flash] { QApplication::setCursorFlashTime(flash); });
    frame->EditDes->setText(QStringLiteral("Compra"));
    const QFont letra = janela->font();
    int documento = 0;
    QWidget outra;
    const struct {
        const char *estado;
        std::function<void()> mudar;
    } estados[] = {
        {"the theme chosen", [] {}},
        {"a document left unbalanced", [this] { linha(QStringLiteral("4511"), QStringLiteral("5"), Qt::Key_Plus); }},
        {"an account being typed",
         [this] {
             frame->EditGer->setFocus();
             digitar(frame->EditGer, QStringLiteral("62"));
         }},
        {"an account refused",
         [this] {
             frame->EditGer->setText(QStringLiteral("999999"));
             frame->EditDC->setCurrentIndex(0);
             frame->EditDC->setFocus();
             enter(frame->EditDC);
         }},
        {"the account typed again", [this] { digitar(frame->EditGer, QStringLiteral("211")); }},
        {"a document number refused",
         [this] {
             frame->EditInt->setValue(0);
             frame->EditDC->setFocus();
             enter(frame->EditDC);
             EXPECT_TRUE(entrada::CampoRecusado(frame->EditInt));
         }},
        {"the number typed again", [this, &documento] { frame->EditInt->setValue(documento); }},
        {"another window taken up",
         [&outra] {
             outra.show();
             QApplication::setActiveWindow(&outra);
         }},
        {"the window taken up again",
         [this, &outra] {
             outra.hide();
             QApplication::setActiveWindow(janela.get());
         }},
        {"the fields disabled", [this] { frame->NxFlipPanelNovoDocumento->setEnabled(false); }},
        {"the fields enabled", [this] { frame->NxFlipPanelNovoDocumento->setEnabled(true); }},
        {"another size", [this] { janela->resize(janela->width() == 1200 ? QSize(1100, 650) : QSize(1200, 700)); }},
        {"another font",
         [this, &letra] {
             QFont maior = letra;
             maior.setPointSize(letra.pointSize() + 1);
             janela->setFont(janela->font() == letra ? maior : letra);
         }},
        {"another palette",
         [this] {
             QPalette cores;
             if (!janela->testAttribute(Qt::WA_SetPalette)) {
                 cores = janela->palette();
                 cores.setColor(QPalette::Window, QColor(0xe8, 0xf0, 0xe0));
                 cores.setColor(QPalette::Base, QColor(0xff, 0xfa, 0xe0));
             }
             janela->setPalette(cores);
         }},
        {"a style sheet of the screen's own",
         [this] {
             frame->setStyleSheet(frame->styleSheet().isEmpty() ? QStringLiteral("QGroupBox { background: #eef4e8; }")
                                                                : QString());
         }},
        {"the document balanced", [this] { linha(QStringLiteral("211"), QStringLiteral("5"), Qt::Key_Minus); }},
    };
    for (const int tema : {13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99}) {
        // Nothing else changes with the theme: the size, the font, the
        // palette and the screen's style sheet change later, each on its own.
        aplicarTema(tema);
        documento = 100 + tema;
        frame->EditInt->setValue(documento);
        for (const auto &e : estados) {
            SCOPED_TRACE(testing::Message() << "theme " << tema << ", " << e.estado);
            e.mudar();
            QApplication::processEvents();
            const QImage comCaches = mostrado(janela.get());
            const QImage semCaches = pintadoPeloQt(frame);
            QApplication::processEvents();
            QTableView *grelha = frame->DBGridEhLancamentos;
            EXPECT_TRUE(grelhaComoOQt(comCaches, grelha)) << "the journal grid";
            int vistos = 0;
            for (QWidget *w : frame->findChildren<QWidget *>()) {
                const bool comFundo = std::any_of(w->children().begin(), w->children().end(), [](QObject *o) {
                    return dynamic_cast<ui::KeptBackdrop *>(o) != nullptr;
                });
                if (!comFundo || !w->isVisible())
                    continue;
                ++vistos;
                EXPECT_TRUE(alikeToOneStep(comCaches.copy(lugar(w)), semCaches.copy(lugar(w))))
                    << w->objectName().toStdString();
            }
            ASSERT_EQ(vistos, 18) << "the nine fields and nine labels";
        }
    }
}
