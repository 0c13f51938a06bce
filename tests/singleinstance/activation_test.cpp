// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The running copy's side: the options window of this process is the first copy, and the real
// program started as a second copy brings it forward.
#include "app/optionswindow.h"
#include "app/planwindow.h"
#include "app/singleinstance.h"
#include "plan/planfile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using Plotwright::App::OptionsWindow;
using Plotwright::App::SingleInstance;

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

/** Starts the real program in @p runtime with @p arguments and waits, serving our events, until it ends. */
int secondStart(const QString &runtime, const QStringList &arguments = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PLAN_DESKTOP_PROGRAM), arguments);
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
                         &OptionsWindow::activateApplication);
        QObject::connect(&m_instance, &SingleInstance::openRequested, &m_options, &OptionsWindow::openHandedFile);
        m_options.show();
    }

    void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

    QTemporaryDir m_runtime;
    SingleInstance m_instance{QStringLiteral("Plotwright")};
    OptionsWindow m_options;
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
    m_options.generateClicked(); // returns once the plan window is closed
    EXPECT_NE(plan, nullptr);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(planOpenAfterwards);
}

TEST_F(ActivationTest, AFileHandedOverOpensInAPlanWindowAndABadOneShowsTheErrorBox)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Plotwright::Generator::GenerationOptions options;
    options.SeedText = "605";
    options.FurnishAs = Plotwright::Generator::Kind::Keep;
    const Plotwright::Document::Plan plan = Plotwright::Document::makePlan(options);
    const QString good = folder.filePath(QStringLiteral("keep.plotwright"));
    const QString bad = folder.filePath(QStringLiteral("bad.plotwright"));
    for (const auto &[path, text] :
         {std::pair{good, Plotwright::Document::writePlan(plan)}, std::pair{bad, std::string("[]")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    // What comes up modally once the second start has ended: the plan window on the file, or the error box.
    bool planShown = false;
    bool samePlan = false;
    QString shownFile;
    QString error;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *window = qobject_cast<Plotwright::App::PlanWindow *>(modal);
            window != nullptr && window->isVisible()) {
            planShown = true;
            samePlan = window->plan() == plan;
            shownFile = window->filePath();
            window->close();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal); box != nullptr && box->isVisible()) {
            error = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    ticker.start(50);
    EXPECT_EQ(secondStart(m_runtime.path(), {good}), 0);
    ASSERT_TRUE(processEventsUntil([&] { return planShown; }));
    EXPECT_TRUE(samePlan);
    EXPECT_EQ(shownFile, good);

    EXPECT_EQ(secondStart(m_runtime.path(), {bad}), 0);
    ASSERT_TRUE(processEventsUntil([&] { return !error.isEmpty(); }));
    EXPECT_TRUE(error.startsWith(bad + QStringLiteral(": "))) << error.toStdString();
    EXPECT_TRUE(m_options.isVisible());
}

int main(int argc, char **argv)
{
    // Listing the tests at build time happens without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Open Recent and the dialogs' folder are kept in a settings folder of the test's own.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
