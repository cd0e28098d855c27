// A second program for the tests: opens a database file the way it is
// told and keeps it open until its standard input closes.
//
//   db_hold <file> shared|exclusive|readonly [write]
//
// Prints "open" once the file is open (or "refused <kind>" and exits 2).
// With "write" it also holds a write transaction while it waits.
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 1;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const char *modeText = argv[2];
    const db::OpenMode mode = std::strcmp(modeText, "exclusive") == 0  ? db::OpenMode::Exclusive
                              : std::strcmp(modeText, "readonly") == 0 ? db::OpenMode::ReadOnly
                                                                       : db::OpenMode::Shared;
    db::Database database;
    std::unique_ptr<db::Transaction> transaction;
    try {
        database.open(path, mode);
        if (argc > 3 && std::strcmp(argv[3], "write") == 0)
            transaction = std::make_unique<db::Transaction>(database);
    } catch (const db::Error &e) {
        std::printf("refused %d\n", int(e.kind()));
        std::fflush(stdout);
        return 2;
    }
    std::printf("open\n");
    std::fflush(stdout);
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
    }
    return 0;
}
