#pragma once

#include <functional>
#include <utility>

// Installs a replacement (a popup, a trace sink, the desktop links)
// through a function that installs what it is given and returns what it
// replaced, for the lifetime of the object; what was replaced is
// installed back afterwards, also when an assertion ends the test early.
//   const ScopedInstall<std::unique_ptr<WaitPopup>> popup(installWaitPopup, std::make_unique<Gravador>());
template <class T> class ScopedInstall
{
public:
    template <class Install>
    ScopedInstall(Install install, T replacement) : m_install(install), m_previous(m_install(std::move(replacement)))
    {
    }
    ~ScopedInstall() { m_install(std::move(m_previous)); }
    ScopedInstall(const ScopedInstall &) = delete;
    ScopedInstall &operator=(const ScopedInstall &) = delete;

private:
    std::function<T(T)> m_install;
    T m_previous;
};
