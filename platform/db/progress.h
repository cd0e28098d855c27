#pragma once

#include <QtGlobal>

#include <functional>

namespace db
{

// Progress of a long database operation: called with the work done and
// the whole (in the operation's own units); returning false cancels.
// Called on the caller's thread; the database layer never processes
// window events itself.
using Progress = std::function<bool(qint64 done, qint64 total)>;

} // namespace db
