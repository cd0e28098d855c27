/*
 * Checks the frame that shows the charts as grids: row styles and footer, search by typing, sort
 * order, the value columns and the insert command. A test builds a TFramePlanos over the cursors
 * the fixture has already opened, sets a control and calls the frame's handler, then reads the
 * grid's model or the module's cursor. Cursor and grid share their position, with record numbers
 * starting at 1 and model rows at 0.
 */
#include "charts_fixture.h"

#include "ledger/charts/frame_planos.h"
#include "ledger/charts/grelha_plano.h"
#include "platform/db/cursor.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using ChartsFrame = ChartsTest;

TEST_F(ChartsFrame, RowsTakeTheLookOfTheirType)
{
    TFramePlanos frame;
    ModeloPlano *model = frame.DBGridEhTabPlaGer->modelo();
    struct Case {
        const char *code;
        QColor background;
        bool bold;
        bool italic;
    };
    // One account for each look, going down the branch of class 1. The movement account, 1111, has
    // the plain look: QColor() is an invalid colour, which means that the model sets no
    // background.
    const Case cases[] = {{"1", QColor(0xFF, 0xC0, 0xC0), true, false},
                          {"11", QColor(0xFF, 0xF4, 0xF4), true, false},
                          {"111", QColor(0xF4, 0xFF, 0xF4), false, true},
                          {"1111", QColor(), false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(module->tbPlaGer.locate({QStringLiteral("PlaCon")}, {QString::fromLatin1(c.code)}));
        // Record 1 is model row 0, hence the - 1. Column 2 is just a sample cell of the row.
        const QModelIndex index = model->index(int(module->tbPlaGer.recNo() - 1), 2);
        EXPECT_EQ(model->data(index, Qt::BackgroundRole).value<QColor>(), c.background);
        const QVariant font = model->data(index, Qt::FontRole);
        // The model may give no font at all for a plain row. The validity test comes first so that
        // this counts as neither bold nor italic.
        EXPECT_EQ(font.isValid() && font.value<QFont>().bold(), c.bold);
        EXPECT_EQ(font.isValid() && font.value<QFont>().italic(), c.italic);
    }
    EXPECT_EQ(frame.DBGridEhTabPlaGer->rodape()->text(),
              QString::number(module->tbPlaGer.recordCount()) + QStringLiteral(" Contas"));
}

TEST_F(ChartsFrame, TypingFindsTheAccountAndOrderGoesBackOnLeaving)
{
    TFramePlanos frame;
    QTableView *grid = frame.DBGridEhTabPlaGer->grelha();
    frame.DBGridEhTabPlaGer->setColunaActual(QStringLiteral("PlaCon"));
    // The keys search the column that is current in the grid, here the code, and the module's
    // cursor moves along with it.
    QTest::keyClicks(grid, QStringLiteral("1114"));
    EXPECT_EQ(module->tbPlaGer.asString(QStringLiteral("PlaCon")), QStringLiteral("1114"));

    // setChecked does not emit clicked(), so the handler is called by hand after it.
    frame.RadioGroupGerDescricao->setChecked(true);
    frame.RadioGroupGerClick();
    EXPECT_TRUE(OrdemPorDescricao(module->tbPlaGer, Chart::Geral));
    EXPECT_EQ(frame.DBGridEhTabPlaGer->colunaActual(), QStringLiteral("PlaDes"));
    // Leaving the tabs puts back the order by code and the radio button with it. The cursor
    // belongs to the module and outlives the frame, so a changed order would otherwise stay
    // behind.
    frame.TabControlPlanosExit();
    EXPECT_FALSE(OrdemPorDescricao(module->tbPlaGer, Chart::Geral));
    EXPECT_TRUE(frame.RadioGroupGerConta->isChecked());
}

TEST_F(ChartsFrame, ShowingValuesSwapsTheReflectionColumns)
{
    TFramePlanos frame;
    GrelhaPlano *grid = frame.DBGridEhTabPlaGer;
    // Amounts are stored multiplied by 10000: 25000 is shown as 2,50 and 75000 as 7,50. The update
    // goes past the cursor, hence the refresh that follows.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PLADEB1 = 25000, PLACRE2 = 75000 WHERE PlaCon = '1111'"));
    module->tbPlaGer.refresh();
    frame.CheckBoxMostrarValoresGeral->setChecked(true);
    frame.CheckBoxMostrarValoresGeralClick();
    // The check box hides the reflection columns and shows the totals in their place. One column
    // of each kind is tested here, and the other one of each after the box is cleared.
    EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("PlaAna")));
    EXPECT_TRUE(grid->isColumnVisible(QStringLiteral("TotalCreditos")));
    ASSERT_TRUE(module->tbPlaGer.locate({QStringLiteral("PlaCon")}, {QStringLiteral("1111")}));
    const int row = int(module->tbPlaGer.recNo() - 1);
    // Columns 6 and 7 hold the debit and the credit total.
    EXPECT_EQ(grid->modelo()->data(grid->modelo()->index(row, 6)).toString(), QStringLiteral("2,50"));
    EXPECT_EQ(grid->modelo()->data(grid->modelo()->index(row, 7)).toString(), QStringLiteral("7,50"));
    frame.CheckBoxMostrarValoresGeral->setChecked(false);
    frame.CheckBoxMostrarValoresGeralClick();
    EXPECT_TRUE(grid->isColumnVisible(QStringLiteral("PlaCus")));
    EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("TotalDebitos")));
}

TEST_F(ChartsFrame, InsertingFromTheFrameOpensTheChartsDialog)
{
    TFramePlanos frame;
    // 3 stands for the cost-centre chart. No handler is queued, so the dialog closes without a
    // choice, and the insert the frame began must be undone: the cursor is back in Browse.
    frame.InserirConta(3);
    ASSERT_EQ(scripted->shownDialogs.size(), 1u);
    EXPECT_EQ(scripted->shownDialogs[0].className, QStringLiteral("TFormPlanoCusInserir"));
    EXPECT_EQ(scripted->shownDialogs[0].title, QStringLiteral(" Nova conta ..."));
    EXPECT_EQ(module->tbPlaCus.state(), db::CursorState::Browse);
    frame.btnSaldosEvolutivos(2);
    EXPECT_EQ(scripted->lastMessage(), QStringLiteral("Opção não disponível"));
}
