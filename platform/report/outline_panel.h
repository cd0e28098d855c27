#pragma once

#include "platform/report/rendered_report.h"

#include <QTreeWidget>

#include <vector>

namespace report
{

// The outline of a prepared report beside its pages: its groups nested as
// the report nests them, each naming its page; choosing one (a click, the
// keyboard) tells which page to show.
class OutlinePanel : public QTreeWidget
{
    Q_OBJECT
public:
    explicit OutlinePanel(QWidget *parent = nullptr);

    void setOutline(const std::vector<OutlineEntry> &entries);
    // The entry's page (0-based), -1 for none.
    static int pageOf(const QTreeWidgetItem *item);

signals:
    void pageChosen(int page);
};

} // namespace report
