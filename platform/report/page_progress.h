#pragma once

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace report
{

// How far a long report task has gone: `done` pages of `total` (0 while
// the total is not known yet). Returning false stops the task, which then
// leaves nothing behind. A task that reads the pages more than once names
// each reading as it starts it (stage), and counts the pages of that
// reading: the readings are not added up as if they were pages.
class PageProgress
{
public:
    using Step = std::function<bool(int done, int total)>;
    using Stage = std::function<void(const QString &name)>;

    PageProgress() = default;
    // Any callable of (done, total) that answers whether to go on.
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, PageProgress> &&
                                                      std::is_invocable_r_v<bool, F &, int, int>>>
    PageProgress(F step) : m_step(std::move(step))
    {
    }
    PageProgress(Step step, Stage stage) : m_step(std::move(step)), m_stage(std::move(stage)) {}

    explicit operator bool() const { return static_cast<bool>(m_step); }
    bool operator()(int done, int total) const { return m_step(done, total); }
    void stage(const QString &name) const
    {
        if (m_stage)
            m_stage(name);
    }

private:
    Step m_step;
    Stage m_stage;
};

// Thrown through the report layer when a PageProgress asks to stop.
struct Cancelled {
};

// Asks `progress` (when there is one) and throws Cancelled on a stop.
inline void checkProgress(const PageProgress &progress, int done, int total)
{
    if (progress && !progress(done, total))
        throw Cancelled();
}

} // namespace report
