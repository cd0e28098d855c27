#pragma once

#include "platform/report/page_progress.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace report
{

// The window shown while a report is prepared, printed or exported: what
// is being done (and which reading of the pages, for a task that reads
// them more than once), the page count as it grows and "Cancelar". It
// blocks the other windows of the program, keeps them painted, and hands
// the task a PageProgress that lets window events through now and then.
class ReportProgress : public QDialog
{
    Q_OBJECT
public:
    // `what`: "A preparar o mapa", "A exportar o mapa"... A window given
    // `showAfterMs` appears only when the task still runs after that many
    // milliseconds (a task done in a moment shows nothing).
    explicit ReportProgress(const QString &what, QWidget *parent = nullptr, int showAfterMs = 0);
    ~ReportProgress() override;

    PageProgress callback();
    // For a task that counts rows read ("12.345 linhas lidas").
    std::function<bool(qint64 rows)> rowsCallback();
    bool isCancelled() const { return m_cancelled; }
    void cancel();

    // Clicks the "Cancelar" button of every progress window on the
    // screen (what a user does; tests call it from inside a task).
    static void cancelAll();

protected:
    void reject() override; // Esc and the window's close button cancel

private:
    bool step(int done, int total);
    void stage(const QString &name);
    bool stepRows(qint64 rows);
    // Shows the window centred over the window the task belongs to.
    void showOverOwner();
    // Lets window events through now and then; shows a delayed window when
    // its time has come. False once cancelled.
    bool keepUp();

    QLabel *m_what = nullptr;
    QLabel *m_stage = nullptr;
    QLabel *m_pages = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_cancelled = false;
    qint64 m_lastEvents = -1;
    qint64 m_showAt = -1; // when a delayed window appears, on clock()

};

} // namespace report
