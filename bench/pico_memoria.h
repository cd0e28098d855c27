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

// A line "<campo>: N kB" of /proc/self/status in megabytes; 0 where /proc
// does not tell.
inline double memoriaMB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression linha(QStringLiteral("%1:\\s*(\\d+) kB").arg(QLatin1String(campo)));
    const auto m = linha.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : 0;
}

inline double picoMemoriaMB()
{
    return memoriaMB("VmHWM");
}

// What the process holds now (before the work: its base).
inline double memoriaActualMB()
{
    return memoriaMB("VmRSS");
}

} // namespace
