// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "app/aboutwindow.h"
#include "app/optionswindow.h"
#include "app/planwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Plotwright::AppTesting {

/**
 * The test program's application, made on first use: the offscreen platform with one screen
 * of 1024 × 768 pixels, set up as the desktop program sets up its own.
 */
QApplication &testApplication();

/**
 * What is wrong with the keyboard letters of @p bar: a menu or a command on the bar without a letter of its own
 * among the bar's, an item without one of its own within its menu. Empty when nothing is.
 */
[[nodiscard]] QStringList menuLetterFaults(const QMenuBar &bar);

/**
 * The controls Tab visits in @p window, in order, from the one that has the focus until it comes round again (at most
 * 80 presses). The window must be active.
 */
[[nodiscard]] std::vector<QWidget *> tabStops(QWidget *window);

/**
 * The controls a user can reach in @p window: shown, enabled, taking the focus from Tab and not standing in for
 * another; of each group of radio buttons only the one checked, as Tab enters a group there.
 */
[[nodiscard]] std::vector<QWidget *> reachableControls(QWidget *window);

/** The name a screen reader reads for @p widget. */
[[nodiscard]] QString accessibleName(QWidget *widget);

/**
 * Types @p name into Qt's own file dialog @p dialog and presses its accept button, as a user saves or
 * opens; fails the test and cancels the dialog when it has no name box or accept button.
 */
void acceptFileDialog(QFileDialog *dialog, const QString &name);

/** Closes every window that is open, modal ones first, so that a failed test cannot hang the next. */
void closeAllWindows();

/** Watches for a window to appear; stops watching when destroyed. */
class Watch
{
public:
    Watch() = default;
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;
    ~Watch() { delete m_timer.data(); }

    /** Whether the window appeared and the action ran. */
    [[nodiscard]] bool ran() const noexcept { return m_ran; }

private:
    template <typename T> friend std::shared_ptr<Watch> onceShown(std::function<void(T *)> action);

    QPointer<QTimer> m_timer;
    bool m_ran = false;
};

/**
 * Calls @p action once on the first visible window of type @p T, as soon as it appears while an
 * event loop runs (a modal showing, typically). Gives up after ten seconds and closes every
 * window, so that a window that never appears fails the test instead of hanging it. Keep the
 * watch while the window is expected: dropping it stops the watching.
 */
template <typename T> std::shared_ptr<Watch> onceShown(std::function<void(T *)> action)
{
    auto watch = std::make_shared<Watch>();
    auto *timer = new QTimer;
    watch->m_timer = timer;
    std::weak_ptr<Watch> weak = watch;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, weak, action] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *shown = qobject_cast<T *>(window); shown != nullptr && shown->isVisible()) {
                timer->stop();
                if (const auto alive = weak.lock()) {
                    alive->m_ran = true;
                }
                action(shown);
                return;
            }
        }
        if (clock->elapsed() > 10000) {
            timer->stop();
            closeAllWindows();
        }
    });
    timer->start(5);
    return watch;
}

/**
 * An options window with an About window, as the desktop program
 * makes them; everything is closed again after each test.
 */
class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** The control @p name of the options window; fails the test when there is none. */
    template <typename T> T *control(const char *name) const
    {
        auto *found = intro->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }

    /** Shows the options window and waits until it is the active window. */
    void showOptionsWindow();

    /**
     * Runs @p trigger, which should open a plan window; once the window is shown, calls
     * @p inspect on it and then chooses its Exit. Returns whether a plan window appeared.
     */
    bool withPlanWindow(const std::function<void()> &trigger, const std::function<void(App::PlanWindow *)> &inspect);

    /** Presses Generate with the mouse; see withPlanWindow(). */
    bool generate(const std::function<void(App::PlanWindow *)> &inspect);

    std::unique_ptr<App::OptionsWindow> intro;
    std::unique_ptr<App::AboutWindow> about;
};

} // namespace Plotwright::AppTesting
