#pragma once

#include <QFont>
#include <QPalette>

class QWidget;

namespace ui
{

// Colours and a font that a widget shows of its own, such as a warning
// or the mark of a refused field, kept across a change of the
// application's style sheet (a new theme): Qt's style sheets then give a
// widget back the palette and font it had when last polished, dropping
// those set since, so these are given again after each restyle.
void setOwnLook(QWidget *widget, const QPalette &palette, const QFont &font);

// The widget back to the palette and font it had before its own look.
void dropOwnLook(QWidget *widget);

} // namespace ui
