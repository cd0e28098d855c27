/*
 * Compares ui::paintTextCell with QStyledItemDelegate, pixel by pixel, over a table of sample
 * cells. Each sample is put into the same model cell, and the view makes one option from it for
 * each mix of selection and focus. Both painters get that option and a white image of their own.
 * The samples run in order against one view, so later ones can reuse a text that was already
 * painted or change the column's width.
 */
#include "platform/ui/text_cell.h"

#include "platform/ui/uniform_table_view.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include <QHeaderView>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace
{

// The view's own option for a cell, as its painting makes it.
class View : public ui::UniformTableView
{
public:
    // A subclass is needed because initViewItemOption is protected. The rectangle starts at 0,0
    // whatever the cell's place, so that it fits an image of just the cell's size. The width is
    // read at the call, so a sample that resizes the column must be made first.
    QStyleOptionViewItem optionFor(const QModelIndex &index, bool selected, bool focused)
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(0, 0, columnWidth(index.column()), uniformRowHeight());
        if (selected)
            option.state |= QStyle::State_Selected;
        if (focused)
            option.state |= QStyle::State_HasFocus;
        return option;
    }
};

// White all over, so it serves both as the ground to paint on and as the picture of a cell nobody
// painted.
QImage blank(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace

// Each cell as the text painter paints it and as Qt's delegate paints it:
// the same pixels, or the painter leaves the cell to the delegate.
TEST(TextCellTest, PaintsATextCellAsQtsDelegateDoes)
{
    QStandardItemModel model(1, 3);
    View view;
    view.setModel(&model);
    view.verticalHeader()->setDefaultSectionSize(19);
    // The width decides some samples: at 90 the long single word is cut, and the text of several
    // words needs more than one line.
    for (int c = 0; c < 3; ++c)
        view.setColumnWidth(c, 90);

    const auto item = [](const QString &text) { return new QStandardItem(text); };
    QFont italic;
    italic.setItalic(true);
    QFont bold;
    bold.setBold(true);

    // The items come from functions rather than being stored, so that each is created, with any
    // change to the view, only when its turn comes.
    const struct {
        const char *what;
        std::function<QStandardItem *()> make;
        bool painted; // by the text painter; otherwise left to the delegate
    } cells[] = {
        {"plain text", [&] { return item(QStringLiteral("6221")); }, true},
        {"empty", [&] { return item(QString()); }, true},
        {"right aligned amount",
         [&] {
             auto *i = item(QStringLiteral("1 234,56"));
             i->setData(QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)), Qt::TextAlignmentRole);
             return i;
         },
         true},
        {"centred",
         [&] {
             auto *i = item(QStringLiteral("Db"));
             i->setData(QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)), Qt::TextAlignmentRole);
             return i;
         },
         true},
        {"italic and coloured",
         [&] {
             auto *i = item(QStringLiteral("Factura 12"));
             i->setFont(italic);
             i->setForeground(QColor(0xC0, 0, 0));
             return i;
         },
         true},
        {"bold on a background",
         [&] {
             auto *i = item(QStringLiteral("17"));
             i->setFont(bold);
             i->setBackground(QColor(0xF5, 0xFA, 0xF5));
             return i;
         },
         true},
        {"one long word, cut", [&] { return item(QStringLiteral("ContaCorrenteDeFornecedores")); }, true},
        {"disabled",
         [&] {
             // optionFor does not carry this over to the option's state, so the disabling is
             // visible only in the index's flags.
             auto *i = item(QStringLiteral("6221"));
             i->setEnabled(false);
             return i;
         },
         true},
        {"long words, on several lines", [&] { return item(QStringLiteral("Pagamento de factura de fornecedor")); },
         false},
        {"a line break", [&] { return item(QStringLiteral("duas\nlinhas")); }, false},
        {"a number",
         [&] {
             // The display data is an int here, not a string, and such a cell is expected to be
             // left to the delegate.
             auto *i = new QStandardItem;
             i->setData(42, Qt::DisplayRole);
             return i;
         },
         false},
        {"a check box",
         [&] {
             auto *i = item(QStringLiteral("x"));
             i->setCheckable(true);
             i->setCheckState(Qt::Checked);
             return i;
         },
         false},
        // Texts painted before, each laid out anew for its font, place or
        // width rather than taken as they were kept.
        {"a plain cell's text, bold",
         [&] {
             // The same text as the first sample, now in bold: a layout kept by text alone would
             // give the wrong pixels.
             auto *i = item(QStringLiteral("6221"));
             i->setFont(bold);
             return i;
         },
         true},
        {"a plain cell's text, right aligned",
         [&] {
             auto *i = item(QStringLiteral("6221"));
             i->setData(QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)), Qt::TextAlignmentRole);
             return i;
         },
         true},
        {"the word cut before, in a wider column",
         [&] {
             // Runs when the sample is made, before its option is built, and is not undone. This
             // sample therefore stays last: any after it would be painted at 240 instead of 90.
             view.setColumnWidth(1, 240);
             return item(QStringLiteral("ContaCorrenteDeFornecedores"));
         },
         true},
    };

    QStyledItemDelegate delegate;
    for (const auto &cell : cells) {
        // The model takes ownership of the new item and deletes the one it replaces.
        model.setItem(0, 1, cell.make());
        const QModelIndex index = model.index(0, 1);
        for (const bool selected : {false, true})
            for (const bool focused : {false, true}) {
                const QStyleOptionViewItem option = view.optionFor(index, selected, focused);
                QImage ours = blank(option.rect.size());
                QImage qts = blank(option.rect.size());
                bool painted = false;
                {
                    // The inner block ends the painter before the image is compared.
                    QPainter p(&ours);
                    painted = ui::paintTextCell(p, option, index, &view);
                }
                {
                    QPainter p(&qts);
                    delegate.paint(&p, option, index);
                }
                const auto where =
                    std::string(cell.what) + (selected ? ", selected" : "") + (focused ? ", focused" : "");
                // Focus overrules the table: "plain text" is painted in two of its four rounds,
                // plain and selected, and refused in the two with focus.
                EXPECT_EQ(painted, cell.painted && !focused) << where;
                // A refusal must leave the image untouched, since the delegate would then paint
                // over whatever was there.
                if (painted)
                    EXPECT_EQ(ours, qts) << where;
                else
                    EXPECT_EQ(ours, blank(option.rect.size())) << where << ": painted something";
            }
    }
}
