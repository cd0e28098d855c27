#include "platform/ui/printed_font.h"

namespace ui
{

QFont printedFont(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

} // namespace ui
