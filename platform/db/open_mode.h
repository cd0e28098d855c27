#pragma once

namespace db
{

// How a program uses a database file while it has it open.
enum class OpenMode {
    Shared,    // read and write; other programs may open it shared too
    Exclusive, // read and write; no other program may have it open
    ReadOnly,  // read only; excluded only by an exclusive holder
    // Read only, a file of the installation that no program writes or
    // takes exclusively (a template): no lock file is left beside it.
    Template,
};

} // namespace db
