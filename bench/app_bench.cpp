// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The desktop program's start-up and its largest Generate, as whole processes: the same steps
// as main() with a timing hook. Run under /usr/bin/time -v, with QT_QPA_PLATFORM=offscreen:
//   desktop_bench startup    start-up until the options window is shown, then end
//   desktop_bench generate   then Generate the largest building (Huge, 58 × 58 cells, Lots of
//                            walls, 5 floors, 6 entrances) until its plan window is shown, then end
// Each prints the milliseconds it measured on standard output.

#include "app/aboutwindow.h"
#include "app/application.h"
#include "app/optionswindow.h"
#include "app/planwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Huge with this seed draws the largest extents there are, 58 × 58 cells.
constexpr auto LargestSeed = "605";

/** Calls a function once, the first time a watched kind of window has been shown. */
class ShownHook final : public QObject
{
public:
    ShownHook(std::function<bool(QObject *)> matches, std::function<void(QWidget *)> then)
        : m_matches(std::move(matches)), m_then(std::move(then))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Shown means exposed: on the screen, ready to paint. Expose goes to the native window.
        auto *native = qobject_cast<QWindow *>(watched);
        if (m_done || event->type() != QEvent::Expose || native == nullptr || !native->isExposed()) {
            return false;
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->windowHandle() == native && m_matches(window)) {
                m_done = true;
                m_then(window);
                break;
            }
        }
        return false;
    }

private:
    std::function<bool(QObject *)> m_matches;
    std::function<void(QWidget *)> m_then;
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    const bool generate = argc > 1 && std::strcmp(argv[1], "generate") == 0;

    QApplication application(argc, argv);
    Plotwright::App::initialiseApplication(application);
    Plotwright::App::OptionsWindow options;
    Plotwright::App::AboutWindow about;
    options.setAboutWindow(&about);

    QElapsedTimer generateClock;
    ShownHook planShown([](QObject *watched) { return qobject_cast<Plotwright::App::PlanWindow *>(watched); },
                        [&generateClock](QWidget *plan) {
                            const QSize picture =
                                static_cast<Plotwright::App::PlanWindow *>(plan)->shownPicture().size();
                            std::printf("generate-to-plan-shown-ms %.1f (picture %d x %d)\n",
                                        generateClock.nsecsElapsed() / 1e6, picture.width(), picture.height());
                            QTimer::singleShot(0, plan, &QWidget::close);
                        });
    ShownHook optionsShown(
        [&options](QObject *watched) { return watched == &options; },
        [&](QWidget *) {
            std::printf("startup-to-options-shown-ms %.1f\n", clock.nsecsElapsed() / 1e6);
            if (!generate) {
                QTimer::singleShot(0, &application, &QCoreApplication::quit);
                return;
            }
            options.findChild<QRadioButton *>(QStringLiteral("radHuge"))->setChecked(true);
            options.findChild<QRadioButton *>(QStringLiteral("radLots"))->setChecked(true);
            options.findChild<QComboBox *>(QStringLiteral("lstFloors"))->setCurrentIndex(4);
            options.findChild<QComboBox *>(QStringLiteral("lstEntrances"))->setCurrentIndex(5);
            options.findChild<QLineEdit *>(QStringLiteral("edRandSeed"))->setText(QLatin1String(LargestSeed));
            QTimer::singleShot(0, &options, [&] {
                generateClock.start();
                options.generateClicked();
                QCoreApplication::quit();
            });
        });
    application.installEventFilter(&optionsShown);
    application.installEventFilter(&planShown);

    // A hook that never fires must not leave the process hanging.
    QTimer::singleShot(30000, &application, [] {
        std::fputs("the window was never shown\n", stderr);
        QCoreApplication::exit(1);
    });
    options.showNormal();
    return QApplication::exec();
}
