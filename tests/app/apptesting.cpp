// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "apptesting.h"

#include "app/application.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace Plotwright::AppTesting {

QApplication &testApplication()
{
    // Made once and never destroyed: widgets of static objects may still refer to it at exit.
    static QApplication *application = [] {
        static QTemporaryDir folder;
        const QString config = folder.filePath(QStringLiteral("screens.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                       R"( "logicalDpi": 96, "dpr": 1}]})");
            file.close();
        }
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
        // Settings the windows remember go to a folder of the test's own, unless the test chose one.
        if (!QStandardPaths::isTestModeEnabled()) {
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
        }
        static int argc = 1;
        static char name[] = "app_test";
        static char *argv[] = {name, nullptr};
        auto *made = new QApplication(argc, argv);
        App::initialiseApplication(*made);
        return made;
    }();
    return *application;
}

void closeAllWindows()
{
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        if (QApplication::activeModalWidget() == modal) {
            break;
        }
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            window->close();
        }
    }
}

void DesktopTest::SetUp()
{
    testApplication();
    intro = std::make_unique<App::TBuildIntro>();
    about = std::make_unique<App::TBuildSplash>();
    intro->setAboutWindow(about.get());
}

void DesktopTest::TearDown()
{
    closeAllWindows();
    intro.reset();
    about.reset();
}

void DesktopTest::showOptionsWindow()
{
    intro->show();
    // Generous: activation waits on the event loop, which a busy machine may hold up.
    EXPECT_TRUE(QTest::qWaitForWindowActive(intro.get(), 20000));
}

bool DesktopTest::withPlanWindow(const std::function<void()> &trigger,
                                 const std::function<void(Display::TBuildScr *)> &inspect)
{
    const auto shown = onceShown<Display::TBuildScr>([inspect](Display::TBuildScr *plan) {
        inspect(plan);
        if (auto *exit = plan->findChild<QAction *>(QStringLiteral("Exit1")); exit != nullptr) {
            exit->trigger();
        } else {
            plan->reject();
        }
    });
    trigger();
    // No window manager hands the activation back to the options window when the plan window goes.
    if (intro != nullptr && intro->isVisible()) {
        intro->activateWindow();
        // Generous: activation waits on the event loop, which a busy machine may hold up.
        EXPECT_TRUE(QTest::qWaitForWindowActive(intro.get(), 20000));
    }
    return shown->ran();
}

bool DesktopTest::generate(const std::function<void(Display::TBuildScr *)> &inspect)
{
    auto *button = control<QPushButton>("butGenerate");
    return withPlanWindow([button] { QTest::mouseClick(button, Qt::LeftButton); }, inspect);
}

} // namespace Plotwright::AppTesting

// LeakSanitizer's hook, read only in sanitizer builds: fontconfig keeps its configuration until
// the process ends and Qt never releases it, which is no leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
