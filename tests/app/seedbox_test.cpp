// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The seed box and the building code: the desktop takes what the command line takes, and a
// code copied from a plan window makes that building again.

#include "apptesting.h"
#include "generator/building.h"
#include "generator/generationoptions.h"
#include "tests/cli/clirun.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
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
    std::optional<Generator::Building> building;
    QString error;
};

/** The seed the command line's JSON line starts with. */
std::optional<std::int32_t> jsonSeed(const std::string &json)
{
    const std::string key = "{\"seed\": ";
    if (json.rfind(key, 0) != 0)
        return std::nullopt;
    return static_cast<std::int32_t>(std::stol(json.substr(key.size())));
}

} // namespace

class SeedBoxTest : public DesktopTest
{
protected:
    /** Puts @p text into the seed box as a paste, presses Generate and tells what followed. */
    Outcome generateFrom(const QString &text)
    {
        auto *box = control<QLineEdit>("edRandSeed");
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        box->selectAll();
        box->paste();
        EXPECT_EQ(box->text(), text) << "the box keeps the whole text";
        Outcome outcome;
        const auto errors = onceShown<QMessageBox>([&outcome](QMessageBox *shown) {
            outcome.error = shown->text();
            shown->accept();
        });
        generate([&outcome](Display::TBuildScr *plan) { outcome.building = plan->building(); });
        return outcome;
    }
};

TEST_F(SeedBoxTest, TheDesktopAndTheCommandLineAcceptAndRefuseTheSameSeedTexts)
{
    const std::vector<std::string> texts{
        "42",         " 42",         "+42",        "-42",        "$2A",        "0x2A",        "0X2a",
        "x2a",        "X2A",         "$FFFFFFFF",  "0x80000000", "2147483647", "-2147483648", "0000000000042",
        "2147483648", "-2147483649", "$100000000", "9999999999", "4 2",        "42 ",         "",
        "-$2A",       "+0x2A",       "0x",         "$",          "+",          "abc"};
    showOptionsWindow();
    control<QRadioButton>("radTiny")->setChecked(true);
    for (const std::string &text : texts) {
        SCOPED_TRACE("'" + text + "'");
        const Cli::Testing::CliRun cli = Cli::Testing::runCli("--size tiny --seed-text '" + text + "'");
        const Outcome desktop = generateFrom(QString::fromStdString(text));
        ASSERT_TRUE(cli.exitCode == 0 || cli.exitCode == 2) << cli.out;
        const bool accepted = cli.exitCode == 0;
        EXPECT_EQ(desktop.building.has_value(), accepted) << desktop.error.toStdString();
        if (accepted && desktop.building) {
            EXPECT_EQ(desktop.building->seed, jsonSeed(cli.out));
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
    control<QLineEdit>("edTitle")->setText(QStringLiteral("Keep"));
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
    ASSERT_TRUE(generate([&](Display::TBuildScr *plan) {
        shown = plan->building();
        QGuiApplication::clipboard()->clear();
        auto *copy = plan->findChild<QAction *>(QStringLiteral("CopyBuildingCode1"));
        ASSERT_NE(copy, nullptr);
        shortcut = copy->shortcut();
        copy->trigger();
        copied = QGuiApplication::clipboard()->text();
        QGuiApplication::clipboard()->clear();
        // A shortcut reaches only the focused window, and on a loaded machine the plan may be shown
        // a little before the window system gives it the focus: the key is pressed until it does.
        for (int attempt = 0; attempt < 100 && copiedByKey.isEmpty(); ++attempt) {
            plan->activateWindow();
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

    Generator::GenerationOptions expected = Generator::parseBuildingCode(code);
    expected.Title = "Keep";
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(*shown == Generator::makeBuilding(expected)) << "the plan is the code's building";
    EXPECT_EQ(copied.toStdString(), code);
    EXPECT_EQ(shortcut, QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    EXPECT_EQ(copiedByKey.toStdString(), code);
}

TEST_F(SeedBoxTest, ACodeThatCannotBeReadNamesTheFieldAndChangesNothing)
{
    struct Case
    {
        const char *code;
        const char *message;
    };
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
        EXPECT_TRUE(control<QRadioButton>("radMedium")->isChecked());
        EXPECT_TRUE(control<QRadioButton>("radRect")->isChecked());
        EXPECT_EQ(control<QComboBox>("lstFloors")->currentText(), QStringLiteral("1"));
        EXPECT_EQ(control<QLineEdit>("edRandSeed")->text(), QLatin1String(c.code));
    }
}
