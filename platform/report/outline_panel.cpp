/*
 * Shows a report's outline as a tree and reports the page of the chosen entry. setOutline builds
 * the items, each carrying its 0-based page as data. A click, an activation or a move of the
 * current item reads that page back through pageOf and emits pageChosen.
 */
#include "platform/report/outline_panel.h"

#include <QHeaderView>

namespace report
{

namespace
{

constexpr int kPageRole = Qt::UserRole;

} // namespace

OutlinePanel::OutlinePanel(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("indice"));
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Índice")});
    header()->setStretchLastSection(true);
    setUniformRowHeights(true);
    setMinimumWidth(160);
    const auto choose = [this](QTreeWidgetItem *item) {
        if (const int page = pageOf(item); page >= 0)
            emit pageChosen(page);
    };
    connect(this, &QTreeWidget::itemClicked, this, choose);
    connect(this, &QTreeWidget::itemActivated, this, choose);
    connect(this, &QTreeWidget::currentItemChanged, this, choose);
}

void OutlinePanel::setOutline(const std::vector<OutlineEntry> &entries)
{
    // Without the blocker, clearing and refilling could change the current item and emit
    // pageChosen as if the user had picked an entry.
    const QSignalBlocker block(this);
    clear();
    QList<QTreeWidgetItem *> top;
    // The last entry of each level: the parent of the next deeper one.
    std::vector<QTreeWidgetItem *> open;
    for (const OutlineEntry &entry : entries) {
        // A level can't go deeper than the open entries: right after a level 0, a level 2 nests as
        // level 1.
        const size_t level = std::min(static_cast<size_t>(std::max(0, entry.level)), open.size());
        open.resize(level);
        auto *item = level == 0 ? new QTreeWidgetItem : new QTreeWidgetItem(open.back());
        item->setText(0, entry.text);
        item->setToolTip(0, QStringLiteral("%1 (página %2)").arg(entry.text).arg(entry.page + 1));
        item->setData(0, kPageRole, entry.page);
        if (level == 0)
            top << item;
        open.push_back(item);
    }
    addTopLevelItems(top);
}

int OutlinePanel::pageOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kPageRole).toInt() : -1;
}

} // namespace report
