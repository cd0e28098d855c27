#pragma once

#include <utility>

// Gives a global (a pointer the program reads, such as the settings file)
// another value for the lifetime of the object and puts the previous one
// back afterwards, also when an assertion ends the test early.
template <class T> class ScopedGlobal
{
public:
    ScopedGlobal(T &global, T value) : m_global(global), m_previous(std::exchange(global, std::move(value))) {}
    ~ScopedGlobal() { m_global = std::move(m_previous); }
    ScopedGlobal(const ScopedGlobal &) = delete;
    ScopedGlobal &operator=(const ScopedGlobal &) = delete;

private:
    T &m_global;
    T m_previous;
};
