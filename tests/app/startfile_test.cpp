// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The desktop program started with a plan file whose name is not UTF-8: as the running copy it
// opens it, and as a second start it hands it to the running copy, which opens it.

#include "app/filenames.h"
#include "app/optionswindow.h"
#include "app/planwindow.h"
#include "app/singleinstance.h"
#include "plan/plan.h"
#include "plan/planfile.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Plotwright;

namespace {

constexpr int BoundMs = 30000; // generous: the machine may be busy; nothing here is timed

/** Starts the desktop program with the argument @p file, its bytes as they are, and @p environment added. */
pid_t startProgram(const QByteArray &file, const std::vector<std::string> &environment)
{
    std::vector<std::string> variables = environment;
    for (char **variable = environ; *variable != nullptr; ++variable)
        variables.emplace_back(*variable);
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    std::vector<char *> envp;
    for (std::string &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const char *argv[] = {PLAN_DESKTOP_PROGRAM, file.constData(), nullptr};
    ::execve(PLAN_DESKTOP_PROGRAM, const_cast<char *const *>(argv), envp.data());
    ::_exit(127);
}

/** Runs the event loop until @p done holds or the bound passes; returns whether it holds. */
template <typename Condition> bool processEventsUntil(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < BoundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class StartFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(runtime.isValid());
        // Byte 0xff is never UTF-8: Qt alone would read it as U+FFFD and look for another file.
        file = QFile::encodeName(folder.path()) + QByteArrayLiteral("/inn\xff.plotwright");
        Generator::GenerationOptions options;
        options.SeedText = "605";
        options.FurnishAs = Generator::Kind::Inn;
        plan = Document::makePlan(options);
        std::ofstream out(file.toStdString(), std::ios::binary);
        out << Document::writePlan(plan);
    }

    // Qt's own removal of the folder would look for the name with U+FFFD in it.
    void TearDown() override { ::unlink(file.constData()); }

    QTemporaryDir folder;
    QTemporaryDir runtime;
    QByteArray file;
    Document::Plan plan;
};

} // namespace

TEST_F(StartFile, ASecondStartHandsOverTheFileAndTheRunningCopyOpensIt)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    App::SingleInstance instance(QStringLiteral("Plotwright"));
    ASSERT_EQ(instance.start(), App::SingleInstance::State::Primary);
    App::OptionsWindow options;
    QObject::connect(&instance, &App::SingleInstance::openRequested, &options, &App::OptionsWindow::openHandedFile);
    options.show();

    bool shown = false;
    bool samePlan = false;
    QByteArray shownFile;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (auto *window = qobject_cast<App::PlanWindow *>(QApplication::activeModalWidget());
            window != nullptr && window->isVisible()) {
            shown = true;
            samePlan = window->plan() == plan;
            shownFile = App::filePathBytes(window->filePath());
            window->close();
        }
    });
    ticker.start(50);
    const pid_t second = startProgram(file, {"XDG_RUNTIME_DIR=" + runtime.path().toStdString()});
    ASSERT_GT(second, 0);
    int status = -1;
    bool reaped = false;
    const bool ended =
        processEventsUntil([&] { return reaped = reaped || ::waitpid(second, &status, WNOHANG) == second; });
    if (!ended) {
        ::kill(second, SIGKILL);
        ::waitpid(second, &status, 0);
    }
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(processEventsUntil([&] { return shown; }));
    EXPECT_TRUE(samePlan);
    EXPECT_EQ(shownFile, file);
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST_F(StartFile, StartedWithTheFileTheProgramOpensIt)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const pid_t program = startProgram(
        file, {"XDG_RUNTIME_DIR=" + runtime.path().toStdString(), "XDG_CONFIG_HOME=" + config.path().toStdString()});
    ASSERT_GT(program, 0);
    // Opened, it is put first in Open Recent, which the settings file keeps at once.
    QString settingsFile;
    const bool noted = processEventsUntil([&] {
        QDirIterator found(config.path(), {QStringLiteral("*.conf")}, QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext()) {
            const QString path = found.next();
            QFile settings(path);
            if (settings.open(QIODevice::ReadOnly) && settings.readAll().contains("recent=")) {
                settingsFile = path;
                return true;
            }
        }
        return false;
    });
    ::kill(program, SIGTERM);
    int status = 0;
    ::waitpid(program, &status, 0);
    ASSERT_TRUE(noted) << "the file was not opened";
    const QVariantList recent = QSettings(settingsFile, QSettings::IniFormat).value("files/recent").toList();
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent.front().toByteArray(), file);
}

int main(int argc, char **argv)
{
    // Listing the tests at build time happens without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Open Recent and the dialogs' folder of this process go to a settings folder of the test's own.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
