#pragma once

#include <QtGlobal>

namespace ui
{
class Progress;
}

// Moves a progress bar over `total` items in steps of one hundredth of the
// work (at least one item), and lets pending window events through at a
// step only when a step covers more than 10 items, so that small jobs are
// not slowed down by repainting. A null progress is allowed.
class StepProgress
{
public:
    StepProgress(ui::Progress *progress, qint64 total);

    // Counts one item done.
    void advance();
    // Puts the bar at its maximum.
    void finish();

    qint64 step() const { return m_step; }
    qint64 count() const { return m_count; }

private:
    ui::Progress *m_progress;
    qint64 m_total;
    qint64 m_step;
    qint64 m_count = 0;
};
