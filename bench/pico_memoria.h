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

// Megabytes of a line of /proc/self/status ("VmHWM", "VmRSS"); 0 where
// /proc does not tell.
inline double memoriaDoEstadoMB(const QString &campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression linha(campo + QStringLiteral(":\\s*(\\d+) kB"));
    const auto m = linha.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : 0;
}

// The peak since the last reset.
inline double picoMemoriaMB()
{
    return memoriaDoEstadoMB(QStringLiteral("VmHWM"));
}

// What the process holds now.
inline double memoriaResidenteMB()
{
    return memoriaDoEstadoMB(QStringLiteral("VmRSS"));
}

} // namespace
