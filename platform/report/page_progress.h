#pragma once

#include <functional>

namespace report
{

// How far a long report task has gone: `done` pages of `total` (0 while
// the total is not known yet). Returning false stops the task, which then
// leaves nothing behind.
using PageProgress = std::function<bool(int done, int total)>;

// Thrown through the report layer when a PageProgress asks to stop.
struct Cancelled {
};

// Asks `progress` (when there is one) and throws Cancelled on a stop.
inline void checkProgress(const PageProgress &progress, int done, int total)
{
    if (progress && !progress(done, total))
        throw Cancelled();
}

} // namespace report
