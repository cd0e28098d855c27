#pragma once

#include <QString>

#include <functional>

// The developer trace. Outside developer mode, or while no trace window
// listens, a trace costs one test and goes nowhere. The developer window
// installs itself as the sink: it receives every trace, an empty text
// asking it only to refresh its state display.
using DebugTraceSink = std::function<void(const QString &text)>;

void DebugTrace(const QString &text);

// Installs the sink (an empty function removes it) and returns the
// previous one.
DebugTraceSink SetDebugTraceSink(DebugTraceSink sink);
