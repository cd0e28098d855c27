// The panel beside the journal grid at every size of the window, as the
// main window sizes it (an explicit minimum, whatever the content wants).
#include "entry_fixture.h"

#include "core/app_module/temas.h"
#include "core/main_window/radio_group.h"

#include <QRadioButton>
#include <QTableView>

namespace
{

class EntryLayoutTest : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        if (HasFatalFailure())
            return;
        // The program's look: its group boxes keep room for their caption.
        const DefinicaoTema tema = ListaTemas().Tema(0).value_or(ListaTemas::TemaPadrao());
        qApp->setStyleSheet(
            FolhaEstiloTema(tema, DerivarCoresTema(tema.nome, tema.borda, tema.corpo1, tema.corpo2, CoresTema{})));
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        EntryTest::TearDown();
    }

    // Where a widget lies in the frame, scrolled out of sight or not.
    QRect lugar(const QWidget *w) const { return QRect(w->mapTo(frame, QPoint(0, 0)), w->size()); }

    void dimensionar(QSize tamanho)
    {
        janela->resize(tamanho);
        QApplication::processEvents();
        janela->layout()->activate();
        QApplication::processEvents();
    }
};

TEST_F(EntryLayoutTest, ThePanelBesideTheGridKeepsItsWidthAndItsGroupsTheirSize)
{
    const std::vector<QWidget *> pecas{
        frame->NxFlipPanelDocCorrente, frame->NxFlipPanelLancaNaData, frame->GroupBoxErros,          frame->btnFiltrar,
        frame->BtnApagarDoc,           frame->SpTBXRadioGroupOpcoes,  frame->SpTBXRadioGroupProcurar};
    janela->setMinimumSize(640, 420);
    int largura = -1;
    for (const QSize tamanho : {QSize(640, 420), QSize(800, 600), QSize(1024, 700), QSize(1366, 768)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
        dimensionar(tamanho);
        for (const TRadioGroup *grupo : {frame->SpTBXRadioGroupOpcoes, frame->SpTBXRadioGroupProcurar}) {
            EXPECT_GE(grupo->height(), grupo->sizeHint().height()) << grupo->objectName().toStdString();
            for (int i = 0; i < grupo->Count(); ++i)
                EXPECT_GE(grupo->Item(i)->width(), grupo->Item(i)->sizeHint().width()) << i;
        }
        for (std::size_t a = 0; a < pecas.size(); ++a)
            for (std::size_t b = a + 1; b < pecas.size(); ++b)
                EXPECT_FALSE(lugar(pecas[a]).intersects(lugar(pecas[b])))
                    << pecas[a]->objectName().toStdString() << " / " << pecas[b]->objectName().toStdString();
        if (largura < 0)
            largura = frame->SpTBXRadioGroupOpcoes->width();
        EXPECT_EQ(frame->SpTBXRadioGroupOpcoes->width(), largura);
    }

    // A long description is cut, not widening the panel over the grid.
    const int grelha = frame->DBGridEhLancamentos->width();
    frame->LabelGer->setText(QStringLiteral("Fornecedores de investimentos - contas gerais de imobilizado corpóreo"));
    frame->LabelDia->setText(QStringLiteral("Diário de operações diversas com um nome muito comprido"));
    dimensionar(QSize(1366, 768));
    EXPECT_EQ(frame->SpTBXRadioGroupOpcoes->width(), largura);
    EXPECT_EQ(frame->DBGridEhLancamentos->width(), grelha);
}

} // namespace
