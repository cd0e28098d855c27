#pragma once

#include "platform/db/database.h"

#include <QTemporaryDir>

// The company-year file as its last commit left it, copied aside for an
// export that reads much of it, so that the export's file is one state
// of the books whatever is written meanwhile, here or at another
// workstation.
//
// The copy is read under one read transaction: the other workstations'
// commits wait only while it is taken, which reads the file once (the
// rollback journal that network folders need keeps writers out of a file
// while anyone reads it). Holding that transaction for the whole export
// instead would keep them out for all of it, long enough on a big year
// for them to give up with "file locked". No window event is let through
// while the copy is taken, so this program writes nothing in the middle
// either. The copy lives in a private temporary folder and goes with the
// object.
class InstantaneoDosLivros
{
public:
    // Throws db::Error when the file cannot be read or the copy written
    // (without a private temporary folder too).
    explicit InstantaneoDosLivros(db::Database &livros);
    InstantaneoDosLivros(const InstantaneoDosLivros &) = delete;
    InstantaneoDosLivros &operator=(const InstantaneoDosLivros &) = delete;

    // The copy, open read-only.
    db::Database &database() { return m_copia; }

private:
    QTemporaryDir m_pasta;
    db::Database m_copia;
};
