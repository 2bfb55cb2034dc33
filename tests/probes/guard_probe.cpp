// A program that takes the instance guard under a given name, for the guard's tests.
// Usage: guard_probe <name> <max instances>. Prints "registered" or "refused"; a registered probe then prints
// "raised" for every request to come forward and ends when its standard input closes.
#include "foundation/system/InstanceGuard.h"
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    TInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    if (guard.IsAnotherInstanceRunning(QByteArray(argv[2]).toInt())) {
        std::printf("refused\n");
        return 0;
    }
    std::printf("registered\n");
    std::fflush(stdout);
    QObject::connect(&guard, &TInstanceGuard::raiseRequested, [] {
        std::printf("raised\n");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[64];
        if (read(STDIN_FILENO, buf, sizeof buf) <= 0)
            app.quit();
    });
    return app.exec();
}
