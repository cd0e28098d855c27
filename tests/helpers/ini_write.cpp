// A second program for the tests: changes a settings file as a copy of
// the program does, through IniFile.
//
//   ini_write <file> <section> <key> <count> [<largest file size>]
//
// Prints "ready" and waits for a line on its input; then writes <key>1 ...
// <key><count>, each set to its number in a change of its own, and prints
// "ok", or "failed <n>" at the first change that fails. With a largest
// file size, no file can grow beyond that many bytes (RLIMIT_FSIZE).
#include "platform/text/ini_file.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    if (argc < 5)
        return 1;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString section = QString::fromLocal8Bit(argv[2]);
    const QString key = QString::fromLocal8Bit(argv[3]);
    const int count = std::atoi(argv[4]);
    if (argc > 5) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(std::atoll(argv[5]));
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    IniFile ini(file);
    for (int n = 1; n <= count; ++n) {
        if (!ini.writeInteger(section, key + QString::number(n), n)) {
            std::printf("failed %d\n", n);
            std::fflush(stdout);
            return 2;
        }
    }
    std::printf("ok\n");
    std::fflush(stdout);
    return 0;
}
