#pragma once

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <exception>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Work run in a child process (fork) that is killed (SIGKILL) at a chosen
// moment, as a crash or a switched-off machine would end the program.
//
// The child runs only the work, with connections of its own: the caller
// closes its connections to the files involved before, so that nothing
// the child inherits is in use. The child never returns into the test; it
// ends with _exit: 0 when the work finished, 2 when it threw.
class KilledChild
{
public:
    enum class End { Finished, Killed, Failed };

    explicit KilledChild(std::function<void()> work) : m_work(std::move(work)) {}

    // Runs the work to its end in a child; its duration in microseconds.
    qint64 timeWhole()
    {
        QElapsedTimer t;
        t.start();
        const End end = run(-1);
        EXPECT_EQ(end, End::Finished) << "the work failed in the child";
        return t.nsecsElapsed() / 1000;
    }

    // Runs the work in a child and kills it after `microseconds` (never
    // when negative).
    End run(qint64 microseconds)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 0;
            try {
                m_work();
            } catch (const std::exception &) {
                code = 2;
            }
            ::_exit(code);
        }
        if (pid < 0) {
            ADD_FAILURE() << "fork failed";
            return End::Failed;
        }
        if (microseconds >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(status))
            return End::Killed;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? End::Finished : End::Failed;
    }

private:
    std::function<void()> m_work;
};
