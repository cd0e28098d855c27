#pragma once

#include "platform/files/unique_fd.h"

#include <QString>

#include <shapefil.h>

namespace dbf
{

// shapelib's file hooks: its error messages are kept for our own message
// instead of printed to the terminal, and the files it asks for by name
// are opened by the shared folders' rule (files::openFile: another user's
// link is not followed, only a regular file is opened, without waiting on
// a FIFO). shapelib's hooks take no context, so they reach the hooks
// object alive on this thread (the latest one); a handle keeps the hooks,
// and its messages outside any hooks object are dropped.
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

    // The table shapelib opens next (the name it asks for ends in .dbf, in
    // any case) is this file, already open, instead of a file opened by
    // name: shapelib guesses the case of the extension. A file shapelib
    // did not take is closed when this object goes.
    void handOverTable(files::UniqueFd table) { m_table = std::move(table); }
    // The file handed over, for shapelib to use; invalid when none.
    files::UniqueFd takeTable() { return std::move(m_table); }

private:
    SAHooks m_hooks;
    QByteArray m_message;
    files::UniqueFd m_table;
    ShapelibHooks *m_previous;
};

} // namespace dbf
