#include "core/helpers/debug_trace.h"

#include "core/id/tid.h"

#include <utility>

namespace
{

DebugTraceSink &sink()
{
    static DebugTraceSink current;
    return current;
}

} // namespace

void DebugTrace(const QString &text)
{
    if (!ID || !ID->ModoDevelop)
        return;
    if (const auto &s = sink())
        s(text);
}

DebugTraceSink SetDebugTraceSink(DebugTraceSink replacement)
{
    return std::exchange(sink(), std::move(replacement));
}
