#pragma once

#include "platform/report/rendered_report.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTimer;

namespace report
{

class PageView;
class Report;

// The developers' editor of a layout: its text beside a live preview,
// prepared again shortly after every edit; errors show their line and
// column. Saving writes the layout file safely.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    explicit ReportDesigner(Report &report, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    QPlainTextEdit *editor() const { return m_editor; }
    QString status() const;
    // Prepares the preview from the text now (the timer does it after edits).
    void rebuild();
    // Writes the text to the layout's file (asking for one when it has
    // none); false when nothing was written.
    bool save();

private:
    Report &m_report;
    QPlainTextEdit *m_editor = nullptr;
    PageView *m_view = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_timer = nullptr;
    std::unique_ptr<RenderedReport> m_shown; // the last report that rendered
};

} // namespace report
