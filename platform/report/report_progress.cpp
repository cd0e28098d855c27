#include "platform/report/report_progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace report
{

namespace
{

// Window events are let through at most this often (ms): enough to
// repaint and to see a click, not so often that they slow the task.
constexpr qint64 kEventsEvery = 100;

QElapsedTimer &clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

ReportProgress::ReportProgress(const QString &what, QWidget *parent, int showAfterMs) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Mapa"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowContextHelpButtonHint);
    setMinimumWidth(320);
    m_what = new QLabel(what + QStringLiteral("..."), this);
    m_stage = new QLabel(this);
    m_stage->hide(); // until a task names a reading of the pages
    m_pages = new QLabel(QStringLiteral("Página 0"), this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0); // busy until the total is known
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(m_cancel, &QPushButton::clicked, this, &ReportProgress::cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_what);
    layout->addWidget(m_stage);
    layout->addWidget(m_pages);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    if (showAfterMs > 0) {
        m_showAt = clock().elapsed() + showAfterMs;
        return;
    }
    showOverOwner();
    QCoreApplication::processEvents();
}

void ReportProgress::showOverOwner()
{
    // Placed by the program, not left to the window manager: over the
    // window the task belongs to (the active one when it names none), at
    // the size it opens with.
    adjustSize();
    const QWidget *owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (owner && owner != this && owner->isVisible()) {
        QRect place(QPoint(), frameSize());
        place.moveCenter(owner->frameGeometry().center());
        // Whole on the owner's screen.
        if (const QScreen *screen = owner->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveLeft(std::max(room.left(), std::min(place.left(), room.right() - place.width() + 1)));
            place.moveTop(std::max(room.top(), std::min(place.top(), room.bottom() - place.height() + 1)));
        }
        move(place.topLeft());
    }
    show();
}

ReportProgress::~ReportProgress() = default;

PageProgress ReportProgress::callback()
{
    return PageProgress([this](int done, int total) { return step(done, total); },
                        [this](const QString &name) { stage(name); });
}

std::function<bool(qint64)> ReportProgress::rowsCallback()
{
    return [this](qint64 rows) { return stepRows(rows); };
}

void ReportProgress::cancel()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_what->setText(QStringLiteral("A cancelar..."));
}

void ReportProgress::cancelAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<ReportProgress *>(w); p && p->isVisible())
            p->m_cancel->click();
}

void ReportProgress::reject()
{
    cancel();
}

bool ReportProgress::step(int done, int total)
{
    if (!m_cancelled) {
        m_pages->setText(total > 0 ? QStringLiteral("Página %1 de %2").arg(done).arg(total)
                                   : QStringLiteral("Página %1").arg(done));
        if (total > 0 && m_bar->maximum() != total)
            m_bar->setRange(0, total);
        if (total > 0)
            m_bar->setValue(done);
    }
    return keepUp();
}

void ReportProgress::stage(const QString &name)
{
    m_stage->setText(name);
    m_stage->setVisible(!name.isEmpty());
    // The count starts again with the reading.
    m_pages->setText(QStringLiteral("Página 0"));
    m_bar->setRange(0, 0);
}

bool ReportProgress::stepRows(qint64 rows)
{
    if (!m_cancelled)
        m_pages->setText(QStringLiteral("%1 linhas lidas").arg(QLocale(QLocale::Portuguese).toString(rows)));
    return keepUp();
}

bool ReportProgress::keepUp()
{
    const qint64 now = clock().elapsed();
    if (m_showAt >= 0 && now >= m_showAt) {
        m_showAt = -1;
        showOverOwner();
        m_lastEvents = -1;
    }
    if (isVisible() && (m_lastEvents < 0 || now - m_lastEvents >= kEventsEvery)) {
        m_lastEvents = now;
        QCoreApplication::processEvents();
    }
    return !m_cancelled;
}

} // namespace report
