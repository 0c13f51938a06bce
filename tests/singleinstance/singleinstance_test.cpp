// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Real processes started as a user would start them, each test in a runtime folder of its own.
#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Plotwright::App::SingleInstance;

namespace {

constexpr int BoundMs = 15000; // generous: the machine may be busy; nothing here is timed

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_scratch.isValid());
        m_log = m_scratch.filePath(QStringLiteral("activations"));
    }

    void TearDown() override
    {
        for (auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(BoundMs);
            }
        }
    }

    /**
     * Starts a copy of the stand-in program, which answers "primary" on standard output when it
     * runs as the first copy, or of the real desktop program.
     */
    QProcess *startCopy(bool realProgram = false,
                        const std::function<void(QProcessEnvironment &, QProcess &)> &adjust = {},
                        const QStringList &arguments = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (adjust)
            adjust(environment, *process);
        process->setProcessEnvironment(environment);
        process->setProgram(realProgram ? QStringLiteral(PLAN_DESKTOP_PROGRAM) : QStringLiteral(PLAN_INSTANCE_HOST));
        process->setArguments(realProgram ? arguments : QStringList{m_log} + arguments);
        process->start();
        process->waitForStarted(BoundMs);
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }

    /** Waits until @p process has said whether it is the first copy, or has ended. */
    static QByteArray firstLine(QProcess *process)
    {
        while (!process->canReadLine() && process->state() == QProcess::Running)
            process->waitForReadyRead(BoundMs);
        return process->readLine().trimmed();
    }

    /** What the stand-in noted: "activated" and "opened PATH" lines. */
    [[nodiscard]] QByteArray logged() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    [[nodiscard]] int activations() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(file.readAll().count("activated\n"));
    }

    static void expectEndsWithZero(QProcess *process)
    {
        if (process->state() != QProcess::NotRunning) {
            ASSERT_TRUE(process->waitForFinished(BoundMs));
        }
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
        EXPECT_TRUE(process->readAllStandardOutput().isEmpty()) << "a second start shows nothing";
    }

    /** Waits until a running copy accepts connections on the socket (a stale socket file refuses them). */
    [[nodiscard]] bool waitUntilListening() const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < BoundMs) {
            QLocalSocket socket;
            socket.connectToServer(socketPath());
            if (socket.waitForConnected(1000))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    /** Sends @p bytes to the running copy; returns what it answered before it dropped the connection. */
    [[nodiscard]] QByteArray answerTo(const QByteArray &bytes) const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        EXPECT_TRUE(socket.waitForConnected(BoundMs));
        socket.write(bytes);
        socket.waitForBytesWritten(BoundMs);
        while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(BoundMs)) {
        }
        return socket.readAll();
    }

    [[nodiscard]] QString socketPath() const
    {
        return m_runtime.filePath(QStringLiteral("Plotwright-") + QString::number(::getuid()) +
                                  QStringLiteral(".socket"));
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_scratch;
    QString m_log;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

TEST_F(SingleInstanceTest, SecondStartActivatesTheRunningCopyAndEnds)
{
    QProcess *first = startCopy();
    ASSERT_EQ(firstLine(first), "primary");

    expectEndsWithZero(startCopy());
    EXPECT_EQ(activations(), 1) << "the second start returns only after the first copy came to the front";
    expectEndsWithZero(startCopy());
    EXPECT_EQ(activations(), 2);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, NextStartAfterACleanExitIsAFirstCopy)
{
    QProcess *first = startCopy();
    ASSERT_EQ(firstLine(first), "primary");
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(BoundMs));
    EXPECT_EQ(first->exitCode(), 0);

    EXPECT_EQ(firstLine(startCopy()), "primary");
    EXPECT_EQ(activations(), 0);
}

TEST_F(SingleInstanceTest, NextStartAfterACrashIsAFirstCopy)
{
    QProcess *first = startCopy();
    ASSERT_EQ(firstLine(first), "primary");
    first->kill(); // SIGKILL: the lock file and the socket file stay behind
    ASSERT_TRUE(first->waitForFinished(BoundMs));
    ASSERT_TRUE(QFile::exists(socketPath()));

    QProcess *next = startCopy();
    EXPECT_EQ(firstLine(next), "primary");
    expectEndsWithZero(startCopy()); // and the recovered copy is reachable
    EXPECT_EQ(activations(), 1);
}

TEST_F(SingleInstanceTest, TenStartsAtOnceLeaveOneRunningCopy)
{
    std::vector<QProcess *> copies;
    for (int i = 0; i < 10; ++i)
        copies.push_back(startCopy());
    int running = 0;
    for (QProcess *copy : copies) {
        const QByteArray line = firstLine(copy);
        if (line == "primary") {
            ++running;
            EXPECT_EQ(copy->state(), QProcess::Running);
        } else {
            EXPECT_EQ(line, "");
            expectEndsWithZero(copy);
        }
    }
    EXPECT_EQ(running, 1);
    EXPECT_EQ(activations(), 9);
}

TEST_F(SingleInstanceTest, AnythingElseOnTheSocketChangesNothing)
{
    QProcess *first = startCopy();
    ASSERT_EQ(firstLine(first), "primary");

    const QByteArray garbage[] = {QByteArray(100000, 'x'), QByteArray("Plotwright activate"),
                                  QByteArray("Plotwright activatE\n"), QByteArray("\0\0\0", 3)};
    // The running copy drops the connection without an answer.
    for (const QByteArray &bytes : garbage)
        EXPECT_TRUE(answerTo(bytes).isEmpty());
    EXPECT_EQ(activations(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    expectEndsWithZero(startCopy());
    EXPECT_EQ(activations(), 1);
}

TEST_F(SingleInstanceTest, ASecondStartWithAFileHandsItsAbsolutePathToTheRunningCopy)
{
    QProcess *first = startCopy();
    ASSERT_EQ(firstLine(first), "primary");
    // Relative to the second start's own folder, which the running copy does not share; any byte
    // but NUL may be in a name, a line feed too.
    const QString plain = QStringLiteral("plans/keep.plotwright");
    const QString odd = QStringLiteral("odd\nname \u00e9.plotwright");
    for (const QString &file : {plain, odd}) {
        expectEndsWithZero(startCopy(
            false, [this](QProcessEnvironment &, QProcess &process) { process.setWorkingDirectory(m_scratch.path()); },
            {file}));
    }
    const QString scratch = QDir(m_scratch.path()).absolutePath();
    EXPECT_EQ(logged(), "activated\nopened " + QFile::encodeName(scratch + QLatin1Char('/') + plain) +
                            "\nactivated\nopened " + QFile::encodeName(scratch + QLatin1Char('/') + odd) + '\n');
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, AnOpenMessageThatIsNotRightChangesNothing)
{
    QProcess *first = startCopy();
    ASSERT_EQ(firstLine(first), "primary");

    const QByteArray head = SingleInstance::OpenMessage;
    const QByteArray wrong[] = {
        head + "0\n",                             // no path
        head + "3\nabc",                          // a relative path
        head + "007\n/abcdefg",                   // a length written oddly
        head + "x\n/a",                           // no length
        head + QByteArray("4\n/a\0b", 6),         // a NUL in the path
        head + "5000\n/" + QByteArray(4999, 'a'), // longer than a path may be
        head + "123456",                          // a length line that never ends
        QByteArray("Plotwright opeN\n2\n/a"),     // not the message
    };
    // The running copy drops the connection without an answer.
    for (const QByteArray &bytes : wrong)
        EXPECT_TRUE(answerTo(bytes).isEmpty()) << bytes.left(40).toStdString();
    EXPECT_EQ(logged(), QByteArray());

    // The message as a second start writes it, sent by hand, is answered and the file opened.
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    ASSERT_TRUE(socket.waitForConnected(BoundMs));
    socket.write(SingleInstance::openMessage(QStringLiteral("/plans/keep.plotwright")));
    ASSERT_TRUE(socket.waitForReadyRead(BoundMs));
    EXPECT_EQ(socket.readAll(), "1");
    EXPECT_EQ(logged(), "activated\nopened /plans/keep.plotwright\n");
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, RealProgramTakesOnePlanFileAtMost)
{
    QProcess *help = startCopy(true, {}, {QStringLiteral("--help")});
    ASSERT_TRUE(help->waitForFinished(BoundMs));
    EXPECT_EQ(help->exitCode(), 0);
    EXPECT_TRUE(help->readAllStandardOutput().contains("[file]"));
    QProcess *two = startCopy(true, {}, {QStringLiteral("a.plotwright"), QStringLiteral("b.plotwright")});
    ASSERT_TRUE(two->waitForFinished(BoundMs));
    EXPECT_EQ(two->exitCode(), 2);
    EXPECT_EQ(two->readAllStandardError(), "plotwright: one plan file at a time\n");
    EXPECT_FALSE(QFile::exists(socketPath())) << "ended before it became the running copy";
}

TEST_F(SingleInstanceTest, RealProgramSecondStartShowsNothingAndEndsWithZero)
{
    QProcess *first = startCopy(true);
    ASSERT_TRUE(waitUntilListening());
    QProcess *second = startCopy(true);
    expectEndsWithZero(second);
    EXPECT_EQ(second->readAllStandardError(), QByteArray()) << "no warning either";
    EXPECT_EQ(first->state(), QProcess::Running);
    // The stand-in, started as a second copy too, finds the real program answering.
    expectEndsWithZero(startCopy());
}

TEST_F(SingleInstanceTest, RealProgramRecoversAfterACrash)
{
    QProcess *first = startCopy(true);
    ASSERT_TRUE(waitUntilListening());
    first->kill();
    ASSERT_TRUE(first->waitForFinished(BoundMs));

    QProcess *next = startCopy(true);
    ASSERT_TRUE(waitUntilListening()) << "the new start runs as the first copy";
    expectEndsWithZero(startCopy(true));
    EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, RealProgramTenStartsAtOnceLeaveOneRunning)
{
    std::vector<QProcess *> copies;
    for (int i = 0; i < 10; ++i)
        copies.push_back(startCopy(true));
    ASSERT_TRUE(waitUntilListening());
    QElapsedTimer timer;
    timer.start();
    auto stillRunning = [&] {
        return std::count_if(copies.begin(), copies.end(),
                             [](QProcess *copy) { return copy->state() != QProcess::NotRunning; });
    };
    while (stillRunning() > 1 && timer.elapsed() < BoundMs) {
        // QProcess learns of ended children from the event loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    EXPECT_EQ(stillRunning(), 1);
    for (QProcess *copy : copies) {
        if (copy->state() == QProcess::NotRunning) {
            EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(copy->exitCode(), 0);
        }
    }
    expectEndsWithZero(startCopy(true));
}

TEST_F(SingleInstanceTest, RealProgramMakesItsOwnRuntimeFolderWithoutAWarning)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), m_scratch.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first, second;
    for (QProcess *process : {&first, &second}) {
        process->setProcessEnvironment(environment);
        process->setProgram(QStringLiteral(PLAN_DESKTOP_PROGRAM));
    }
    first.start();
    const QString socket =
        m_scratch.filePath(QStringLiteral("plotwright-runtime-") + QString::number(::getuid()) +
                           QStringLiteral("/Plotwright-") + QString::number(::getuid()) + QStringLiteral(".socket"));
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(socket) && timer.elapsed() < BoundMs)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(socket));

    second.start();
    ASSERT_TRUE(second.waitForFinished(BoundMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardError(), QByteArray());
    first.kill();
    first.waitForFinished(BoundMs);
    // The offscreen platform may say that it cannot raise windows; nothing may be said of the folder.
    const QByteArray said = first.readAllStandardError();
    EXPECT_FALSE(said.contains("XDG_RUNTIME_DIR")) << said.constData();
    EXPECT_FALSE(said.contains("QStandardPaths")) << said.constData();
}

TEST_F(SingleInstanceTest, AFloodOfConnectionsLeavesTheRunningCopyReachable)
{
    // Room for the flood in this process.
    rlimit files = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 4096);
    ::setrlimit(RLIMIT_NOFILE, &files);
    const int floodSize = static_cast<int>(std::min<rlim_t>(1000, files.rlim_cur - 100));

    // With room for a few hundred files the running copy caps what it holds; with room for a few dozen, accepting
    // fails and Qt closes the server, which the running copy must open again.
    int expectedActivations = 0;
    for (const int openFiles : {256, 40}) {
        SCOPED_TRACE(openFiles);
        QProcess *first = startCopy(false, [openFiles](QProcessEnvironment &environment, QProcess &) {
            environment.insert(QStringLiteral("PLAN_TEST_OPEN_FILES"), QString::number(openFiles));
        });
        ASSERT_EQ(firstLine(first), "primary");
        {
            std::vector<std::unique_ptr<QLocalSocket>> flood;
            for (int i = 0; i < floodSize; ++i) {
                flood.push_back(std::make_unique<QLocalSocket>());
                flood.back()->connectToServer(socketPath());
            }
            // Until every connection has been taken or refused.
            QElapsedTimer timer;
            timer.start();
            const auto connecting = [&flood] {
                return std::any_of(flood.begin(), flood.end(),
                                   [](const auto &socket) { return socket->state() == QLocalSocket::ConnectingState; });
            };
            while (connecting() && timer.elapsed() < BoundMs) {
                QCoreApplication::processEvents();
                QThread::msleep(10);
            }
        }
        expectEndsWithZero(startCopy());
        EXPECT_EQ(activations(), ++expectedActivations) << "the second start found the running copy";
        EXPECT_EQ(first->state(), QProcess::Running);
        first->closeWriteChannel();
        ASSERT_TRUE(first->waitForFinished(BoundMs));
    }
}

TEST_F(SingleInstanceTest, RuntimeFolderThatCannotHoldTheSocketFallsBackOrRunsUnmarked)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString temp = scratch.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString fallback = temp + QStringLiteral("/plotwright-runtime-") + QString::number(::getuid());

    // A relative runtime folder that exists where the copies start.
    ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("run"))));
    ::chmod(QFile::encodeName(scratch.filePath(QStringLiteral("run"))).constData(), 0700);
    // A private runtime folder whose socket path does not fit a Unix socket.
    QString deep = scratch.path();
    while (deep.size() < 120)
        deep += QStringLiteral("/a-rather-long-folder-name");
    ASSERT_TRUE(QDir().mkpath(deep));
    ::chmod(QFile::encodeName(deep).constData(), 0700);
    // A folder where the socket cannot be made: a folder of that name is in its place.
    QTemporaryDir blocked;
    ASSERT_TRUE(QDir().mkpath(SingleInstance::socketPath(blocked.path(), QStringLiteral("Plotwright"))));

    struct Case
    {
        const char *name;
        QString runtime;
        bool listens; ///< false: the copies run unmarked, each saying so once on standard error
    };
    const Case cases[] = {{"relative runtime folder", QStringLiteral("run"), true},
                          {"runtime folder too long for a socket", deep, true},
                          {"socket cannot be made", blocked.path(), false}};
    int expectedActivations = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto environment = [&](QProcessEnvironment &env, QProcess &process) {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.runtime);
            env.insert(QStringLiteral("TMPDIR"), temp);
            process.setWorkingDirectory(scratch.path());
        };
        QProcess *first = startCopy(false, environment);
        if (c.listens) {
            ASSERT_EQ(firstLine(first), "primary");
            EXPECT_TRUE(QFileInfo(SingleInstance::socketPath(fallback, QStringLiteral("Plotwright"))).exists())
                << "the socket is in the private fallback folder";
            expectEndsWithZero(startCopy(false, environment));
            EXPECT_EQ(activations(), ++expectedActivations);
        } else {
            EXPECT_EQ(firstLine(first), "failed");
            // The lock is not held, so the next start does not wait for a socket that is not there.
            QProcess *second = startCopy(false, environment);
            EXPECT_EQ(firstLine(second), "failed");
            for (QProcess *copy : {first, second}) {
                copy->closeWriteChannel();
                ASSERT_TRUE(copy->waitForFinished(BoundMs));
                const QByteArray errors = copy->readAllStandardError();
                EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
                EXPECT_TRUE(errors.contains("running as a copy of its own")) << errors.toStdString();
            }
            EXPECT_EQ(activations(), expectedActivations);
        }
        first->closeWriteChannel();
        first->waitForFinished(BoundMs);
    }
}

TEST(SingleInstanceFolder, PrivateFolderWhenTheRuntimeFolderIsUnsetOrShared)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    qputenv("TMPDIR", temp.path().toLocal8Bit());

    qunsetenv("XDG_RUNTIME_DIR");
    const QString own = SingleInstance::runtimeFolder();
    EXPECT_TRUE(own.startsWith(temp.path())) << own.toStdString();
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A runtime folder others may write into is not trusted.
    const QString shared = temp.filePath(QStringLiteral("shared"));
    ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0777), 0);
    ::chmod(QFile::encodeName(shared).constData(), 0777);
    qputenv("XDG_RUNTIME_DIR", shared.toLocal8Bit());
    EXPECT_EQ(SingleInstance::runtimeFolder(), own);

    QTemporaryDir privateFolder; // made with mode 0700
    qputenv("XDG_RUNTIME_DIR", privateFolder.path().toLocal8Bit());
    EXPECT_EQ(SingleInstance::runtimeFolder(), privateFolder.path());

    qunsetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
