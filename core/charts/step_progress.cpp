/*
 * Counts finished items and moves an optional progress bar at whole steps.
 */
#include "core/charts/step_progress.h"

#include "platform/ui/progress.h"

#include <algorithm>

// 250 items give a step of 2. Below 200 the step is 1, never 0, because advance() divides by it.
StepProgress::StepProgress(ui::Progress *progress, qint64 total)
    : m_progress(progress), m_total(std::max<qint64>(total, 0)), m_step(std::max<qint64>(m_total / 100, 1))
{
    if (m_progress) {
        m_progress->setRange(0, m_total);
        m_progress->setPosition(0);
    }
}

void StepProgress::advance()
{
    ++m_count;
    if (!m_progress || m_count % m_step != 0)
        return;
    m_progress->setPosition(m_count);
    if (m_step > 10)
        m_progress->processEvents();
}

void StepProgress::finish()
{
    // Covers the remainder: 1055 items in steps of 10 stop at 1050.
    if (m_progress)
        m_progress->setPosition(m_total);
}
