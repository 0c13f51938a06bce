// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "apptesting.h"

#include "app/application.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace Plotwright::AppTesting {

namespace {

/** The letter marked by a single '&' in @p text, in lower case; null when there is none. */
QChar letterOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&')
                return text[i + 1].toLower();
            ++i;
        }
    }
    return {};
}

/** Adds to @p faults every one of @p actions without a letter, or with the letter of one before it. */
void checkLetters(const QList<QAction *> &actions, const QString &where, QStringList &faults)
{
    QString taken;
    for (const QAction *action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QChar letter = letterOf(action->text());
        if (letter.isNull())
            faults.append(where + QStringLiteral(": \"") + action->text() + QStringLiteral("\" has no letter"));
        else if (taken.contains(letter))
            faults.append(where + QStringLiteral(": \"") + action->text() + QStringLiteral("\" shares its letter"));
        else
            taken.append(letter);
    }
}

} // namespace

QStringList menuLetterFaults(const QMenuBar &bar)
{
    QStringList faults;
    checkLetters(bar.actions(), QStringLiteral("menu bar"), faults);
    for (const QAction *action : bar.actions()) {
        if (action->menu() != nullptr)
            checkLetters(action->menu()->actions(), action->text(), faults);
    }
    return faults;
}

std::vector<QWidget *> tabStops(QWidget *window)
{
    std::vector<QWidget *> stops;
    QWidget *start = window->focusWidget();
    if (start == nullptr)
        return stops;
    // Followed in the window itself: the offscreen platform may leave another window the application's focus.
    for (int press = 0; press < 80; ++press) {
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QWidget *now = window->focusWidget();
        if (now == nullptr || now == start)
            break;
        stops.push_back(now);
    }
    return stops;
}

std::vector<QWidget *> reachableControls(QWidget *window)
{
    std::vector<QWidget *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || (widget->focusPolicy() & Qt::TabFocus) == 0 ||
            widget->focusProxy() != nullptr || widget->window() != window)
            continue;
        if (auto *radio = qobject_cast<QRadioButton *>(widget); radio != nullptr && !radio->isChecked()) {
            bool otherChecked = false;
            for (const QRadioButton *sibling :
                 radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
                otherChecked = otherChecked || sibling->isChecked();
            if (otherChecked)
                continue;
        }
        controls.push_back(widget);
    }
    return controls;
}

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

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
        auto *made = new App::Application(argc, argv);
        App::initialiseApplication(*made);
        return made;
    }();
    return *application;
}

void acceptFileDialog(QFileDialog *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (edit != nullptr && buttons != nullptr) {
        edit->setText(name);
        for (QAbstractButton *button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    }
    ADD_FAILURE() << "no name box or accept button in the file dialog";
    dialog->reject();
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
    intro = std::make_unique<App::OptionsWindow>();
    about = std::make_unique<App::AboutWindow>();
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
                                 const std::function<void(App::PlanWindow *)> &inspect)
{
    const auto shown = onceShown<App::PlanWindow>([inspect](App::PlanWindow *plan) {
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

bool DesktopTest::generate(const std::function<void(App::PlanWindow *)> &inspect)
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
