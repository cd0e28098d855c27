/*
 * Finds the next account up for a balance, and keeps the length limit that steers it in range.
 */
#include "core/charts/roll_up.h"

#include <algorithm>

int clampRollUpLimit(int limit)
{
    return std::clamp(limit, 1, MaxRollUpLimit);
}

QString ParentAccount(const QString &code, int limit)
{
    const qsizetype length = code.size();
    // With limit 3, 21111 goes to 211, then 21, then 2, then to the empty code.
    if (length > limit)
        return code.left(limit);
    if (length >= 2)
        return code.left(length - 1);
    return QString();
}
