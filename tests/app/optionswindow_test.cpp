// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The options window, the About window and the help window, driven as a user drives them.

#include "app/application.h"
#include "app/helpwindow.h"
#include "apptesting.h"
#include "generator/seedtext.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Plotwright;
using AppTesting::DesktopTest;
using AppTesting::onceShown;

namespace {

using OptionsWindow = DesktopTest;

/** How many plan windows exist right now. */
qsizetype planWindowCount()
{
    // topLevelWidgets() lists hidden windows too, so a plan window that was closed but not
    // destroyed still counts. That is what lets a count of 0 show that the window is gone and not
    // merely out of sight.
    qsizetype count = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        count += qobject_cast<App::PlanWindow *>(window) != nullptr ? 1 : 0;
    }
    return count;
}

/** What an error or information box showed. */
struct BoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Keeps -1 until a box is recorded, so a test that expects 0 also fails when no box came up at
    // all.
    qsizetype planWindows = -1; ///< plan windows in existence while the box was up
    // Declared last, so this reference to the watch is released before the fields that its
    // callback writes to are destroyed.
    std::shared_ptr<AppTesting::Watch> watch;
};

/** Records the first message box that appears and presses its OK button. */
std::shared_ptr<BoxSeen> recordMessageBox()
{
    auto seen = std::make_shared<BoxSeen>();
    // The callback gets a raw pointer because the record already holds the watch: a shared pointer
    // captured there could make the two keep each other alive. The caller must therefore hold on
    // to the returned record for as long as a box may still appear.
    BoxSeen *record = seen.get();
    seen->watch = onceShown<QMessageBox>([record](QMessageBox *box) {
        BoxSeen *seen = record;
        seen->shown = true;
        seen->planWindows = planWindowCount();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            // A modal box without an OK button has to be closed as well, or its event loop would
            // go on and the test would never get control back.
            box->reject();
        }
    });
    return seen;
}

} // namespace

TEST_F(OptionsWindow, StartsWithTheDefaultChoicesAndLoadsTheDefaultSeed)
{
    struct Caption
    {
        const char *name;
        const char *text;
    };
    const std::vector<Caption> buttons{
        {"butGenerate", "Generate"}, {"butReSeed", "Reseed"},      {"butExit", "Exit"},   {"radTiny", "Tiny"},
        {"radSmall", "Small"},       {"radMedium", "Medium"},      {"radLarge", "Large"}, {"radHuge", "Huge"},
        {"radFew", "A Few"},         {"radNormal", "Normal"},      {"radLots", "Lots"},   {"radRect", "Rectangular"},
        {"radSquare", "Square"},     {"radIrregular", "Irregular"}};
    for (const Caption &button : buttons) {
        // A name that is not found is skipped here instead of dereferenced, so the remaining
        // captions are still compared.
        if (auto *found = control<QAbstractButton>(button.name)) {
            EXPECT_EQ(found->text().toStdString(), button.text) << button.name;
        }
    }
    const std::vector<Caption> groups{
        {"GroupBox1", "Building"}, {"GroupBox3", "Interior Walls"}, {"GroupBox2", "Shape"}};
    for (const Caption &group : groups) {
        if (auto *found = control<QGroupBox>(group.name)) {
            EXPECT_EQ(found->title().toStdString(), group.text) << group.name;
        }
    }
    // A set makes the order of the labels irrelevant, yet a missing label or an additional one
    // with a new text still makes the comparison fail.
    std::set<std::string> labels;
    for (const QLabel *label : intro->findChildren<QLabel *>()) {
        labels.insert(label->text().toStdString());
    }
    EXPECT_EQ(labels, (std::set<std::string>{"Random Seed", "Entrances", "Floors", "Title"}));

    for (const char *name : {"radMedium", "radNormal", "radRect"}) {
        EXPECT_TRUE(control<QRadioButton>(name)->isChecked()) << name;
    }
    EXPECT_TRUE(control<QPushButton>("butGenerate")->isDefault());

    auto *seed = control<QLineEdit>("edRandSeed");
    EXPECT_EQ(seed->text(), QStringLiteral("68026724"));
    EXPECT_FALSE(seed->isReadOnly()) << "the user may type a seed";
    EXPECT_GE(seed->maxLength(), 64) << "every seed text and building code fits";
    EXPECT_TRUE(control<QLineEdit>("edTitle")->text().isEmpty());

    // Each list must hold the numbers from 1 up to its count, so lstFloors with 5 items reads "1"
    // to "5". The count is asserted first because the loop below asks for exactly that many items.
    for (const auto &[name, count] : std::vector<std::pair<const char *, int>>{{"lstEntrances", 6}, {"lstFloors", 5}}) {
        auto *list = control<QComboBox>(name);
        EXPECT_FALSE(list->isEditable()) << name;
        ASSERT_EQ(list->count(), count) << name;
        for (int item = 0; item < count; ++item) {
            EXPECT_EQ(list->itemText(item), QString::number(item + 1)) << name;
        }
        EXPECT_EQ(list->currentText(), QStringLiteral("1")) << name;
    }

    EXPECT_EQ(intro->windowTitle(), QStringLiteral("Plotwright"));
    // Sizes convert from 120 to 96 pixels per inch by a factor of 0.8: 385 × 0.8 = 308 and 235 ×
    // 0.8 = 188.
    EXPECT_EQ(intro->centralWidget()->size(), QSize(308, 188)) << "385 × 235 at 120 pixels per inch";
    EXPECT_EQ(intro->minimumSize(), intro->maximumSize()) << "the window has a fixed size";
    EXPECT_FALSE(intro->windowFlags() & Qt::WindowMaximizeButtonHint);

    // The menu is looked up by its text, ampersand included, because text() returns the mnemonic
    // marker as part of the caption.
    QMenu *help = nullptr;
    for (QAction *item : intro->menuBar()->actions()) {
        if (item->menu() != nullptr && item->text() == QStringLiteral("&Help")) {
            help = item->menu();
        }
    }
    ASSERT_NE(help, nullptr);
    std::vector<std::string> items;
    for (const QAction *item : help->actions()) {
        // Name and caption are joined into one string so that a single comparison covers both, and
        // the order too. A separator would show up as a bare "=" and fail it.
        items.push_back(item->objectName().toStdString() + "=" + item->text().toStdString());
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Help2=&Help", "About1=&About"}));
}

// Sends real Tab keys to whichever widget has the focus, then walks Qt's focus chain directly. The
// key presses show only one stop for a radio group, so the order inside the groups needs the
// second way.
TEST_F(OptionsWindow, TabVisitsEveryControlInItsOrderStartingAtGenerate)
{
    showOptionsWindow();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("butGenerate"));

    // Each group of radio buttons is one stop, entered at its selected button.
    const std::vector<std::string> expected{"butReSeed",    "radMedium", "radNormal", "radRect", "edRandSeed",
                                            "lstEntrances", "lstFloors", "edTitle",   "butExit", "butGenerate"};
    std::vector<std::string> visited;
    // Ten presses starting at butGenerate end on butGenerate again, so the last entry also proves
    // that the order wraps round.
    for (std::size_t step = 0; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(visited, expected);
    // The focus is on butGenerate here, so one step back has to wrap to butExit, the last stop.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("butExit"));

    // Inside the groups the order is top to bottom, but Square comes first in Shape; with another
    // selection Tab enters there.
    std::vector<std::string> chain;
    // The focus chain is a ring, so the walk normally ends on coming back to butGenerate. The
    // limit of 40 applies to the names collected, in case that button does not turn up again.
    for (QWidget *next = control<QWidget>("butGenerate")->nextInFocusChain(); next != nullptr && chain.size() < 40;
         next = next->nextInFocusChain()) {
        if (next->objectName() == QStringLiteral("butGenerate")) {
            break;
        }
        // Qt moves the tab stop of a radio group to the button last focused, so every
        // control that can take the focus counts here.
        if (next->focusPolicy() != Qt::NoFocus && next->parentWidget() != nullptr && !next->objectName().isEmpty() &&
            next->window() == intro.get()) {
            chain.push_back(next->objectName().toStdString());
        }
    }
    const std::vector<std::string> wholeChain{"butReSeed", "radTiny",      "radSmall",   "radMedium",    "radLarge",
                                              "radHuge",   "radFew",       "radNormal",  "radLots",      "radSquare",
                                              "radRect",   "radIrregular", "edRandSeed", "lstEntrances", "lstFloors",
                                              "edTitle",   "butExit"};
    EXPECT_EQ(chain, wholeChain);

    // The three Tabs from butReSeed stop at radMedium, radNormal and then the Shape group, which
    // must now be entered at radIrregular instead of radRect.
    control<QRadioButton>("radIrregular")->setChecked(true);
    control<QPushButton>("butReSeed")->setFocus();
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("radIrregular"));
}

// Measures each caption with the control's own font and compares it with the room the current
// style leaves, so the result depends on the fonts and style in use when the test runs.
TEST_F(OptionsWindow, EveryCaptionFitsItsControl)
{
    showOptionsWindow();
    for (const QAbstractButton *button : intro->findChildren<QAbstractButton *>()) {
        // The style computes its metrics from an option that describes the widget, so the option
        // is filled from the button before any metric is asked for.
        QStyleOptionButton option;
        option.initFrom(button);
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        int room = button->width();
        if (qobject_cast<const QRadioButton *>(button) != nullptr) {
            // A radio button loses the width of its round indicator and the gap before the label;
            // a push button, in the other branch, loses its margin twice.
            room -= button->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, button) +
                    button->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, button);
            // The button must also stay inside its group's frame.
            EXPECT_LE(button->geometry().right(), button->parentWidget()->width() - 2)
                << button->objectName().toStdString();
            EXPECT_LE(button->geometry().bottom(), button->parentWidget()->height() - 1)
                << button->objectName().toStdString();
        } else {
            room -= 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        }
        EXPECT_LE(text, room) << button->objectName().toStdString();
        EXPECT_GE(button->height(), button->fontMetrics().height()) << button->objectName().toStdString();
    }
    for (const QGroupBox *group : intro->findChildren<QGroupBox *>()) {
        EXPECT_LT(group->fontMetrics().horizontalAdvance(group->title()) + 12, group->width())
            << group->objectName().toStdString();
    }
    for (const QLabel *label : intro->findChildren<QLabel *>()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_TRUE(intro->centralWidget()->rect().contains(label->geometry())) << label->text().toStdString();
    }
    for (const QLineEdit *edit : intro->findChildren<QLineEdit *>()) {
        EXPECT_GE(edit->height(), edit->fontMetrics().height() + 4) << edit->objectName().toStdString();
    }
    auto *seed = control<QLineEdit>("edRandSeed");
    // Eight digits is the length to allow for because a reseeded value has at most eight
    // characters. The 6 pixels are kept back from the box's width for its border.
    EXPECT_LT(seed->fontMetrics().horizontalAdvance(QStringLiteral("88888888")), seed->width() - 6)
        << "eight digits show whole";
}

// The key goes to the focused control itself, so each one has to let Return through to the default
// button. The names cover a push button, a radio button, two edit boxes and a list.
TEST_F(OptionsWindow, EnterPressesGenerateWhereverTheFocusIs)
{
    showOptionsWindow();
    for (const char *name : {"butGenerate", "radHuge", "edTitle", "lstFloors", "edRandSeed"}) {
        auto *target = control<QWidget>(name);
        target->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), target) << name;
        // The caption is copied inside the callback because the plan window no longer exists once
        // withPlanWindow() returns, as the count of 0 below requires.
        QString caption;
        const bool opened = withPlanWindow([target] { QTest::keyClick(target, Qt::Key_Return); },
                                           [&caption](App::PlanWindow *plan) { caption = plan->windowTitle(); });
        EXPECT_TRUE(opened) << name;
        EXPECT_EQ(caption, QStringLiteral("Plotwright - Level 1 - Untitled")) << name;
        EXPECT_EQ(planWindowCount(), 0) << "the plan window is freed after it closes";
    }
}

TEST_F(OptionsWindow, TypedSeedIsConvertedOnGenerateLikeAnyOther)
{
    struct Case
    {
        const char *typed;
        const char *inBox; ///< what the box holds: the whole text, as the command line takes it
        std::int32_t seed;
    };
    // The cases cover both hexadecimal prefixes, a leading space, signs and the limits of 32 bits.
    // "$2A" is 2 × 16 + 10 = 42, and "$FFFFFFFF" has all 32 bits set, which reads as -1 in a
    // signed number.
    const std::vector<Case> cases{{"$2A", "$2A", 42},
                                  {" 0x2a", " 0x2a", 42},
                                  {"-42", "-42", -42},
                                  {"123456789", "123456789", 123456789},
                                  {"$FFFFFFFF", "$FFFFFFFF", -1},
                                  {"-2147483648", "-2147483648", INT32_MIN}};
    for (const Case &c : cases) {
        showOptionsWindow();
        auto *box = control<QLineEdit>("edRandSeed");
        box->setFocus();
        // Typing replaces the selection, so without this the keys would be added to the seed left
        // by the default or by the previous case.
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(c.typed));
        EXPECT_EQ(box->text(), QLatin1String(c.inBox)) << c.typed;

        // The expected building is made straight from the window's current options, without a plan
        // window. Its seed is checked against the table first, so the comparison below cannot pass
        // with both sides holding the same wrong seed.
        const Generator::Building expected = Generator::makeBuilding(intro->currentOptions());
        EXPECT_EQ(expected.seed, c.seed) << c.typed;
        Generator::Building shown;
        EXPECT_TRUE(generate([&shown](App::PlanWindow *plan) { shown = plan->building(); })) << c.typed;
        EXPECT_TRUE(shown == expected) << c.typed;
    }
}

TEST_F(OptionsWindow, SeedThatIsNoIntegerShowsTheErrorBoxAndNothingElse)
{
    showOptionsWindow();
    auto *box = control<QLineEdit>("edRandSeed");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("abc"));

    // The watch has to be in place before the click: the box is shown and answered while the click
    // is still being handled, and the record is read directly afterwards.
    auto seen = recordMessageBox();
    QTest::mouseClick(control<QPushButton>("butGenerate"), Qt::LeftButton);

    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, QStringLiteral("Plotwright"));
    EXPECT_EQ(seen->text, QStringLiteral("'abc' is not a valid integer value."));
    EXPECT_EQ(seen->icon, QMessageBox::Critical);
    EXPECT_EQ(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The count was taken while the box was up; the next check counts again after it closed, so no
    // plan window may appear at either time.
    EXPECT_EQ(seen->planWindows, 0);
    EXPECT_EQ(planWindowCount(), 0);
    // The rejected text stays in the box and the window accepts input again, so the user can
    // correct what was typed.
    EXPECT_EQ(control<QLineEdit>("edRandSeed")->text(), QStringLiteral("abc"));
    EXPECT_TRUE(intro->isEnabled());
}

TEST_F(OptionsWindow, ReseedGivesANewValidSeedEachPress)
{
    showOptionsWindow();
    auto *seed = control<QLineEdit>("edRandSeed");
    auto *reseed = control<QPushButton>("butReSeed");

    // The seed shown at the start counts as seen, so after 50 presses the set can hold at most 51
    // entries.
    std::set<QString> seen{seed->text()};
    QString previous = seed->text();
    for (int press = 0; press < 50; ++press) {
        QTest::mouseClick(reseed, Qt::LeftButton);
        const QString text = seed->text();
        // Only neighbouring seeds must differ without exception; a repeat further apart is
        // tolerated by the count after the loop.
        EXPECT_NE(text, previous);
        EXPECT_LE(text.size(), 8);
        // seedFromText() reports text that is not a seed by throwing, so a call that does not
        // throw shows that Generate would accept this text.
        EXPECT_NO_THROW((void)Generator::seedFromText(text.toStdString())) << text.toStdString();
        seen.insert(text);
        previous = text;
    }
    // More than 45 means at least 46 different seeds out of 51, which leaves room for five
    // repeats.
    EXPECT_GT(seen.size(), 45U) << "seeds come from a source of entropy, not a short cycle";

    // The new seed is the one Generate loads.
    const std::int32_t value = Generator::seedFromText(seed->text().toStdString());
    // Links three things: the text in the box gives value, the options must carry the same seed,
    // and the building in the plan window must equal the one made from those options.
    const Generator::Building expected = Generator::makeBuilding(intro->currentOptions());
    EXPECT_EQ(expected.seed, value);
    Generator::Building shown;
    generate([&shown](App::PlanWindow *plan) { shown = plan->building(); });
    EXPECT_TRUE(shown == expected);
}

// Puts a FIFO where the settings file belongs and checks that guardSettingsFile() moves the
// settings elsewhere, that they still work there, and that the usual place can be restored. The
// steps depend on their order, because opening the FIFO could block the whole test program.
TEST_F(OptionsWindow, ASettingsFileThatIsAFifoIsLeftAloneAndGenerateStillWorks)
{
    // Read while it is still an ordinary file: opening the FIFO for reading would wait for a writer.
    const QString file = QSettings().fileName();
    const QString folder = QFileInfo(file).absolutePath();
    // mkfifo() does not create missing folders, so the path has to exist before it is called.
    ASSERT_TRUE(QDir().mkpath(folder));
    // mkfifo() fails when something already exists under the name, so an earlier settings file is
    // removed first.
    QFile::remove(file);
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);

    // Has to come before the window is shown and before Generate, since both run after the FIFO is
    // in place and Generate uses the settings. True means that the settings were redirected.
    EXPECT_TRUE(App::guardSettingsFile());
    showOptionsWindow();
    bool shown = false;
    EXPECT_TRUE(generate([&shown](App::PlanWindow *) { shown = true; })) << "Generate reads and writes settings";
    EXPECT_TRUE(shown);
    // Written through one QSettings object and read through another, so the value has to survive
    // outside the object that set it.
    QSettings().setValue(QStringLiteral("view/roomNumbers"), true);
    EXPECT_TRUE(QSettings().value(QStringLiteral("view/roomNumbers")).toBool());
    // The round trip above shows only that the settings work; the different file name shows that
    // they do not use the FIFO.
    EXPECT_NE(QSettings().fileName(), file);

    // Back to the test's own settings for the tests after this one.
    QFile::remove(file);
    // setPath() takes the root under which QSettings adds its own folder, so it gets the parent of
    // folder and not folder itself. The next line confirms that this leads back to the same file
    // name.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QFileInfo(folder).absolutePath());
    EXPECT_EQ(QSettings().fileName(), file);
    EXPECT_FALSE(App::guardSettingsFile()) << "an ordinary file, or none, is used as it is";
}

// Runs the real event loop once for each way of leaving and expects it to return 0, the code of a
// normal quit.
TEST_F(OptionsWindow, ExitAndClosingTheWindowEndTheProgram)
{
    struct Way
    {
        const char *name;
        std::function<void(App::OptionsWindow *)> end;
    };
    const std::vector<Way> ways{
        {"Exit button",
         [](App::OptionsWindow *window) {
             QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("butExit")), Qt::LeftButton);
         }},
        {"close box with the help window open",
         [](App::OptionsWindow *window) {
             // With the help window open, closing the options window does not close the last
             // window, so Qt's automatic quit alone would not be enough to end the loop here.
             window->showHelp();
             window->close();
         }},
    };
    for (const Way &way : ways) {
        showOptionsWindow();
        bool failSafe = false;
        // The timer fires only once exec() is running. Ending the program before that would have
        // no effect, because there would be no loop to leave yet.
        QTimer::singleShot(0, intro.get(), [this, &way] { way.end(intro.get()); });
        QTimer guard;
        guard.setSingleShot(true);
        // If the window fails to end the loop, this ends it after 10 seconds with code 1, so the
        // test fails instead of hanging. The timer is local to the round and declared after
        // failSafe, so it is destroyed first and cannot fire in the next round.
        QObject::connect(&guard, &QTimer::timeout, [&failSafe] {
            failSafe = true;
            QCoreApplication::exit(1);
        });
        guard.start(10000);
        EXPECT_EQ(QApplication::exec(), 0) << way.name;
        EXPECT_FALSE(failSafe) << way.name;
    }
}

TEST_F(OptionsWindow, AboutShowsItsTextsModallyEachTimeAndOkHidesIt)
{
    showOptionsWindow();
    // The second round proves that the action shows the window again after OK has hidden it.
    for (int time = 1; time <= 2; ++time) {
        bool modal = false;
        std::map<std::string, std::string> texts;
        std::vector<int> centres;
        // Starts as true and is combined with each label by "and", so one wrong label is enough to
        // make it false and later labels cannot restore it.
        bool blueAndBold = true;
        bool picture = false;
        // The window is examined while it is open, and the callback writes to this round's
        // variables by reference. The OK click at its end closes the window and lets trigger()
        // below return.
        const auto shown = onceShown<App::AboutWindow>([&](App::AboutWindow *window) {
            modal = QApplication::activeModalWidget() == window;
            for (const char *name : {"Label3", "Label1", "Label2"}) {
                const auto *label = window->findChild<QLabel *>(QLatin1String(name));
                // A missing label is passed over here but noticed later: centres then has fewer
                // than three entries, and its text reads as an empty string.
                if (label == nullptr) {
                    continue;
                }
                texts[name] = label->text().toStdString();
                centres.push_back(label->geometry().center().x());
                // The help's line is in the window's own font, so it fits.
                blueAndBold = blueAndBold &&
                              (label->font().bold() || label->objectName() == QStringLiteral("Label2")) &&
                              label->palette().color(QPalette::WindowText) == QColor(Qt::blue);
            }
            if (const auto *image = window->findChild<QLabel *>(QStringLiteral("Image1"))) {
                picture = !image->pixmap().isNull();
            }
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("butOK")), Qt::LeftButton);
        });
        intro->findChild<QAction *>(QStringLiteral("About1"))->trigger();

        ASSERT_TRUE(shown->ran()) << "time " << time;
        EXPECT_TRUE(modal);
        EXPECT_EQ(texts["Label3"], "The Random Building Generator");
        EXPECT_EQ(texts["Label1"], "Version 1.10");
        EXPECT_EQ(texts["Label2"], App::AboutWindow::helpAndLicence().toStdString());
        EXPECT_NE(texts["Label2"].find("F1"), std::string::npos);
        EXPECT_NE(texts["Label2"].find("/doc/plotwright"), std::string::npos) << "where the help and licence are";
        EXPECT_EQ(texts["Label2"].find("www."), std::string::npos) << "no web address";
        EXPECT_EQ(centres.size(), 3U);
        // A centre is rounded to a whole pixel, so labels of odd and even width may differ by 1
        // although they are aligned.
        for (const int centre : centres)
            EXPECT_NEAR(centre, centres.front(), 1) << "the lines are centred one above the other";
        EXPECT_TRUE(blueAndBold);
        EXPECT_TRUE(picture);
        EXPECT_FALSE(about->isVisible()) << "OK hides it again";
        EXPECT_EQ(about->windowTitle(), QStringLiteral("Plotwright"));
        // 400 × 239 at 120 pixels per inch, taller where the help's line takes two lines.
        EXPECT_EQ(about->width(), 320);
        EXPECT_GE(about->height(), 191);
        // As the height may grow with the text, the button is checked against the actual height to
        // be sure that it lies inside the window.
        EXPECT_LT(about->findChild<QPushButton *>(QStringLiteral("butOK"))->geometry().bottom(), about->height());
    }
}

TEST_F(OptionsWindow, HelpOpensTheHelpFileAtItsContentsOrSaysWhyNot)
{
    // Holds the unreadable help file and removes it with the folder when the test ends. The name
    // used for the missing file is never created in it.
    QTemporaryDir folder;
    const QString notHelp = folder.filePath(QStringLiteral("Plotwright.HLP"));
    QFile file(notHelp);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xff\xfe not a help file");
    // Closing writes out the buffered bytes, so the window finds the full content when it opens
    // the file.
    file.close();

    struct Case
    {
        const char *name;
        QString path;
        bool opens;
    };
    const std::vector<Case> cases{{"built in", App::OptionsWindow::builtInHelpFile(), true},
                                  {"missing", folder.filePath(QStringLiteral("missing.HLP")), false},
                                  {"not help", notHelp, false}};
    for (const Case &c : cases) {
        // A new window for each case keeps a help window opened in an earlier case from being
        // taken for the result of this one.
        intro = std::make_unique<App::OptionsWindow>();
        showOptionsWindow();
        intro->setHelpFile(c.path);
        // Also recorded when the file should open, because that case has to show that no box
        // appeared.
        auto seen = recordMessageBox();
        intro->findChild<QAction *>(QStringLiteral("Help2"))->trigger();
        QApplication::processEvents();
        App::HelpWindow *help = intro->helpWindow();
        if (c.opens) {
            ASSERT_NE(help, nullptr) << c.name;
            EXPECT_TRUE(help->isVisible()) << c.name;
            EXPECT_FALSE(seen->shown) << c.name;
            EXPECT_EQ(help->browser()->source().fragment(), QStringLiteral("contents")) << c.name;
            EXPECT_EQ(help->browser()->documentTitle(), QStringLiteral("Plotwright Help")) << c.name;
            const QString text = help->browser()->toPlainText();
            for (const char *topic : {"Random Seed", "Print 25mm Scale", "25.6", "stair", "Reseed", "Interior Walls"}) {
                EXPECT_TRUE(text.contains(QLatin1String(topic))) << topic;
            }
        } else {
            // The box is up before the trigger returns; it was answered by recordMessageBox().
            EXPECT_TRUE(seen->shown) << c.name;
            EXPECT_EQ(seen->icon, QMessageBox::Critical) << c.name;
            EXPECT_TRUE(seen->text.startsWith(QStringLiteral("The help file \""))) << seen->text.toStdString();
            EXPECT_TRUE(seen->text.endsWith(QLatin1Char('.'))) << seen->text.toStdString();
            // Either outcome is accepted after an error: no help window was made, or one exists
            // but is hidden.
            EXPECT_TRUE(help == nullptr || !help->isVisible()) << c.name;
        }
        AppTesting::closeAllWindows();
    }
}

// Registered twice with ctest: as it stands, and with QT_SCALE_FACTOR=2 for a screen of 192 pixels per inch.
TEST_F(OptionsWindow, NoTwoControlsOverlap)
{
    // The expected ratio comes from the same variable that Qt reads for scaling, so one test body
    // serves both runs.
    const qreal ratio =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    showOptionsWindow();
    // Stops here if the scaling did not take effect, since the run would then only repeat the
    // unscaled case.
    ASSERT_EQ(intro->devicePixelRatio(), ratio);

    // Every control with its place in the client area; a control inside a group meets only its neighbours.
    struct Placed
    {
        QString name;
        QRect area;
        const QWidget *widget;
    };
    std::vector<Placed> controls;
    QWidget *client = intro->centralWidget();
    for (QWidget *widget : client->findChildren<QWidget *>()) {
        // Takes the direct children of the client area and of its groups. Widgets nested deeper,
        // such as the inner parts of a list box, are left out because they lie on top of their
        // owner by design.
        if (!widget->isVisible() || widget->parentWidget() == nullptr ||
            (widget->parentWidget() != client && qobject_cast<QGroupBox *>(widget->parentWidget()) == nullptr)) {
            continue;
        }
        const QString name =
            widget->objectName().isEmpty() ? widget->property("text").toString() : widget->objectName();
        // Positions are converted to the client area's coordinates, because those of controls in
        // different groups could not be compared otherwise.
        controls.push_back({name, QRect(widget->mapTo(client, QPoint(0, 0)), widget->size()), widget});
    }
    // Guards the loops below: with too few controls collected they would pass without having
    // compared much.
    ASSERT_GE(controls.size(), 24U) << "buttons, groups, radio buttons, boxes, lists and labels";
    for (std::size_t a = 0; a < controls.size(); ++a) {
        EXPECT_TRUE(client->rect().contains(controls[a].area)) << controls[a].name.toStdString();
        // Starting at a + 1 compares each pair once and no control with itself.
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            // A group and the radio buttons in it overlap by nature, so such pairs are skipped.
            if (controls[a].widget->isAncestorOf(controls[b].widget) ||
                controls[b].widget->isAncestorOf(controls[a].widget)) {
                continue;
            }
            // intersects() needs at least one shared pixel, so controls that merely touch are
            // fine: one ending at column 9 does not meet one starting at column 10.
            EXPECT_FALSE(controls[a].area.intersects(controls[b].area))
                << controls[a].name.toStdString() << " and " << controls[b].name.toStdString();
        }
    }
}

TEST_F(OptionsWindow, HelpForwardReturnsToTheSectionLeftWithBack)
{
    showOptionsWindow();
    intro->findChild<QAction *>(QStringLiteral("Help2"))->trigger();
    QApplication::processEvents();
    App::HelpWindow *help = intro->helpWindow();
    ASSERT_NE(help, nullptr);
    QTextBrowser *browser = help->browser();
    // The click and the scroll positions below depend on the final layout, so the test waits until
    // the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));

    // A link of the contents to a section far down, clicked as the user clicks it.
    QTextCursor link;
    // Looks for the first piece of text that links to the section. The break leaves only the inner
    // loop; the outer one stops because link is no longer null.
    for (QTextBlock block = browser->document()->begin(); block.isValid() && link.isNull(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorHref() == QStringLiteral("#tiles")) {
                link = QTextCursor(browser->document());
                // One character past the start puts the cursor within the link's text, not on the
                // boundary with whatever stands before it.
                link.setPosition(fragment.fragment().position() + 1);
                break;
            }
        }
    }
    ASSERT_FALSE(link.isNull()) << "no link to #tiles in the contents";
    // cursorRect() answers in the viewport's coordinates, so the click is sent to the viewport and
    // not to the browser itself.
    const QPoint onLink = browser->cursorRect(link).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, onLink);
    QApplication::processEvents();
    ASSERT_EQ(browser->source().fragment(), QStringLiteral("tiles"));
    const int section = browser->verticalScrollBar()->value();
    // The section must lie below the top, otherwise the comparisons of scroll positions after Back
    // and Forward would prove nothing.
    ASSERT_GT(section, 0);

    help->findChild<QAction *>(QStringLiteral("helpBack"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("contents"));
    // Any position above the section will do after Back, while Forward has to restore the recorded
    // value exactly.
    EXPECT_LT(browser->verticalScrollBar()->value(), section);

    help->findChild<QAction *>(QStringLiteral("helpForward"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("tiles"));
    EXPECT_EQ(browser->verticalScrollBar()->value(), section) << "back at the section, not at its link";
}
