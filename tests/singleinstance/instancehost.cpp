// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// A stand-in program for the single-instance tests: it starts like the desktop program, says on
// standard output whether it runs as the first copy, counts activations and notes the files it is
// asked to open ("opened PATH") in the file named by its first argument, and ends cleanly when its
// standard input closes. A second argument is a plan file to hand to the running copy.
// PLAN_TEST_OPEN_FILES lowers the number of files it may open.
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

using Plotwright::App::SingleInstance;

int main(int argc, char **argv)
{
    // A test may lower the number of files this copy may open, to reach the limit with fewer connections.
    if (const int files = qEnvironmentVariableIntValue("PLAN_TEST_OPEN_FILES"); files > 0) {
        const rlimit limit{rlim_t(files), rlim_t(files)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    QCoreApplication app(argc, argv);
    SingleInstance instance(QStringLiteral("Plotwright"));
    const SingleInstance::State state = instance.start(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (state == SingleInstance::State::Secondary)
        return 0;

    const QString log = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QObject::connect(&instance, &SingleInstance::activationRequested, [&log] {
        QFile file(log);
        if (file.open(QIODevice::Append))
            file.write("activated\n");
    });
    QObject::connect(&instance, &SingleInstance::openRequested, [&log](const QString &path) {
        QFile file(log);
        if (file.open(QIODevice::Append))
            file.write("opened " + QFile::encodeName(path) + '\n');
    });
    std::printf("%s\n", state == SingleInstance::State::Primary ? "primary" : "failed");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
