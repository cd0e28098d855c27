#pragma once

// A FIFO where the program expects a file, and a guard that the program
// does not wait on it: opening a FIFO for reading waits until someone
// opens it for writing, which nobody ever does.
#include "support/fifo_watchdog.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/stat.h>

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs `work`, which meets the FIFO `fifo`, and fails the test when it has
// not returned within `limit`: the watchdog then opens the FIFO's other
// end, which lets a reader waiting on it go (it reads the end of the
// file). What `work` throws is thrown here.
inline void expectNoWaitOn(const QString &fifo, const std::function<void()> &work,
                           std::chrono::milliseconds limit = std::chrono::seconds(1))
{
    FifoWatchdog watchdog(fifo, limit);
    const auto check = [&] {
        watchdog.done();
        EXPECT_FALSE(watchdog.timedOut()) << "waited on the FIFO " << fifo.toStdString();
    };
    try {
        work();
    } catch (...) {
        check();
        throw;
    }
    check();
}
