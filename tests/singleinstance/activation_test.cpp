// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The running copy's side: the options window of this process is the first copy, and the real
// program started as a second copy brings it forward.
#include "app/buildintro.h"
#include "app/singleinstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using Plotwright::App::SingleInstance;
using Plotwright::App::TBuildIntro;

namespace {

constexpr int BoundMs = 20000; // generous: the machine may be busy; nothing here is timed

/** Runs the event loop until @p done holds or the bound passes; returns whether it holds. */
template <typename Condition> bool processEventsUntil(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < BoundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

/** Starts the real program in @p runtime and waits, serving our events, until it ends. */
int secondStart(const QString &runtime)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PLAN_DESKTOP_PROGRAM), QStringList());
    if (!process.waitForStarted(BoundMs))
        return -1;
    if (!processEventsUntil([&] { return process.state() == QProcess::NotRunning; })) {
        process.kill();
        process.waitForFinished(BoundMs);
        return -2;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
}

class ActivationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        ASSERT_EQ(m_instance.start(), SingleInstance::State::Primary);
        QObject::connect(&m_instance, &SingleInstance::activationRequested, &m_options,
                         &TBuildIntro::activateApplication);
        m_options.show();
    }

    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir m_runtime;
    SingleInstance m_instance{QStringLiteral("Plotwright")};
    TBuildIntro m_options;
};

} // namespace

TEST_F(ActivationTest, MinimisedCopyIsRestoredAndTheSecondStartEndsWithZero)
{
    m_options.showMinimized();
    ASSERT_TRUE(processEventsUntil([&] { return m_options.isMinimized(); }));

    EXPECT_EQ(secondStart(m_runtime.path()), 0);
    EXPECT_FALSE(m_options.isMinimized());
    EXPECT_TRUE(m_options.isVisible());
}

TEST_F(ActivationTest, OpenPlanWindowStaysOpen)
{
    // Generate opens the plan window modally; the second start comes while it is shown.
    int exitCode = -100;
    QWidget *plan = nullptr;
    bool planOpenAfterwards = false;
    // A repeating timer does the work once the plan window is up, then closes it until the
    // modal showing has ended (a close that lands before the showing began is repeated).
    QTimer ticker;
    bool done = false;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!done && modal != nullptr && modal->isVisible()) {
            done = true;
            plan = modal;
            exitCode = secondStart(m_runtime.path());
            planOpenAfterwards = plan->isVisible() && QApplication::activeModalWidget() == plan;
        } else if (done && modal != nullptr) {
            modal->close();
        }
    });
    ticker.start(50);
    m_options.butGenerateClick(); // returns once the plan window is closed
    EXPECT_NE(plan, nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(planOpenAfterwards);
}

int main(int argc, char **argv)
{
    // Listing the tests at build time happens without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
