#pragma once

#include <utility>

// Runs `undo` when the object goes out of scope, also when an assertion
// ends the test early: for what a test registers in the program (an
// option's window, a frame, an action) and must take back.
template <class F> class ScopeExit
{
public:
    explicit ScopeExit(F undo) : m_undo(std::move(undo)) {}
    ~ScopeExit() { m_undo(); }
    ScopeExit(const ScopeExit &) = delete;
    ScopeExit &operator=(const ScopeExit &) = delete;

private:
    F m_undo;
};
