#pragma once

// A FIFO where the program expects a file, and a guard that the program
// does not wait on it: opening a FIFO for reading waits until someone
// opens it for writing, which nobody ever does.
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <future>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Runs `work`, which meets the FIFO `fifo`, on a thread of its own, and
// fails the test when it has not returned within `limit`: the FIFO's
// other end is then opened, which lets a reader waiting on it go (it
// reads the end of the file), and the thread is joined. What `work`
// throws is thrown here.
inline void expectNoWaitOn(const QString &fifo, const std::function<void()> &work,
                           std::chrono::milliseconds limit = std::chrono::seconds(1))
{
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread worker([&] {
        try {
            work();
            finished.set_value();
        } catch (...) {
            finished.set_exception(std::current_exception());
        }
    });
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "waited on the FIFO " << fifo.toStdString();
        const QByteArray name = QFile::encodeName(fifo);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            // Opened without waiting: it succeeds once a reader waits.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            if (std::chrono::steady_clock::now() > giveUp) {
                // Waiting on something else: a stop is better than a hang.
                std::cerr << "still waiting after the FIFO " << fifo.toStdString() << " was opened" << std::endl;
                std::abort();
            }
        }
    }
    worker.join();
    done.get();
}
