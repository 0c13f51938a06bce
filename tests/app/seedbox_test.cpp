// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The seed box and the building code: the desktop takes what the command line takes, and a
// code copied from a plan window makes that building again.

#include "apptesting.h"
#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/tileset.h"
#include "generator/building.h"
#include "generator/furnishing.h"
#include "generator/generationoptions.h"
#include "tests/cli/clirun.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace Plotwright;
using AppTesting::DesktopTest;
using AppTesting::onceShown;

namespace {

/** What pressing Generate gave: the building shown, or the text of the error box. */
struct Outcome
{
    // Filled only from the callback of generate(), so a refused seed leaves it empty and
    // has_value() alone tells success from refusal.
    std::optional<Generator::Building> building;
    QString error;
};

/** The seed the command line's JSON line starts with. */
std::optional<std::int32_t> jsonSeed(const std::string &json)
{
    // The key has to open the output, so an error message yields nullopt instead of a number
    // picked from the middle of some text.
    const std::string key = "{\"seed\": ";
    if (json.rfind(key, 0) != 0)
        return std::nullopt;
    // stol reads a leading minus and stops at the first character that is no digit: from "42,
    // \"grid_width\"..." it takes 42.
    return static_cast<std::int32_t>(std::stol(json.substr(key.size())));
}

/** Sets what View > Furnish As and View > Secret Doors remember, and puts back what they remembered before. */
class RememberedView
{
public:
    // The old values are read in the initialiser list, before the body overwrites them. Read any
    // later, they would be the test's own choices, and the destructor would restore nothing.
    RememberedView(Generator::Kind kind, Generator::SecretDoorAmount secretDoors)
        : m_kind(App::PlanWindow::rememberedKind()), m_secretDoors(App::PlanWindow::rememberedSecretDoors())
    {
        App::PlanWindow::rememberKind(kind);
        App::PlanWindow::rememberSecretDoors(secretDoors);
    }
    // Runs too when a failed ASSERT leaves the test early, so the next test does not start with
    // this one's choices.
    ~RememberedView()
    {
        App::PlanWindow::rememberKind(m_kind);
        App::PlanWindow::rememberSecretDoors(m_secretDoors);
    }
    // Each copy would run the restoring destructor, and one that ended early would undo the
    // choices while the test still relied on them.
    RememberedView(const RememberedView &) = delete;
    RememberedView &operator=(const RememberedView &) = delete;

private:
    Generator::Kind m_kind;
    Generator::SecretDoorAmount m_secretDoors;
};

/** The object name of the item of @p menu in @p plan that carries the tick; empty when none does. */
std::string tickedItem(const App::PlanWindow *plan, const char *menu)
{
    // The plan must hold a menu of this name, as the pointer is used at once. The first ticked
    // item in menu order is the answer.
    for (const QAction *item : plan->findChild<QMenu *>(QLatin1String(menu))->actions())
        if (item->isChecked())
            return item->objectName().toStdString();
    return {};
}

/** What a plan window showed of its building, and what it copied as its code. */
struct ShownPlan
{
    // Held by value, because the tests compare it after the callback that had the plan window has
    // returned.
    std::optional<Generator::Building> building;
    QImage picture;
    std::string furnishTicked;
    std::string secretDoorsTicked;
    std::string copiedCode;
};

/** Level 1 of @p building as the plan window draws it for the game master, room numbers off. */
QImage gameMastersPicture(const Generator::Building &building)
{
    // The furnishing is painted over the finished building picture, so this order matters. Tests
    // compare the result with shownPicture() as whole images; a different level, style or audience
    // here would fail them all.
    QImage picture = Display::DrawBuilding(building, 1, Display::TileSet::fromResources()).picture;
    Display::drawFurnishing(picture, building, 1, Display::PlanStyle::Plan, Display::Audience::GameMaster);
    return picture;
}

} // namespace

// Drives the options window as a user would, by clipboard and Generate. The tests call
// showOptionsWindow() first, as the helpers look up its controls. generateFrom() takes a refusal
// as a valid result, while showPlanOf() fails the test when no plan opens; both begin with
// pasteIntoSeedBox().
class SeedBoxTest : public DesktopTest
{
protected:
    /** Puts @p text into the seed box as a paste, in place of what it held. */
    void pasteIntoSeedBox(const QString &text)
    {
        auto *box = control<QLineEdit>("edRandSeed");
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        // With everything selected the paste replaces the old text; otherwise it would be inserted
        // at the cursor and make a mixed seed.
        box->selectAll();
        box->paste();
        // A box that cut or filtered the text would have the rest of the test judge another seed
        // than the one named.
        EXPECT_EQ(box->text(), text) << "the box keeps the whole text";
    }

    /** Puts @p text into the seed box as a paste, presses Generate and tells what followed. */
    Outcome generateFrom(const QString &text)
    {
        pasteIntoSeedBox(text);
        Outcome outcome;
        // Set up before Generate is pressed, since a refusal brings the box up during that press.
        // accept() closes it again, which leaves the options window free for the next text.
        const auto errors = onceShown<QMessageBox>([&outcome](QMessageBox *shown) {
            outcome.error = shown->text();
            shown->accept();
        });
        // The result of generate() is not checked here: no plan window is just what a refused text
        // should give, and the caller compares that with its own expectation.
        generate([&outcome](App::PlanWindow *plan) { outcome.building = plan->building(); });
        return outcome;
    }

    /** Puts @p text into the seed box as a paste, presses Generate and tells what the plan window showed. */
    ShownPlan showPlanOf(const QString &text)
    {
        pasteIntoSeedBox(text);
        ShownPlan shown;
        const bool opened = generate([&shown](App::PlanWindow *plan) {
            shown.building = plan->building();
            shown.picture = plan->shownPicture();
            shown.furnishTicked = tickedItem(plan, "FurnishAs1");
            shown.secretDoorsTicked = tickedItem(plan, "SecretDoors1");
            // The clipboard still holds the code pasted a moment ago. Without clearing it, a copy
            // action that did nothing would seem to return the right code.
            QGuiApplication::clipboard()->clear();
            plan->findChild<QAction *>(QStringLiteral("CopyBuildingCode1"))->trigger();
            shown.copiedCode = QGuiApplication::clipboard()->text().toStdString();
        });
        // Only an EXPECT, as this method has to return a value. Callers therefore check that
        // building is set before they use it.
        EXPECT_TRUE(opened) << text.toStdString();
        return shown;
    }
};

// Neither program serves as the reference: each text goes through both, and exit code 0 must pair
// with a building, exit code 2 with an error box of the same wording.
TEST_F(SeedBoxTest, TheDesktopAndTheCommandLineAcceptAndRefuseTheSameSeedTexts)
{
    // Signs, blanks and hexadecimal prefixes, then the edges of 32 bits, then malformed texts.
    // $FFFFFFFF fills 32 bits and $100000000 needs a 33rd; 2147483648 is one above the signed
    // maximum. The list does not say which are valid, only that both programs must agree.
    const std::vector<std::string> texts{
        "42",         " 42",         "+42",        "-42",        "$2A",        "0x2A",        "0X2a",
        "x2a",        "X2A",         "$FFFFFFFF",  "0x80000000", "2147483647", "-2147483648", "0000000000042",
        "2147483648", "-2147483649", "$100000000", "9999999999", "4 2",        "42 ",         "",
        "-$2A",       "+0x2A",       "0x",         "$",          "+",          "abc"};
    showOptionsWindow();
    control<QRadioButton>("radTiny")->setChecked(true);
    for (const std::string &text : texts) {
        SCOPED_TRACE("'" + text + "'");
        // The single quotes keep the shell from expanding $2A and from dropping blanks, so no text
        // in the list may contain a single quote.
        const Cli::Testing::CliRun cli = Cli::Testing::runCli("--size tiny --seed-text '" + text + "'");
        const Outcome desktop = generateFrom(QString::fromStdString(text));
        // Another exit code would be a failure of some other sort, which must not count as a
        // refusal of the seed.
        ASSERT_TRUE(cli.exitCode == 0 || cli.exitCode == 2) << cli.out;
        const bool accepted = cli.exitCode == 0;
        EXPECT_EQ(desktop.building.has_value(), accepted) << desktop.error.toStdString();
        if (accepted && desktop.building) {
            // Output without a leading seed makes jsonSeed() return nullopt, which equals no
            // number, so that fails here as well.
            EXPECT_EQ(desktop.building->seed, jsonSeed(cli.out));
            // The number alone could not tell $2A from 42; the building must also keep the text as
            // typed, leading blank or sign included.
            EXPECT_EQ(desktop.building->seedText(), text);
        } else if (!accepted) {
            // The same refusal, word for word.
            const QString message =
                QStringLiteral("'%1' is not a valid integer value.").arg(QString::fromStdString(text));
            EXPECT_EQ(desktop.error, message);
            EXPECT_EQ(cli.out, "plotwright-cli: " + message.toStdString() + "\n");
        }
    }
}

TEST_F(SeedBoxTest, APastedCodeSetsTheControlsAndMakesItsBuildingAndCopyGivesItBack)
{
    showOptionsWindow();
    // A code has no field for the title, so the typed one must survive the paste. It is added by
    // hand to the expected options below.
    control<QLineEdit>("edTitle")->setText(QStringLiteral("Keep"));
    // Read by the checks below as seed text $2A, written h2A, then huge, irregular, lots, 6
    // entrances and 5 floors.
    const std::string code = "PW1-h2A-huge-irregular-lots-6e-5f";
    std::optional<Generator::Building> shown;
    QString copied;
    QKeySequence shortcut;
    QString copiedByKey;
    auto *box = control<QLineEdit>("edRandSeed");
    QGuiApplication::clipboard()->setText(QString::fromStdString(code));
    box->setFocus();
    box->selectAll();
    box->paste();
    ASSERT_TRUE(generate([&](App::PlanWindow *plan) {
        shown = plan->building();
        QGuiApplication::clipboard()->clear();
        auto *copy = plan->findChild<QAction *>(QStringLiteral("CopyBuildingCode1"));
        // A failed ASSERT in a lambda leaves only the lambda. The test then goes on and fails on
        // the strings that stayed empty.
        ASSERT_NE(copy, nullptr);
        shortcut = copy->shortcut();
        copy->trigger();
        copied = QGuiApplication::clipboard()->text();
        // Emptied a second time so that the key has to fill it: the text left by trigger() would
        // otherwise pass for the shortcut's work on the first round.
        QGuiApplication::clipboard()->clear();
        // A shortcut reaches only the focused window, and on a loaded machine the plan may be shown
        // a little before the window system gives it the focus: the key is pressed until it does.
        for (int attempt = 0; attempt < 100 && copiedByKey.isEmpty(); ++attempt) {
            plan->activateWindow();
            // qWait runs the event loop, which lets the focus arrive. A hundred rounds of 10 ms
            // allow at least a second before the loop gives up with copiedByKey empty.
            QTest::qWait(10);
            QTest::keyClick(plan, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            copiedByKey = QGuiApplication::clipboard()->text();
        }
    }));

    // The controls show the code's choices, the seed box the seed text alone.
    for (const char *radio : {"radHuge", "radIrregular", "radLots"})
        EXPECT_TRUE(control<QRadioButton>(radio)->isChecked()) << radio;
    EXPECT_EQ(control<QComboBox>("lstEntrances")->currentText(), QStringLiteral("6"));
    EXPECT_EQ(control<QComboBox>("lstFloors")->currentText(), QStringLiteral("5"));
    EXPECT_EQ(box->text(), QStringLiteral("$2A"));

    // Built straight from the code without any window, so the route through the controls is
    // measured against the parser's own reading.
    Generator::GenerationOptions expected = Generator::parseBuildingCode(code);
    expected.Title = "Keep";
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(*shown == Generator::makeBuilding(expected)) << "the plan is the code's building";
    // The copy spells the seed h2A again, not 42, and says nothing of the title.
    EXPECT_EQ(copied.toStdString(), code);
    EXPECT_EQ(shortcut, QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    EXPECT_EQ(copiedByKey.toStdString(), code);
}

TEST_F(SeedBoxTest, TheSeedBoxsTooltipShowsAllItHolds)
{
    showOptionsWindow();
    auto *box = control<QLineEdit>("edRandSeed");
    EXPECT_EQ(box->toolTip(), box->text()) << "the seed it opens with";
    const QString code = QStringLiteral("PW1-68026724-medium-irregular-normal-1e-2f-keep-s2");
    // A text that fits would not show why the tooltip is needed. The width is measured in the
    // box's own font, so the check follows whatever font the machine uses.
    ASSERT_GT(box->fontMetrics().horizontalAdvance(code), box->width()) << "the code must overflow the box";
    // Long, short, then empty: the tooltip has to follow each change and may not keep the longer
    // text from the round before.
    for (const QString &text : {code, QStringLiteral("12345"), QString()}) {
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        box->selectAll();
        // Emptied before the paste, so the round with an empty clipboard text does not depend on
        // paste() removing the selection.
        box->del();
        box->paste();
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(box->toolTip(), text);
    }
}

// Runs five codes under two remembered choices, ten plans in all, and compares each with a
// building made from the code alone.
TEST_F(SeedBoxTest, APastedCodeShowsExactlyItsKindAndSecretDoorsWhateverViewRemembers)
{
    // The expected picture has no room numbers, so a stored setting that turns them on would make
    // every picture comparison fail.
    QSettings().remove(QStringLiteral("view/roomNumbers"));
    struct Remembered
    {
        Generator::Kind kind;
        Generator::SecretDoorAmount secretDoors;
    };
    // Manor and Some give this building furniture and secret doors of their own, which a code that names other
    // choices, or none, must not come out with; None and None must not lose the code's.
    const Remembered rememberedChoices[] = {{Generator::Kind::Manor, Generator::SecretDoorAmount::Some},
                                            {Generator::Kind::None, Generator::SecretDoorAmount::None}};
    const std::string bare = "PW1-605-huge-irregular-lots-6e-5f";
    // The ending -s2 goes with Some and -s1 with Few. The list covers both optional fields, each
    // of them alone, and neither.
    const std::vector<std::string> codes{bare + "-inn-s2", bare + "-temple-s1", bare + "-inn", bare + "-s2", bare};
    showOptionsWindow();
    for (const Remembered &choices : rememberedChoices) {
        // Lives for one round of the outer loop, so the earlier choices are back before the next
        // pair is set.
        const RememberedView view(choices.kind, choices.secretDoors);
        for (const std::string &code : codes) {
            SCOPED_TRACE(code + " with View remembering " +
                         std::string(Generator::optionName(choices.kind, Generator::Vocabulary::Word)) + " and " +
                         std::string(Generator::optionName(choices.secretDoors, Generator::Vocabulary::Word)));
            const Generator::GenerationOptions named = Generator::parseBuildingCode(code);
            const Generator::Building expected = Generator::makeBuilding(named);
            const ShownPlan shown = showPlanOf(QString::fromStdString(code));
            ASSERT_TRUE(shown.building.has_value());
            const Generator::Building &building = *shown.building;

            EXPECT_EQ(building.options.FurnishAs, named.FurnishAs);
            EXPECT_EQ(building.options.SecretDoors, named.SecretDoors);
            EXPECT_TRUE(building.floors() == expected.floors()) << "the code's walls and doors";
            // Levels count from 1, so the 5f in these codes gives rounds 1 to 5.
            for (int level = 1; level <= expected.floorCount(); ++level)
                EXPECT_TRUE(Generator::pictureCells(building, level) == Generator::pictureCells(expected, level))
                    << "level " << level << ": the code's secret doors drawn as wall, and no others";
            EXPECT_TRUE(building.furnishing() == expected.furnishing()) << "the code's furniture and secret doors";
            // Keeps the comparison above from passing on two equally wrong buildings: a code with
            // secret doors must really produce some, and a code without them none.
            EXPECT_EQ(building.furnishing().hasSecretDoors(), named.SecretDoors != Generator::SecretDoorAmount::None);
            EXPECT_TRUE(shown.picture == gameMastersPicture(expected)) << "the plan drawn is the code's building";

            // Item names are a prefix and the option's window word, such as FurnishManor. The tick
            // must describe this plan, not what View remembers.
            EXPECT_EQ(shown.furnishTicked,
                      "Furnish" + std::string(Generator::optionName(named.FurnishAs, Generator::Vocabulary::Window)));
            EXPECT_EQ(shown.secretDoorsTicked, "SecretDoors" + std::string(Generator::optionName(
                                                                   named.SecretDoors, Generator::Vocabulary::Window)));
            // For the bare code this also proves that nothing was added, such as -manor-s2 from
            // the remembered choices.
            EXPECT_EQ(shown.copiedCode, code);

            // Has to be read while view is still alive, since its destructor writes the earlier
            // choices back.
            EXPECT_EQ(App::PlanWindow::rememberedKind(), choices.kind) << "View remembers as it did";
            EXPECT_EQ(App::PlanWindow::rememberedSecretDoors(), choices.secretDoors);
        }
    }
}

TEST_F(SeedBoxTest, APlainSeedAfterAPastedCodeIsFurnishedAsViewRemembers)
{
    QSettings().remove(QStringLiteral("view/roomNumbers"));
    const RememberedView view(Generator::Kind::Manor, Generator::SecretDoorAmount::Some);
    const std::string bare = "PW1-605-huge-irregular-lots-6e-5f";
    showOptionsWindow();
    // The inn comes first so that a kind left over from the code would show up in the plain plan
    // made next.
    const ShownPlan coded = showPlanOf(QString::fromStdString(bare + "-inn"));
    ASSERT_TRUE(coded.building.has_value());
    EXPECT_EQ(coded.copiedCode, bare + "-inn");

    // The code left its plain seed in the seed box and its choices in the controls.
    ASSERT_EQ(control<QLineEdit>("edRandSeed")->text(), QStringLiteral("605"));
    Generator::GenerationOptions remembered = Generator::parseBuildingCode(bare);
    remembered.FurnishAs = Generator::Kind::Manor;
    remembered.SecretDoors = Generator::SecretDoorAmount::Some;
    const Generator::Building expected = Generator::makeBuilding(remembered);
    // Without secret doors, Some would look the same as None and the comparisons below would prove
    // little.
    ASSERT_TRUE(expected.furnishing().hasSecretDoors()) << "the building must have doors to hide";
    const ShownPlan plain = showPlanOf(QStringLiteral("605"));
    ASSERT_TRUE(plain.building.has_value());
    EXPECT_TRUE(plain.building->furnishing() == expected.furnishing());
    EXPECT_TRUE(plain.picture == gameMastersPicture(expected));
    EXPECT_EQ(plain.furnishTicked, "FurnishManor");
    EXPECT_EQ(plain.secretDoorsTicked, "SecretDoorsSome");
    // The seed was typed without choices, yet the copied code spells out the remembered ones, so
    // it makes this same plan whatever View remembers later.
    EXPECT_EQ(plain.copiedCode, bare + "-manor-s2");
}

TEST_F(SeedBoxTest, ChoosingInViewOnAPastedCodesPlanChangesThePlanAndItsCode)
{
    QSettings().remove(QStringLiteral("view/roomNumbers"));
    // Manor and Some differ both from the code and from what is chosen below, so a stale value
    // from either source would be noticed.
    const RememberedView remembered(Generator::Kind::Manor, Generator::SecretDoorAmount::Some);
    const std::string code = "PW1-605-huge-irregular-lots-6e-5f-inn";
    showOptionsWindow();
    pasteIntoSeedBox(QString::fromStdString(code));
    std::optional<Generator::Building> chosen;
    QImage picture;
    std::string copied;
    ASSERT_TRUE(generate([&](App::PlanWindow *plan) {
        plan->findChild<QAction *>(QStringLiteral("FurnishTemple"))->trigger();
        // The second choice must keep the temple set by the first. Building and picture are read
        // after both, so they show the combined result.
        plan->findChild<QAction *>(QStringLiteral("SecretDoorsFew"))->trigger();
        chosen = plan->building();
        picture = plan->shownPicture();
        // The clipboard may still hold the pasted inn code, but that differs from the expected
        // temple code, so a copy that did nothing would fail.
        plan->findChild<QAction *>(QStringLiteral("CopyBuildingCode1"))->trigger();
        copied = QGuiApplication::clipboard()->text().toStdString();
    }));
    const Generator::Building expected =
        Generator::makeBuilding(Generator::parseBuildingCode("PW1-605-huge-irregular-lots-6e-5f-temple-s1"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->furnishing() == expected.furnishing());
    EXPECT_TRUE(picture == gameMastersPicture(expected));
    EXPECT_EQ(copied, "PW1-605-huge-irregular-lots-6e-5f-temple-s1");
    // Chosen in View, so remembered, as it always was.
    EXPECT_EQ(App::PlanWindow::rememberedKind(), Generator::Kind::Temple);
    EXPECT_EQ(App::PlanWindow::rememberedSecretDoors(), Generator::SecretDoorAmount::Few);
}

TEST_F(SeedBoxTest, ACodeThatCannotBeReadNamesTheFieldAndChangesNothing)
{
    struct Case
    {
        const char *code;
        const char *message;
    };
    // One wrong field in each code: version tag, shape, seed. The message quotes the whole code
    // first and then the field at fault.
    const Case cases[] = {
        {"PW7-42-huge-irregular-lots-6e-5f",
         "building code 'PW7-42-huge-irregular-lots-6e-5f': unknown version tag 'PW7', this program reads PW1."},
        {"PW1-42-huge-oval-lots-6e-5f",
         "building code 'PW1-42-huge-oval-lots-6e-5f': the shape 'oval' is not one of square, rectangular, "
         "irregular."},
        {"PW1-m2147483649-huge-irregular-lots-6e-5f",
         "building code 'PW1-m2147483649-huge-irregular-lots-6e-5f': the seed 'm2147483649' is not a whole number "
         "from -2147483648 to 2147483647."},
    };
    showOptionsWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const Outcome outcome = generateFrom(QLatin1String(c.code));
        EXPECT_FALSE(outcome.building.has_value());
        EXPECT_EQ(outcome.error, QLatin1String(c.message));
        // These are the values the window opens with. The codes name huge, irregular and 5 floors,
        // so a code applied up to its bad field would be caught, as huge stands before oval.
        EXPECT_TRUE(control<QRadioButton>("radMedium")->isChecked());
        EXPECT_TRUE(control<QRadioButton>("radRect")->isChecked());
        EXPECT_EQ(control<QComboBox>("lstFloors")->currentText(), QStringLiteral("1"));
        // The refused text stays in the box, where the user can correct it.
        EXPECT_EQ(control<QLineEdit>("edRandSeed")->text(), QLatin1String(c.code));
    }
}
