#pragma once

#include <QFont>

namespace ui
{

// `font` as the program prints it through Qt: letters drawn one glyph
// each, never joined into the ligatures a font may offer ("ﬁ", "ﬂ"),
// wherever the script does not need its glyphs shaped. A PDF printed with
// it gives back its words as typed: a search for "fluxos" finds them.
QFont printedFont(QFont font);

} // namespace ui
