#include "platform/ui/progress.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace ui
{

void RecordedProgress::setRange(qint64 min, qint64 max)
{
    minimum = min;
    maximum = max;
}

void RecordedProgress::setPosition(qint64 p)
{
    position = p;
    positions.append(p);
}

void RecordedProgress::note(const QString &line)
{
    notes.append(line);
}

WidgetProgress::WidgetProgress(QProgressBar *bar, QPlainTextEdit *notes) : m_bar(bar), m_notes(notes)
{
}

void WidgetProgress::setRange(qint64 minimum, qint64 maximum)
{
    if (maximum < minimum)
        maximum = minimum;
    constexpr qint64 intMin = std::numeric_limits<int>::min();
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    if (minimum >= intMin && maximum <= intMax) {
        // The common case: the bar shows the values as they are.
        m_minimum = 0;
        m_divisor = 1;
    } else {
        m_minimum = minimum;
        const qint64 span = maximum - minimum;
        m_divisor = span > intMax ? span / intMax + 1 : 1;
    }
    if (m_bar) {
        m_bar->setRange(scaled(minimum), scaled(maximum));
        m_bar->repaint();
    }
}

void WidgetProgress::setPosition(qint64 position)
{
    if (!m_bar)
        return;
    m_bar->setValue(std::clamp(scaled(position), m_bar->minimum(), m_bar->maximum()));
    m_bar->repaint();
}

void WidgetProgress::note(const QString &line)
{
    if (m_notes)
        m_notes->appendPlainText(line);
}

void WidgetProgress::processEvents()
{
    QCoreApplication::processEvents();
}

// Values relative to the minimum, divided so the span fits an int; values
// that already fit go through unchanged.
int WidgetProgress::scaled(qint64 value) const
{
    constexpr qint64 intMin = std::numeric_limits<int>::min();
    constexpr qint64 intMax = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp<qint64>((value - m_minimum) / m_divisor, intMin, intMax));
}

} // namespace ui
