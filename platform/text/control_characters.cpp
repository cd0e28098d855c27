#include "platform/text/control_characters.h"

#include <algorithm>

namespace text
{

namespace
{

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

} // namespace

QString blankControls(const QString &text)
{
    if (std::none_of(text.begin(), text.end(), isControl))
        return text;
    QString out = text;
    for (QChar &c : out)
        if (isControl(c))
            c = QLatin1Char(' ');
    return out;
}

} // namespace text
