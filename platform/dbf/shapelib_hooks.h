#pragma once

#include <QString>

#include <shapefil.h>

namespace dbf
{

// shapelib's file hooks with its error messages kept for our own message
// instead of printed to the terminal. shapelib's error hook takes no
// context, so the text goes to the hooks object alive on this thread
// (the latest one); a handle keeps the hook, and its messages outside any
// hooks object are dropped.
class ShapelibHooks
{
public:
    ShapelibHooks();
    ~ShapelibHooks();
    ShapelibHooks(const ShapelibHooks &) = delete;
    ShapelibHooks &operator=(const ShapelibHooks &) = delete;

    SAHooks *get() { return &m_hooks; }
    // ": " + what shapelib said, or nothing when it said nothing.
    QString detail() const;

private:
    SAHooks m_hooks;
    QByteArray m_message;
    ShapelibHooks *m_previous;
};

} // namespace dbf
