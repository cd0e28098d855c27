#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <unistd.h>

// Runs `open` (which should refuse what it is given by throwing an error
// with the message for the user) and waits for it at most `patience`. Gives the refusal's
// message, "(not refused)" when it returned, or nothing when it was still
// waiting: then the FIFO `fifo` is opened at its other end, which lets the
// waiting open go, so that the test fails instead of hanging.
inline std::optional<QString> refusedWithin(std::chrono::milliseconds patience, const QString &fifo,
                                            const std::function<void()> &open)
{
    std::promise<QString> said;
    std::future<QString> answer = said.get_future();
    std::thread opening([&] {
        try {
            open();
            said.set_value(QStringLiteral("(not refused)"));
        } catch (const std::exception &e) {
            said.set_value(QString::fromStdString(e.what()));
        }
    });
    if (answer.wait_for(patience) == std::future_status::ready) {
        opening.join();
        return answer.get();
    }
    const int end = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
    opening.join();
    if (end >= 0)
        ::close(end);
    return std::nullopt;
}
