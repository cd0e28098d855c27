#include "ledger/entry/modelo_lancamentos.h"
#include "platform/db/cursor.h"
#include "platform/db/db_test_files.h"
#include "support/scripted_interaction.h"

#include <QCoreApplication>
#include <QFont>
#include <QTableView>

#include <memory>

#include <gtest/gtest.h>

namespace
{

// A company file's journal, of the given lines, under the grid's model,
// showing period 3.
class JournalGridModelTest : public testing::Test
{
protected:
    void open(const char *lines)
    {
        database.open(files.create("firma.abs"));
        database.execScript(QString::fromUtf8("CREATE TABLE PLA_MOV (MovMes INTEGER, MovNint INTEGER, MovCon TEXT,"
                                              " MovValor INTEGER, MovDes TEXT, MovAna TEXT, MovCus TEXT,"
                                              " MovDeb INTEGER, MovErro INTEGER);"
                                              "INSERT INTO PLA_MOV VALUES ") +
                            QString::fromUtf8(lines));
        cursor.setTable(QStringLiteral("PLA_MOV"));
        cursor.setIndexFields({QStringLiteral("MovMes"), QStringLiteral("MovNint")});
        cursor.open();
        model = std::make_unique<ModeloLancamentos>(cursor);
        model->setMesActual(3);
    }

    DbFiles files;
    db::Database database;
    db::Cursor cursor{database};
    std::unique_ptr<ModeloLancamentos> model;
};

} // namespace

// The journal grid paints colours and fonts read from each line. A line
// that cannot be read (the file gone bad, or taken by another workstation)
// leaves its cells empty and is told once, after the painting: a grid
// never throws while it paints.
TEST_F(JournalGridModelTest, ALineThatCannotBeReadLeavesItsCellsEmptyAndIsReportedOnce)
{
    ScriptedInteractionGuard ecra;
    open("(3, 1, '6221', 12345, 'Factura 1', '', '', 1, 0), (3, 1, '2111', 12345, 'Factura 1', '', '', 0, 1),"
         " (3, 2, '121', 500, 'Pago', '', '', 1, 0)");
    ModeloLancamentos &model = *this->model;
    QTableView view;
    view.setModel(&model);
    view.resize(900, 200);

    database.exec(QStringLiteral("DROP TABLE PLA_MOV")); // the lines not read yet can no longer be
    EXPECT_NO_THROW(view.grab());
    EXPECT_NO_THROW(view.grab());
    for (const int role : {int(Qt::DisplayRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole), int(Qt::FontRole)})
        EXPECT_NO_THROW(model.data(model.index(2, 1), role)) << role;
    EXPECT_TRUE(ecra->messages.empty());
    QCoreApplication::processEvents();
    view.grab();
    QCoreApplication::processEvents();
    ASSERT_EQ(ecra->messages.size(), 1u);
    EXPECT_EQ(ecra->messages[0].type, ui::MessageType::Error);
}

// The grid's faces: a document's number in bold, an account in error in
// bold, lines of another period in italic, and the closing periods (over
// 15) in bold italic throughout.
TEST_F(JournalGridModelTest, FacesFollowTheNumberTheErrorAndThePeriod)
{
    open("(2, 1, '6221', 100, 'Outro mês', '', '', 1, 0), (3, 2, '6221', 100, 'Certa', '', '', 1, 0),"
         " (3, 3, '2111', 100, 'Em erro', '', '', 0, 1), (16, 4, '81', 100, 'Apuramento', '', '', 1, 0)");
    const ModeloLancamentos &model = *this->model;

    const int nint = 1, conta = 2, valor = 3;
    const struct {
        int row;
        int column;
        bool bold;
        bool italic;
    } cells[] = {
        {0, nint, true, true},  {0, conta, false, true},  {0, valor, false, true}, // another period
        {1, nint, true, false}, {1, conta, false, false}, {1, valor, false, false},
        {2, nint, true, false}, {2, conta, true, false},  {2, valor, false, false}, // in error
        {3, nint, true, true},  {3, conta, true, true},   {3, valor, true, true},   // closing period
    };
    for (const auto &c : cells) {
        const QFont f = model.data(model.index(c.row, c.column), Qt::FontRole).value<QFont>();
        EXPECT_EQ(f.bold(), c.bold) << "row " << c.row << ", column " << c.column;
        EXPECT_EQ(f.italic(), c.italic) << "row " << c.row << ", column " << c.column;
    }
    // Asked again, the same faces.
    EXPECT_TRUE(model.data(model.index(2, conta), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model.data(model.index(1, conta), Qt::FontRole).value<QFont>().bold());
}
