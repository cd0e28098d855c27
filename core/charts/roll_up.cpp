#include "core/charts/roll_up.h"

#include <algorithm>

int clampRollUpLimit(int limit)
{
    return std::clamp(limit, 1, MaxRollUpLimit);
}

int rollUpLimitFromSetting(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? clampRollUpLimit(value) : DefaultRollUpLimit;
}

QString ParentAccount(const QString &code, int limit)
{
    const qsizetype length = code.size();
    if (length > limit)
        return code.left(limit);
    if (length >= 2)
        return code.left(length - 1);
    return QString();
}
