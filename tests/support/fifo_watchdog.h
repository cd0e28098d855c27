#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// Stands guard over a test that puts a FIFO where the program opens a
// file: when the test has not called done() within `wait`, it notes the
// time-out and opens and closes the FIFO's other end until done(), so
// that an open or a read blocked on the FIFO returns and the test fails
// instead of hanging.
class FifoWatchdog
{
public:
    FifoWatchdog(const QString &fifo, std::chrono::milliseconds wait)
        : m_fifo(QFile::encodeName(fifo)), m_thread([this, wait] { guard(wait); })
    {
    }
    ~FifoWatchdog()
    {
        done();
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    void done()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
    }
    bool timedOut() const { return m_timedOut; }

private:
    void guard(std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, wait, [this] { return m_done; }))
            return;
        m_timedOut = true;
        while (!m_done) {
            // O_RDWR never waits for the other end; closing it at once
            // gives a blocked reader its end of file.
            const int fd = ::open(m_fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
        }
    }

    QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_timedOut{false};
    std::thread m_thread;
};
