#pragma once

#include "platform/report/exports.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace report
{

class OutlinePanel;
class PageView;
class Report;

// The modal preview of a prepared report: pages with zoom and
// navigation, the outline of its groups, find, print with page set-up,
// exports and mail.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(Report &report, QWidget *parent = nullptr);

    int pageCount() const;
    int currentPage() const; // 0-based
    void showPage(int index);
    void setZoom(double zoom);
    double zoom() const;

    // Finds the next box holding `text` (ignoring case) after the last
    // one found, across pages; false when there is none.
    bool findNext(const QString &text);

    // Asks for a file name and writes the export there.
    void exportAs(ExportFormat format);
    // Hands the report, as a PDF, to the desktop's mail program.
    void sendByMail();
    // The outline panel beside the pages (hidden at first; the toolbar
    // shows it when the report has groups).
    void setOutlineVisible(bool visible);
    bool outlineVisible() const;
    void print();
    void pageSetup();
    // Saves the prepared pages to a file of the program's own format, and
    // opens such a file in this preview in place of the pages shown.
    void savePrepared();
    void openPrepared();

private:
    // Finds the text of the find box (Enter or "Procurar"), saying so when
    // it is not there.
    void findFromBox();
    void refresh();
    void fitWidth();

    Report &m_report;
    PageView *m_view = nullptr;
    OutlinePanel *m_outline = nullptr;
    QAction *m_outlineAction = nullptr;
    bool m_outlineStale = true;
    QScrollArea *m_scroll = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_findEdit = nullptr;
    int m_foundPage = -1;
    int m_foundItem = -1;
};

} // namespace report
