#pragma once

// The peak resident memory of this process since the last reset, read
// from /proc (Linux): the report benchmarks reset it before the work they
// measure and report the peak beside the time.
#include <QFile>
#include <QRegularExpression>

namespace
{

inline void reiniciarPicoMemoria()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Megabytes; 0 where /proc does not tell.
inline double picoMemoriaMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s*(\\d+) kB"));
    const auto m = hwm.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : 0;
}

} // namespace
