#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QProgressBar;

namespace ui
{

// How a long operation reports how far it has gone: a range, a position
// in it and lines of notes. Dialogs hand in their widgets through
// WidgetProgress; operations run without a window get NoProgress; tests
// and summaries use RecordedProgress.
class Progress
{
public:
    virtual ~Progress() = default;

    virtual void setRange(qint64 minimum, qint64 maximum) = 0;
    virtual void setPosition(qint64 position) = 0;
    virtual void note(const QString &line) = 0;
    // Lets pending window events through (repaints, a click on a button).
    virtual void processEvents() {}
};

class NoProgress final : public Progress
{
public:
    void setRange(qint64, qint64) override {}
    void setPosition(qint64) override {}
    void note(const QString &) override {}
};

// Keeps the range, the last position, every position in order and every
// note.
class RecordedProgress final : public Progress
{
public:
    void setRange(qint64 minimum, qint64 maximum) override;
    void setPosition(qint64 position) override;
    void note(const QString &line) override;

    qint64 minimum = 0;
    qint64 maximum = 0;
    qint64 position = 0;
    QList<qint64> positions;
    QStringList notes;
};

// Drives a progress bar and, when given, a notes memo. Either widget may
// be null. A range wider than a bar can hold (sizes of files above 2 GB)
// is scaled down; the bar repaints at once on every change.
class WidgetProgress final : public Progress
{
public:
    explicit WidgetProgress(QProgressBar *bar, QPlainTextEdit *notes = nullptr);

    void setRange(qint64 minimum, qint64 maximum) override;
    void setPosition(qint64 position) override;
    void note(const QString &line) override;
    void processEvents() override;

private:
    int scaled(qint64 value) const;

    QProgressBar *m_bar;
    QPlainTextEdit *m_notes;
    qint64 m_minimum = 0; // offset of the values when they do not fit an int
    qint64 m_divisor = 1;
};

} // namespace ui
