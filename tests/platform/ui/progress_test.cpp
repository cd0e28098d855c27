/*
 * Drives a progress bar and a notes box through ui::WidgetProgress, with a small range, one too
 * large for an int, and no widgets at all.
 */
#include "platform/ui/progress.h"

#include <QPlainTextEdit>
#include <QProgressBar>

#include <gtest/gtest.h>

TEST(WidgetProgress, DrivesTheBarAndTheNotes)
{
    QProgressBar bar;
    QPlainTextEdit notes;
    ui::WidgetProgress progress(&bar, &notes);

    progress.setRange(0, 200);
    progress.setPosition(150);
    EXPECT_EQ(bar.maximum(), 200);
    EXPECT_EQ(bar.value(), 150);

    // A file of 6 GB: the range is scaled to what the bar holds.
    const qint64 size = 6LL * 1024 * 1024 * 1024;
    // 6442450944 is above the 2147483647 an int holds, and so is its half, so position and range
    // must shrink by the same factor.
    progress.setRange(0, size);
    progress.setPosition(size / 2);
    // Also keeps the division below from dividing by zero.
    EXPECT_GT(bar.maximum(), 0);
    EXPECT_NEAR(double(bar.value()) / bar.maximum(), 0.5, 0.001);
    progress.setPosition(size);
    EXPECT_EQ(bar.value(), bar.maximum());

    progress.note(QStringLiteral("Linha 1"));
    progress.note(QStringLiteral("Linha 2"));
    EXPECT_EQ(notes.toPlainText(), QStringLiteral("Linha 1\nLinha 2"));

    ui::WidgetProgress nothing(nullptr); // no widgets: nothing happens
    nothing.setRange(0, 10);
    nothing.setPosition(5);
    nothing.note(QStringLiteral("x"));
}
