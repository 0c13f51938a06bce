// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The Room panel on its own: Tab in the notes, the lengths of names, purposes and notes in the
// bytes the plan file counts, and the name box's hint.

#include "app/roompanel.h"
#include "apptesting.h"
#include "generator/furnishing.h"
#include "generator/generationoptions.h"
#include "plan/plan.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <memory>
#include <string>

using namespace Plotwright;
using App::RoomPanel;

namespace {

qsizetype bytesOf(const QString &text)
{
    return text.toUtf8().size();
}

/** Whether @p text holds half of a surrogate pair on its own. */
bool splitsAPair(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return true;
        if (text.at(i).isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

/** Types @p letter into @p widget as a keyboard would, whatever letter it is. */
void typeLetter(QWidget *widget, const QString &letter)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, letter);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, letter);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

class RoomPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTesting::testApplication();
        plan = Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-1f-inn"));
        number = plan.rooms().floor(1).rooms.at(0).number;
        panel = std::make_unique<RoomPanel>();
        panel->showRoom(plan, number);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        name = panel->findChild<QLineEdit *>(QStringLiteral("RoomName"));
        notes = panel->findChild<QPlainTextEdit *>(QStringLiteral("RoomNotes"));
        purpose = panel->findChild<QComboBox *>(QStringLiteral("RoomPurpose"));
        reroll = panel->findChild<QPushButton *>(QStringLiteral("RerollFurnishing"));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(notes, nullptr);
        ASSERT_NE(purpose, nullptr);
        ASSERT_NE(reroll, nullptr);
    }
    void TearDown() override
    {
        panel.reset();
        AppTesting::closeAllWindows();
    }

    Document::Plan plan;
    int number = 0;
    std::unique_ptr<RoomPanel> panel;
    QLineEdit *name = nullptr;
    QPlainTextEdit *notes = nullptr;
    QComboBox *purpose = nullptr;
    QPushButton *reroll = nullptr;
};

} // namespace

TEST_F(RoomPanelTest, TabTypesATabInTheNotesAndCtrlTabMovesOnWithoutReRolling)
{
    QSignalSpy rerolled(panel.get(), &RoomPanel::rerollRequested);
    QSignalSpy sent(panel.get(), &RoomPanel::notesRequested);
    notes->setFocus();
    ASSERT_TRUE(notes->hasFocus());
    QTest::keyClicks(notes, QStringLiteral("Chest"));
    QTest::keyClick(notes, Qt::Key_Tab);
    QTest::keyClicks(notes, QStringLiteral("300 gp"));
    EXPECT_TRUE(notes->hasFocus()) << "Tab stays in the notes";
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Chest\t300 gp"));
    // Space on the button Tab used to reach would re-roll the room.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(rerolled.count(), 0);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Chest\t300 gp "));

    QTest::keyClick(notes, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(notes->hasFocus()) << "Ctrl+Tab leaves the notes";
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Chest\t300 gp ")) << "and types nothing";
    ASSERT_EQ(sent.count(), 1) << "leaving sends the notes once";
    EXPECT_EQ(sent.at(0).at(1).toString(), QStringLiteral("Chest\t300 gp "));

    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(notes->hasFocus()) << "Ctrl+Shift+Tab leaves backwards";
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("Chest\t300 gp "));
}

TEST_F(RoomPanelTest, NamesAndPurposesAreHeldToTheBytesTheFileTakesNotToUtf16Units)
{
    const auto most = static_cast<qsizetype>(Document::MaxRoomNameBytes);
    struct Case
    {
        const char *what;
        QString pasted;
        qsizetype keptBytes; ///< what the box holds after the paste
    };
    const QString euro = QStringLiteral("\u20ac");                // 3 bytes, 1 unit
    const QString dragon = QString::fromUtf8("\xf0\x9f\x90\x89"); // 4 bytes, 2 units
    const Case cases[] = {
        {"ASCII that fits exactly", QString(most, QLatin1Char('a')), most},
        {"ASCII one too long", QString(most + 1, QLatin1Char('a')), most},
        {"two-byte letters: fewer units than bytes", QString(most, QChar(0x00e9)), most},
        {"three-byte signs that do not divide the limit", euro.repeated(most), most / 3 * 3},
        {"surrogate pairs are never split", dragon.repeated(most), most / 4 * 4},
    };
    for (QLineEdit *box : {name, purpose->lineEdit()}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (box == name ? " (name)" : " (purpose)"));
            box->setFocus();
            box->clear();
            box->insert(c.pasted);
            EXPECT_EQ(bytesOf(box->text()), c.keptBytes);
            EXPECT_FALSE(splitsAPair(box->text()));
            EXPECT_TRUE(c.pasted.startsWith(box->text())) << "the start of what was pasted is kept";
        }
    }

    // Typed into the middle of a full name, a letter is refused and the rest stays as it was.
    name->setFocus();
    name->clear();
    name->insert(QString(most - 1, QLatin1Char('a')));
    name->setCursorPosition(3);
    typeLetter(name, QString(QChar(0x00e9))); // two bytes where one is left
    EXPECT_EQ(name->text(), QString(most - 1, QLatin1Char('a')));
    QTest::keyClicks(name, QStringLiteral("b"));
    EXPECT_EQ(name->text(), QStringLiteral("aaab") + QString(most - 4, QLatin1Char('a')));
    EXPECT_EQ(name->cursorPosition(), 4);

    QSignalSpy renamed(panel.get(), &RoomPanel::renameRequested);
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(bytesOf(renamed.at(0).at(1).toString()), most) << "what is sent is what the box shows";
}

TEST_F(RoomPanelTest, NotesAreHeldToTheBytesTheFileTakes)
{
    const auto most = static_cast<qsizetype>(Document::MaxRoomNotesBytes);
    notes->setFocus();
    notes->insertPlainText(QString(most - 1, QLatin1Char('x')));
    ASSERT_EQ(bytesOf(notes->toPlainText()), most - 1);
    // One byte is left: a two-byte letter does not fit, a one-byte one does.
    notes->moveCursor(QTextCursor::Start);
    typeLetter(notes, QString(QChar(0x00e9)));
    EXPECT_EQ(notes->toPlainText(), QString(most - 1, QLatin1Char('x')));
    QTest::keyClick(notes, Qt::Key_Tab);
    EXPECT_EQ(notes->toPlainText(), QLatin1Char('\t') + QString(most - 1, QLatin1Char('x')));

    // Pasted into the middle, the end of what was pasted goes; the notes after the cursor stay.
    notes->clear();
    notes->insertPlainText(QStringLiteral("ENDS"));
    notes->moveCursor(QTextCursor::Start);
    const QString dragon = QString::fromUtf8("\xf0\x9f\x90\x89");
    notes->insertPlainText(dragon.repeated(most / 4));
    const QString kept = notes->toPlainText();
    EXPECT_LE(bytesOf(kept), most);
    EXPECT_GT(bytesOf(kept), most - 4) << "no more is cut than needed";
    EXPECT_TRUE(kept.endsWith(QStringLiteral("ENDS")));
    EXPECT_FALSE(splitsAPair(kept));

    // Line breaks count one byte each, as the file writes them.
    notes->clear();
    notes->insertPlainText(QString(most, QLatin1Char('\n')) + QStringLiteral("more"));
    EXPECT_EQ(bytesOf(notes->toPlainText()), most);
}

TEST_F(RoomPanelTest, AnUnnamedRoomsNameBoxShowsItsPurpose)
{
    const std::string shown = Generator::purposeTitle(plan.furnishing().room(number).purpose);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_EQ(name->placeholderText(), QString::fromStdString(shown));
    // Another room, of another purpose, shows its own.
    for (const Generator::Room &room : plan.rooms().floor(1).rooms) {
        const std::string other = Generator::purposeTitle(plan.furnishing().room(room.number).purpose);
        if (other == shown)
            continue;
        panel->showRoom(plan, room.number);
        EXPECT_EQ(name->placeholderText(), QString::fromStdString(other));
        break;
    }
}
