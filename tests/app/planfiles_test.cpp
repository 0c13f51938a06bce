// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Keeping a plan from the desktop: File > Open…, Open Recent, Save and Save As… of the plan window,
// Open Plan… of the options window, the caption and its change mark, the question before a changed
// plan goes, a file that is not a plan, the code of a changed plan, and the rooms' tips.

#include "app/application.h"
#include "app/filenames.h"
#include "app/planfilecommands.h"
#include "app/planview.h"
#include "app/recentfiles.h"
#include "apptesting.h"
#include "display/planrenderer.h"
#include "export/planfiles.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Plotwright;
using App::PlanWindow;
using AppTesting::DesktopTest;
using AppTesting::onceShown;

namespace {

/** A small inn: furnished, so that its rooms have purposes. */
Generator::GenerationOptions innOptions(const char *seed = "4242")
{
    // Calls with the same seed give equal options, and the tests lean on that: they make a plan a
    // second time from these options and compare it with the one a window wrote or showed.
    Generator::GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Small;
    options.SeedText = seed;
    options.FloorCount = 2;
    options.FurnishAs = Generator::Kind::Inn;
    return options;
}

/** Writes @p plan as a .plotwright file at @p path; returns whether it was written. */
bool writePlanFile(const Document::Plan &plan, const QString &path)
{
    QFile file(path);
    // The text is taken in full before the write, so that its length can be held against what the
    // file took; a shorter count returns false. The file is flushed and closed as it goes out of
    // scope, so a caller can read it back at once.
    const std::string text = Document::writePlan(plan);
    return file.open(QIODevice::WriteOnly) &&
           file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

/** The plan in the file @p path, or nothing when it is not one. */
std::optional<Document::Plan> planInFile(const QString &path)
{
    // The reader's message is dropped here, as callers only ask whether there is a plan. A test
    // that needs the message calls readPlanFile itself.
    std::string error;
    return Export::readPlanFile(QFile::encodeName(path).toStdString(), error);
}

/** The caption as the window system shows it: the change mark in place of "[*]". */
QString shownCaption(const PlanWindow *plan)
{
    // A widget has no window handle until its native window is made, and an empty string then
    // stands for the caption. PlanWindow's own windowTitle() would still hold the "[*]"
    // placeholder, so the title is read from the handle.
    return plan->windowHandle() != nullptr ? plan->windowHandle()->title() : QString();
}

// The text of the status note, or an empty string when the label is absent or hidden. Counting a
// hidden label as no note lets a test hide an old note and then see whether a new one is shown.
QString noteOf(const PlanWindow *plan)
{
    const auto *note = plan->findChild<QLabel *>(QStringLiteral("StatusNote"));
    return note != nullptr && note->isVisible() ? note->text() : QString();
}

void choose(PlanWindow *plan, const char *item)
{
    // trigger() runs the connected code before it returns, so a choice that opens a modal dialog
    // comes back only after that dialog is gone. The answer to a dialog or box must therefore be
    // set up before this call. A name not found leaves this helper alone, not the test that called
    // it.
    auto *action = plan->findChild<QAction *>(QLatin1String(item));
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
}

/** What a file dialog showed, and what was typed into it. */
struct DialogSeen
{
    bool shown = false;
    QString title;
    QStringList filters;
    QString suggested; ///< the name in the name box as it opened
    // Kept in the record, so that whoever holds the returned pointer also holds the watch.
    std::shared_ptr<AppTesting::Watch> watch;
};

/** Types @p name into the next file dialog and presses its accept button; cancels it when @p name is empty. */
std::shared_ptr<DialogSeen> answerFileDialog(const QString &name)
{
    auto seen = std::make_shared<DialogSeen>();
    // The callback gets a plain pointer. The record owns the watch, and a shared pointer inside
    // the callback could close a circle that frees neither.
    DialogSeen *record = seen.get();
    seen->watch = onceShown<QFileDialog>([record, name](QFileDialog *dialog) {
        record->shown = true;
        record->title = dialog->windowTitle();
        record->filters = dialog->nameFilters();
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        // These two object names belong to the dialog Qt draws itself. Without them nothing could
        // be typed or pressed, and the modal dialog would block the test, so it is rejected after
        // the failure is noted.
        if (edit == nullptr || buttons == nullptr) {
            ADD_FAILURE() << "not Qt's own file dialog";
            dialog->reject();
            return;
        }
        // Read before a name is typed, since typing replaces the suggestion.
        record->suggested = edit->text();
        if (name.isEmpty()) {
            dialog->reject();
            return;
        }
        AppTesting::acceptFileDialog(dialog, name);
    });
    return seen;
}

/** What a message box showed, and the button pressed. */
struct BoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    std::shared_ptr<AppTesting::Watch> watch;
};

/** Presses @p button in the next message box. */
std::shared_ptr<BoxSeen> answerMessageBox(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<BoxSeen>();
    BoxSeen *record = seen.get();
    seen->watch = onceShown<QMessageBox>([record, button](QMessageBox *box) {
        record->shown = true;
        record->title = box->windowTitle();
        record->text = box->text();
        record->icon = box->icon();
        record->buttons = box->standardButtons();
        // button() gives null when the box has no such button. The box is then rejected, because
        // its event loop would otherwise wait for a press that never comes.
        if (QAbstractButton *pressed = box->button(button)) {
            QTest::mouseClick(pressed, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "no such button";
            box->reject();
        }
    });
    return seen;
}

// The fixture gives each test a temporary folder and settings that point to it. The tests follow
// one pattern: set up an answer, choose a menu item inside a callback that has the plan window,
// copy what was seen into locals, and check those after the callback.
class PlanFiles : public DesktopTest
{
protected:
    void SetUp() override
    {
        // The base class is set up before anything here. If an assertion in this method fails,
        // GoogleTest skips the test body, so no test runs without its folder.
        DesktopTest::SetUp();
        ASSERT_TRUE(m_folder.isValid());
        // The remembered choices of other tests must not furnish the plans made here.
        QSettings settings;
        // "files/folder" is among the keys removed here and is given its value after the loop. In
        // the reverse order the loop would wipe the folder just set.
        for (const char *key : {"files/recent", "files/folder", "view/furnishAs", "view/secretDoors"}) {
            settings.remove(QLatin1String(key));
        }
        // The dialogs open here, never in the user's own folders.
        settings.setValue(QStringLiteral("files/folder"), m_folder.path());
    }

    // QLatin1String turns each byte into one character, so this serves plain ASCII names. The
    // tests with a 0xff byte in a name build the path from raw bytes instead.
    [[nodiscard]] QString path(const char *name) const { return m_folder.filePath(QLatin1String(name)); }

    /** Opens @p file from the options window and calls @p inspect on its plan window; then leaves by Exit. */
    bool withFile(const QString &file, const std::function<void(PlanWindow *)> &inspect)
    {
        // The window is left after @p inspect returns, so a test copies plans, captions and flags
        // into its own variables inside the callback and does not keep the window's pointer for
        // later.
        return withPlanWindow([this, file] { intro->openPlanFile(file); }, inspect);
    }

    // GoogleTest makes a new fixture object for each test, so each one starts with an empty
    // folder, which is removed with its files when the object goes.
    QTemporaryDir m_folder;
};

} // namespace

// The round trip: a generated plan is saved, read back by the file reader, then opened in a new
// window. Plan, picture and caption must each match what the first window had.
TEST_F(PlanFiles, SaveAsAddsTheExtensionAndOpeningTheFileGivesTheSamePlanAndPicture)
{
    control<QRadioButton>("radSmall")->setChecked(true);
    control<QLineEdit>("edTitle")->setText(QStringLiteral("The Red Keep"));
    // Set before the plan is generated, and checked in the saved file, which must say Inn.
    App::PlanWindow::rememberKind(Generator::Kind::Inn);
    showOptionsWindow();
    std::optional<Document::Plan> made;
    QImage madePicture;
    std::shared_ptr<DialogSeen> dialog;
    QString captionBefore;
    QString captionAfter;
    QString note;
    ASSERT_TRUE(generate([&](PlanWindow *plan) {
        made = plan->plan();
        madePicture = plan->shownPicture();
        captionBefore = shownCaption(plan);
        // Typed without an extension, so the name written should be keep.plotwright. Both names
        // are checked afterwards: the bare one must not exist, and the full one must hold the
        // plan.
        dialog = answerFileDialog(path("keep"));
        choose(plan, "Save1");
        captionAfter = shownCaption(plan);
        note = noteOf(plan);
    }));
    ASSERT_TRUE(made.has_value());
    EXPECT_TRUE(dialog->shown);
    EXPECT_EQ(dialog->title, QStringLiteral("Save Plan As"));
    EXPECT_EQ(dialog->filters, QStringList{QStringLiteral("Plotwright plans (*.plotwright)")});
    EXPECT_EQ(dialog->suggested, QStringLiteral("The Red Keep.plotwright")) << "the title as the name";
    EXPECT_EQ(captionBefore, QStringLiteral("Plotwright - Level 1 - The Red Keep"));
    // Once a plan has a file, the caption is the file's name, an em dash and then the caption it
    // had before.
    EXPECT_EQ(captionAfter, QStringLiteral("keep.plotwright \u2014 Plotwright - Level 1 - The Red Keep"));
    EXPECT_EQ(note, QStringLiteral("Saved keep.plotwright"));
    EXPECT_FALSE(QFileInfo::exists(path("keep"))) << "the extension is added to a name typed without it";
    const std::optional<Document::Plan> saved = planInFile(path("keep.plotwright"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(*saved == *made);
    EXPECT_EQ(saved->furnishing().kind, Generator::Kind::Inn);

    std::optional<Document::Plan> opened;
    QImage openedPicture;
    QString openedCaption;
    // Starts as the wrong answer, so a callback that never sets it makes the check fail rather
    // than pass by chance. Other flags in these tests start the same way.
    bool changed = true;
    ASSERT_TRUE(withFile(path("keep.plotwright"), [&](PlanWindow *plan) {
        opened = plan->plan();
        openedPicture = plan->shownPicture();
        openedCaption = shownCaption(plan);
        changed = plan->hasUnsavedChanges();
    }));
    ASSERT_TRUE(opened.has_value());
    EXPECT_TRUE(*opened == *made);
    EXPECT_TRUE(openedPicture == madePicture) << "the same picture";
    EXPECT_EQ(openedCaption, captionAfter);
    EXPECT_FALSE(changed);
}

TEST_F(PlanFiles, AnUntitledPlanIsSuggestedAsPlanAndCancelWritesNothing)
{
    showOptionsWindow();
    std::shared_ptr<DialogSeen> dialog;
    QString caption;
    ASSERT_TRUE(generate([&](PlanWindow *plan) {
        // An empty name makes the helper cancel the dialog.
        dialog = answerFileDialog(QString());
        choose(plan, "SavePlan1"); // never saved: Save asks for the file as Save As does
        caption = shownCaption(plan);
    }));
    EXPECT_TRUE(dialog->shown);
    EXPECT_EQ(dialog->suggested, QStringLiteral("plan.plotwright"));
    EXPECT_EQ(caption, QStringLiteral("Plotwright - Level 1 - Untitled"));
    // SetUp made this the folder the dialogs open in, so a file written under the suggested name
    // in spite of Cancel would turn up here.
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());
}

TEST_F(PlanFiles, AChangeToAKeptPlanMarksTheCaptionAndSaveWritesItToItsFileWithoutAsking)
{
    const Document::Plan plan = Document::makePlan(innOptions());
    ASSERT_TRUE(writePlanFile(plan, path("inn.plotwright")));
    showOptionsWindow();
    QString marked;
    QString saved;
    bool dialogShown = true;
    Generator::Kind shownKind = Generator::Kind::None;
    std::string code;
    ASSERT_TRUE(withFile(path("inn.plotwright"), [&](PlanWindow *window) {
        // The file on disk says Inn, so furnishing as a temple makes the plan shown differ from
        // the one kept.
        choose(window, "FurnishTemple");
        marked = shownCaption(window);
        shownKind = window->plan().furnishing().kind;
        code = window->plan().origin.code;
        // No dialog is expected. The answer is set up all the same, so that an unwanted one is
        // recorded and cancelled instead of blocking the test in its modal loop.
        const auto dialog = answerFileDialog(QString());
        choose(window, "SavePlan1");
        dialogShown = dialog->shown;
        saved = shownCaption(window);
    }));
    EXPECT_EQ(marked, QStringLiteral("inn.plotwright* \u2014 Plotwright - Level 1 - Untitled"));
    EXPECT_EQ(saved, QStringLiteral("inn.plotwright \u2014 Plotwright - Level 1 - Untitled"));
    EXPECT_FALSE(dialogShown) << "a kept plan is saved to its file";
    EXPECT_EQ(shownKind, Generator::Kind::Temple);
    Generator::GenerationOptions temple = innOptions();
    temple.FurnishAs = Generator::Kind::Temple;
    // The code shown must be the one for the same options with only the furnishing changed, and
    // the file written must equal a plan made afresh from them.
    EXPECT_EQ(code, Generator::formatBuildingCode(temple)) << "unchanged otherwise, it is the temple's code's plan";
    const std::optional<Document::Plan> written = planInFile(path("inn.plotwright"));
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(*written == Document::makePlan(temple));
}

TEST_F(PlanFiles, AFreshPlanChangedInViewClosesWithoutAQuestion)
{
    showOptionsWindow();
    bool changed = true;
    // Set up outside the callback and held to the end of the test, so that it also covers the
    // moment the window is left, which is when a question would come.
    const auto box = answerMessageBox(QMessageBox::Cancel);
    ASSERT_TRUE(generate([&](PlanWindow *plan) {
        choose(plan, "FurnishTemple");
        changed = plan->hasUnsavedChanges();
    }));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(box->shown) << "a plan never kept can be made again from its code";
}

TEST_F(PlanFiles, ClosingAChangedPlanAsksCancelKeepsItDiscardClosesAndSaveWrites)
{
    const Document::Plan plan = Document::makePlan(innOptions());
    ASSERT_TRUE(writePlanFile(plan, path("inn.plotwright")));
    // The bytes are taken before a window touches the file, so that the check after Discard can
    // show the file is the same byte for byte, not merely an equal plan.
    const QByteArray original = [this] {
        QFile file(path("inn.plotwright"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    showOptionsWindow();

    // What was seen after a cancelled question. It is used twice, once for leaving by Exit and
    // once for the close box.
    struct Seen
    {
        std::shared_ptr<BoxSeen> box;
        bool openAfterCancel = false;
        bool changedAfterCancel = false;
    };
    Seen cancel;
    Seen escape;
    std::shared_ptr<BoxSeen> discard;
    // Exit, then the close box: Cancel keeps the window and its change; then Discard lets it go.
    bool closedByDiscard = false;
    const bool shown = withPlanWindow([this] { intro->openPlanFile(path("inn.plotwright")); },
                                      [&](PlanWindow *window) {
                                          // The one change made in this window. It has to survive
                                          // both cancelled questions, or the last Exit would have
                                          // nothing to ask about and the Discard box would not be
                                          // shown.
                                          choose(window, "FurnishTemple");
                                          cancel.box = answerMessageBox(QMessageBox::Cancel);
                                          choose(window, "Exit1");
                                          cancel.openAfterCancel = window->isVisible();
                                          cancel.changedAfterCancel = window->hasUnsavedChanges();
                                          escape.box = answerMessageBox(QMessageBox::Cancel);
                                          // close() goes through the window's close event, as the
                                          // close box does, so this covers a different way out
                                          // from the Exit item.
                                          window->close();
                                          escape.openAfterCancel = window->isVisible();
                                          discard = answerMessageBox(QMessageBox::Discard);
                                          choose(window, "Exit1");
                                          // Read inside the callback, straight after Exit, so it
                                          // tells what Discard did and not what happens when the
                                          // callback is done.
                                          closedByDiscard = !window->isVisible();
                                      });
    ASSERT_TRUE(shown);
    ASSERT_TRUE(cancel.box->shown);
    EXPECT_EQ(cancel.box->title, QStringLiteral("Plotwright"));
    EXPECT_EQ(cancel.box->text, QStringLiteral("Save the changes to inn.plotwright?"));
    EXPECT_EQ(cancel.box->buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    EXPECT_TRUE(cancel.openAfterCancel);
    EXPECT_TRUE(cancel.changedAfterCancel);
    EXPECT_TRUE(escape.box->shown) << "the close box asks too";
    EXPECT_TRUE(escape.openAfterCancel);
    EXPECT_TRUE(discard->shown);
    EXPECT_TRUE(closedByDiscard);
    QFile file(path("inn.plotwright"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original) << "Discard writes nothing";
    file.close();

    // Save writes the change and closes.
    std::shared_ptr<BoxSeen> save;
    bool closedBySave = false;
    ASSERT_TRUE(withPlanWindow([this] { intro->openPlanFile(path("inn.plotwright")); },
                               [&](PlanWindow *window) {
                                   // A different change from the temple of the first part, so the
                                   // file can show which of the two was written: Some for the
                                   // secret doors, and still Inn for the furnishing, as the temple
                                   // was discarded.
                                   choose(window, "SecretDoorsSome");
                                   save = answerMessageBox(QMessageBox::Save);
                                   choose(window, "Exit1");
                                   closedBySave = !window->isVisible();
                               }));
    EXPECT_TRUE(save->shown);
    EXPECT_TRUE(closedBySave);
    const std::optional<Document::Plan> written = planInFile(path("inn.plotwright"));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->building.options.SecretDoors, Generator::SecretDoorAmount::Some);
    EXPECT_EQ(written->furnishing().kind, Generator::Kind::Inn);
}

TEST_F(PlanFiles, TheQuestionNamesAPlanNeverSavedByItsTitleOrAsUntitled)
{
    // The name in the question, by case: a file's name comes first and stands bare, a title comes
    // next and stands in quotes, and with neither it is Untitled. A title of spaces counts as
    // none.
    struct Case
    {
        const char *title;
        const char *file;
        QString asked;
    };
    const Case cases[] = {
        {"", nullptr, QStringLiteral("Save the changes to Untitled?")},
        {"   ", nullptr, QStringLiteral("Save the changes to Untitled?")},
        {"The Prancing Stag", nullptr, QStringLiteral("Save the changes to \"The Prancing Stag\"?")},
        {"The Prancing Stag", "stag.plotwright", QStringLiteral("Save the changes to stag.plotwright?")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        Generator::GenerationOptions options = innOptions();
        options.Title = c.title;
        const Document::Plan plan = Document::makePlan(options);
        // A case without a file gets an empty path, which stands for a plan never saved. The path
        // is built only when there is a name to build it from.
        PlanWindow window(plan, nullptr, c.file == nullptr ? QString() : path(c.file));
        window.show();
        // A change of the game master's own, so that there is something to lose.
        const int number = plan.rooms().floor(1).rooms.front().number;
        // Changing the furnishing would not do here, since a plan without a file then reports no
        // unsaved changes. Renaming a room counts in both kinds of case, with a file and without.
        window.edit(QStringLiteral("Rename Room"), Document::Edit::renameRoom(plan, number, "Taproom"));
        ASSERT_TRUE(window.hasUnsavedChanges());
        const auto box = answerMessageBox(QMessageBox::Cancel);
        // Asks the question directly, without closing the window. Cancel must come back as false,
        // meaning that the plan may not go.
        EXPECT_FALSE(App::maySetAside(window));
        ASSERT_TRUE(box->shown);
        EXPECT_EQ(box->text, c.asked);
        // Cancel left the change in place, so the guard is emptied before the window goes out of
        // scope at the end of this round.
        window.setCloseGuard({});
    }
}

TEST_F(PlanFiles, OpeningAnotherFileOverAChangedPlanAsksFirst)
{
    // Two seeds, so that the two plans can be told apart: the comparison with the second one would
    // prove little if both files held the same plan.
    const Document::Plan inn = Document::makePlan(innOptions("1"));
    const Document::Plan other = Document::makePlan(innOptions("2"));
    ASSERT_TRUE(writePlanFile(inn, path("inn.plotwright")));
    ASSERT_TRUE(writePlanFile(other, path("other.plotwright")));
    showOptionsWindow();
    std::shared_ptr<BoxSeen> cancel;
    std::shared_ptr<BoxSeen> discard;
    bool keptAfterCancel = false;
    bool otherAfterDiscard = false;
    QString caption;
    ASSERT_TRUE(withFile(path("inn.plotwright"), [&](PlanWindow *window) {
        choose(window, "FurnishTemple");
        cancel = answerMessageBox(QMessageBox::Cancel);
        // Names the other file even in the round that is cancelled. If Open went on in spite of
        // Cancel, the path and the furnishing checked next would no longer be the old ones.
        const auto first = answerFileDialog(path("other.plotwright"));
        choose(window, "Open1");
        // Three things must hold together after Cancel: the window still has its own file, still
        // counts as changed, and still shows the temple. Any one alone could be true of a window
        // that had half gone over to the other file.
        keptAfterCancel = window->filePath() == path("inn.plotwright") && window->hasUnsavedChanges() &&
                          window->plan().furnishing().kind == Generator::Kind::Temple;
        discard = answerMessageBox(QMessageBox::Discard);
        const auto second = answerFileDialog(path("other.plotwright"));
        choose(window, "Open1");
        // The new plan must arrive without a change mark, or the next action would ask about
        // changes nobody made to it.
        otherAfterDiscard = window->plan() == other && !window->hasUnsavedChanges();
        caption = shownCaption(window);
    }));
    EXPECT_TRUE(cancel->shown);
    EXPECT_TRUE(keptAfterCancel);
    EXPECT_TRUE(discard->shown);
    EXPECT_TRUE(otherAfterDiscard);
    EXPECT_EQ(caption, QStringLiteral("other.plotwright \u2014 Plotwright - Level 1 - Untitled"));
}

TEST_F(PlanFiles, AFileThatIsNoPlanShowsTheErrorBoxAndKeepsThePlanShown)
{
    QFile bad(path("bad.plotwright"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Well-formed JSON whose version number the reader refuses, so the message must speak of a
    // newer Plotwright and not of broken text.
    bad.write("{\"plotwright\": 9}\n");
    bad.close();
    std::string expected;
    // The expected message is taken from the reader itself. The box must show the same words with
    // a full stop added, so the test follows the reader if the detail of its message changes.
    ASSERT_FALSE(Export::readPlanFile(QFile::encodeName(path("bad.plotwright")).toStdString(), expected));
    // A folder with the plan extension passes a check of the name and fails only when it is read.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder.plotwright")));

    showOptionsWindow();
    // From the options window: the box, and no plan window.
    const auto fromOptions = answerMessageBox(QMessageBox::Ok);
    // Returns once the box has been answered, so the record can be checked on the next line.
    intro->openPlanFile(path("bad.plotwright"));
    EXPECT_TRUE(fromOptions->shown);
    EXPECT_EQ(fromOptions->title, QStringLiteral("Plotwright"));
    EXPECT_EQ(fromOptions->icon, QMessageBox::Critical);
    EXPECT_EQ(fromOptions->text, QString::fromStdString(expected) + QLatin1Char('.'));
    EXPECT_TRUE(fromOptions->text.startsWith(path("bad.plotwright") + QStringLiteral(": made by a newer Plotwright")))
        << fromOptions->text.toStdString();
    EXPECT_EQ(intro->planWindow(), nullptr);

    // Over a plan shown, a file and a folder that are not plans: the plan stays, unchanged and unmarked.
    std::vector<std::shared_ptr<BoxSeen>> boxes;
    std::optional<Document::Plan> before;
    bool kept = false;
    ASSERT_TRUE(generate([&](PlanWindow *window) {
        before = window->plan();
        // The picture and caption are kept along with the plan, because a failed open could leave
        // the plan alone and still redraw the window or put the bad file's name in its caption.
        const QImage picture = window->shownPicture();
        const QString caption = shownCaption(window);
        boxes.push_back(answerMessageBox(QMessageBox::Ok));
        const auto dialog = answerFileDialog(path("bad.plotwright"));
        choose(window, "Open1");
        // Qt's dialog enters a folder rather than open it: handed over as another start hands a file over.
        boxes.push_back(answerMessageBox(QMessageBox::Ok));
        intro->openPlanFile(path("folder.plotwright"));
        kept = window->plan() == *before && window->shownPicture() == picture && shownCaption(window) == caption &&
               window->filePath().isEmpty();
    }));
    // Stops the test here if the callback ended early, as the lines below index both entries.
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0]->text, fromOptions->text);
    EXPECT_EQ(boxes[1]->icon, QMessageBox::Critical);
    EXPECT_TRUE(
        boxes[1]->text.startsWith(QStringLiteral("Cannot read ") + path("folder.plotwright") + QStringLiteral(": ")))
        << boxes[1]->text.toStdString();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(App::recentFiles().isEmpty()) << "a file that is no plan is not remembered";
}

TEST_F(PlanFiles, OpenRecentListsTheNewestFirstAtMostEightAndDropsAMissingOneWithANote)
{
    const Document::Plan plan = Document::makePlan(innOptions());
    std::vector<QString> files;
    // Ten files for a list that holds eight. Indexes are one less than the numbers in the names,
    // so files[4] is plan5.plotwright.
    for (int i = 1; i <= 10; ++i) {
        files.push_back(path(("plan" + std::to_string(i) + ".plotwright").c_str()));
        ASSERT_TRUE(writePlanFile(plan, files.back()));
    }
    // Eight opened or saved before; the two last through the windows.
    for (int i = 0; i < 8; ++i) {
        App::addRecentFile(files[static_cast<std::size_t>(i)]);
    }
    showOptionsWindow();
    QStringList listed;
    QStringList afterDrop;
    QString note;
    QString openedFromMenu;
    // Opening plan9 here and plan10 through the menu makes ten entries in all. The list keeps
    // plan10 down to plan3, and plan1 and plan2 fall off its end.
    ASSERT_TRUE(withFile(files[8], [&](PlanWindow *window) {
        const auto dialog = answerFileDialog(files[9]);
        choose(window, "Open1");
        QMenu *menu = window->recentFilesMenu();
        // Emitted by hand, so that the menu is brought up to date as if it were about to open,
        // without a popup on the screen.
        Q_EMIT menu->aboutToShow();
        for (const QAction *item : menu->actions()) {
            // The full path is in the item's data. Its text is only a label for display.
            listed.append(item->data().toString());
        }
        // plan5 goes from the disk while it is still in the list, so the next aboutToShow has to
        // notice it.
        QFile::remove(files[4]);
        // Hides the note left by what came before, so that the text read below can only come from
        // the dropped entry.
        window->findChild<QLabel *>(QStringLiteral("StatusNote"))->hide();
        Q_EMIT menu->aboutToShow();
        for (const QAction *item : menu->actions()) {
            afterDrop.append(item->data().toString());
        }
        note = noteOf(window);
        // The last item is the oldest. After the drop the list is plan10, 9, 8, 7, 6, 4, 3, so
        // this opens plan3, which is files[2].
        menu->actions().constLast()->trigger();
        openedFromMenu = window->filePath();
    }));
    const QStringList expected{files[9], files[8], files[7], files[6], files[5], files[4], files[3], files[2]};
    EXPECT_EQ(listed, expected);
    QStringList expectedAfterDrop = expected;
    expectedAfterDrop.removeAll(files[4]);
    EXPECT_EQ(afterDrop, expectedAfterDrop);
    EXPECT_EQ(note, QStringLiteral("No longer there, so dropped from Open Recent: plan5.plotwright"));
    EXPECT_EQ(openedFromMenu, files[2]);
    EXPECT_EQ(App::recentFiles().value(0), files[2]) << "opened from the menu, so the newest";
    // Still seven: opening plan3 moved it to the front without a second entry, and plan2, which
    // had fallen off earlier, did not come back to fill the gap.
    EXPECT_EQ(App::recentFiles().size(), 7);
}

/** The names in the folder @p folder, as the system's bytes. */
std::vector<QByteArray> bytesOfNamesIn(const QString &folder)
{
    std::vector<QByteArray> names;
    // Read through the system's own calls, since QDir would hand the names back decoded, and a
    // byte that is not UTF-8 would be lost. A folder that cannot be opened gives an empty list.
    if (DIR *listing = ::opendir(QFile::encodeName(folder).constData())) {
        // Each name is copied into its own byte array at once, because the next readdir may reuse
        // the entry's memory.
        while (const dirent *entry = ::readdir(listing)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(listing);
    }
    // readdir promises no order, so the names are sorted to make lists comparable.
    std::ranges::sort(names);
    return names;
}

/** The bytes of the file at @p bytes, named by its bytes. */
std::string bytesOfFile(const QByteArray &bytes)
{
    // A file that cannot be opened reads as an empty string, so a comparison with a plan's text
    // then fails.
    std::ifstream in(bytes.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PlanFiles, AFileWhoseNameIsNotUtf8OpensSavesAndComesBackFromOpenAndOpenRecent)
{
    // Byte 0xff is never UTF-8; Qt reads it as U+FFFD and would look for another file.
    const QByteArray name = QByteArrayLiteral("inn\xff.plotwright");
    const QByteArray raw = QFile::encodeName(m_folder.path()) + '/' + name;
    // Qt's own removal of the folder would look for the name with U+FFFD in it.
    const auto removeFile = qScopeGuard([&raw] { ::unlink(raw.constData()); });
    const Document::Plan plan = Document::makePlan(innOptions());
    {
        // The inner block closes the stream, so the whole plan is on disk before the folder is
        // listed and the file opened.
        std::ofstream out(raw.toStdString(), std::ios::binary);
        out << Document::writePlan(plan);
    }
    // Makes sure that the file system kept the odd byte as given. The rest of the test means
    // nothing if it stored another name.
    ASSERT_EQ(bytesOfNamesIn(m_folder.path()), std::vector<QByteArray>{name});
    // The application's own text form of the path. Unlike the result of decodeName, it must turn
    // back into exactly the same bytes, which the next line checks.
    const QString file = App::filePathFromBytes(raw);
    ASSERT_EQ(App::filePathBytes(file), raw);
    showOptionsWindow();

    // From the options window, as at start-up and when a second start hands it over.
    std::optional<Document::Plan> opened;
    QString openedPath;
    QString caption;
    ASSERT_TRUE(withFile(file, [&](PlanWindow *window) {
        // Copied before the rename, as it is compared with the plan first written to the file.
        opened = window->plan();
        openedPath = window->filePath();
        caption = shownCaption(window);
        // Saved again under its own bytes, not beside it under U+FFFD.
        window->edit(QStringLiteral("Rename Room"),
                     Document::Edit::renameRoom(window->plan(), plan.rooms().floor(1).rooms.front().number, "Taproom"));
        choose(window, "SavePlan1");
    }));
    ASSERT_TRUE(opened.has_value()) << "the file opens";
    EXPECT_TRUE(*opened == plan);
    EXPECT_EQ(App::filePathBytes(openedPath), raw);
    EXPECT_TRUE(caption.startsWith(QStringLiteral("inn\ufffd.plotwright"))) << caption.toStdString();
    // A save under the decoded name would leave a second file beside the first, so the folder must
    // still hold exactly one name.
    EXPECT_EQ(bytesOfNamesIn(m_folder.path()), std::vector<QByteArray>{name}) << "no file of another name";
    std::string error;
    const std::optional<Document::Plan> saved = Export::readPlanFile(raw.toStdString(), error);
    ASSERT_TRUE(saved.has_value()) << error;
    EXPECT_EQ(saved->roomName(plan.rooms().floor(1).rooms.front().number), "Taproom");

    // Open Recent keeps the name's bytes, in the settings file too, and opens it again.
    ASSERT_EQ(App::recentFiles().value(0), file);
    const QVariantList keptList = QSettings().value(QStringLiteral("files/recent")).toList();
    ASSERT_FALSE(keptList.isEmpty());
    // The entry is stored as a byte array and not as text, since text would carry the replacement
    // character and could no longer name the file.
    EXPECT_EQ(keptList.front().typeId(), QMetaType::QByteArray);
    EXPECT_EQ(keptList.front().toByteArray(), raw);
    QString fromRecent;
    QString recentText;
    QString fromDialog;
    ASSERT_TRUE(generate([&](PlanWindow *window) {
        QMenu *menu = window->recentFilesMenu();
        Q_EMIT menu->aboutToShow();
        // A failed assertion inside the callback leaves the callback only. The path variables then
        // stay empty, and the checks after it fail as well.
        ASSERT_FALSE(menu->actions().isEmpty());
        recentText = menu->actions().constFirst()->text();
        menu->actions().constFirst()->trigger();
        fromRecent = window->filePath();
        // File > Open…: the dialog lists the name with U+FFFD in it, and that is what is chosen.
        window->edit(QStringLiteral("Rename Room"),
                     Document::Edit::renameRoom(window->plan(), plan.rooms().floor(1).rooms.front().number, "Cellar"));
        // The rename to Cellar makes Open ask first. Discard lets the dialog come, and the last
        // check of the test finds Taproom's plan still in the file.
        const auto discard = answerMessageBox(QMessageBox::Discard);
        // decodeName loses the odd byte, so the name typed matches no file by itself. The window
        // has to find its way back from it to the real bytes.
        const auto dialog = answerFileDialog(QFile::decodeName(raw));
        choose(window, "Open1");
        EXPECT_TRUE(dialog->shown);
        fromDialog = window->filePath();
    }));
    EXPECT_EQ(App::filePathBytes(fromRecent), raw);
    EXPECT_TRUE(recentText.contains(QStringLiteral("inn\ufffd.plotwright"))) << recentText.toStdString();
    EXPECT_EQ(App::filePathBytes(fromDialog), raw);
    EXPECT_EQ(bytesOfFile(raw), Document::writePlan(*saved)) << "Discard wrote nothing";
}

TEST_F(PlanFiles, SaveAsOverAFileWhoseNameIsNotUtf8AsksFirst)
{
    const QByteArray raw = QFile::encodeName(m_folder.path()) + QByteArrayLiteral("/keep\xff.plotwright");
    const auto removeFile = qScopeGuard([&raw] { ::unlink(raw.constData()); });
    const std::string old = Document::writePlan(Document::makePlan(innOptions("1")));
    {
        std::ofstream out(raw.toStdString(), std::ios::binary);
        out << old;
    }
    showOptionsWindow();
    struct Answer
    {
        QMessageBox::StandardButton button;
        QString asked;
        bool saved = false;
        std::string after;
    };
    // No comes first, while the old plan is still in the file. After Yes there would be nothing
    // left to show that No had kept it.
    std::vector<Answer> answers{{QMessageBox::No, {}, false, {}}, {QMessageBox::Yes, {}, false, {}}};
    std::string made;
    ASSERT_TRUE(generate([&](PlanWindow *window) {
        // Taken before either attempt, as the text the file must hold after Yes.
        made = Document::writePlan(window->plan());
        for (Answer &answer : answers) {
            // Both answers are set up before the item is chosen, since the file dialog and the
            // question come up one after the other inside that single call.
            const auto box = answerMessageBox(answer.button);
            // The name as the dialog lists it, U+FFFD and all.
            const auto dialog = answerFileDialog(QFile::decodeName(raw));
            choose(window, "Save1");
            answer.asked = box->text;
            // A generated plan has no path until it is saved, so the path tells whether the save
            // went through: empty after No, set after Yes.
            answer.saved = !window->filePath().isEmpty();
            answer.after = bytesOfFile(raw);
        }
    }));
    EXPECT_EQ(answers[0].asked, QStringLiteral("keep\ufffd.plotwright already exists. Replace it?"));
    EXPECT_FALSE(answers[0].saved);
    EXPECT_EQ(answers[0].after, old) << "No keeps the file";
    EXPECT_TRUE(answers[1].saved);
    EXPECT_EQ(answers[1].after, made) << "Yes replaces it, under its own name";
    // One name in the folder, with its byte as it was: the replacement went into the old file and
    // not into a new one beside it.
    EXPECT_EQ(bytesOfNamesIn(m_folder.path()), std::vector<QByteArray>{QByteArrayLiteral("keep\xff.plotwright")});
}

TEST_F(PlanFiles, OpenSaysWhenNoFileHasTheNameChosenAndStaysOpen)
{
    showOptionsWindow();
    QString warning;
    bool stayed = false;
    QString shownAfter;
    ASSERT_TRUE(generate([&](PlanWindow *window) {
        // Set up before the file dialog's answer, because the warning appears while that dialog is
        // still handling the press of its accept button.
        const auto box = answerMessageBox(QMessageBox::Ok);
        // Written out here instead of using answerFileDialog, as this dialog is expected to stay
        // open after it is accepted. The callback notes that and then rejects it, or the call that
        // opened it would not return.
        const auto dialog = onceShown<QFileDialog>([&](QFileDialog *shown) {
            AppTesting::acceptFileDialog(shown, path("gone.plotwright"));
            stayed = shown->isVisible();
            shown->reject();
        });
        choose(window, "Open1");
        // Shows that the callback did run, so that an empty path afterwards cannot simply mean
        // that no dialog came up.
        EXPECT_TRUE(dialog->ran());
        warning = box->text;
        shownAfter = window->filePath();
    }));
    EXPECT_EQ(warning, QStringLiteral("gone.plotwright\nThere is no such file."));
    EXPECT_TRUE(stayed) << "the dialog stays for another choice";
    EXPECT_TRUE(shownAfter.isEmpty()) << "the plan shown stays";
}

TEST_F(PlanFiles, CopyBuildingCodeOfAChangedPlanCopiesTheCodeItCameFromAndSaysSo)
{
    Document::Plan plan = Document::makePlan(innOptions());
    // Set by hand on a plan that is otherwise the same as the second file's, so the flag alone
    // accounts for the different notes.
    plan.origin.changed = true;
    ASSERT_TRUE(writePlanFile(plan, path("changed.plotwright")));
    ASSERT_TRUE(writePlanFile(Document::makePlan(innOptions()), path("unchanged.plotwright")));
    showOptionsWindow();
    struct Copied
    {
        std::string code;
        QString note;
    };
    std::vector<Copied> copies;
    for (const char *file : {"changed.plotwright", "unchanged.plotwright"}) {
        // Both files have the same code. Without clearing, the second round could pass on the text
        // that the first one left on the clipboard.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(withFile(path(file), [&](PlanWindow *window) {
            choose(window, "CopyBuildingCode1");
            copies.push_back({QGuiApplication::clipboard()->text().toStdString(), noteOf(window)});
        }));
    }
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0].code, plan.origin.code);
    EXPECT_EQ(copies[0].note, QStringLiteral("Copied the code this plan came from; the plan was changed since"));
    EXPECT_EQ(copies[1].code, plan.origin.code);
    // The unchanged plan's note gives the code itself, while the changed plan's note says instead
    // that the plan is no longer quite what the code makes.
    EXPECT_EQ(copies[1].note, QStringLiteral("Copied ") + QString::fromStdString(plan.origin.code));
}

TEST_F(PlanFiles, OpenPlanInTheOptionsWindowOpensAPlanWindowOnTheFile)
{
    const Document::Plan plan = Document::makePlan(innOptions());
    ASSERT_TRUE(writePlanFile(plan, path("inn.plotwright")));
    showOptionsWindow();
    auto *item = intro->findChild<QAction *>(QStringLiteral("OpenPlan1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&Open Plan\u2026"));
    EXPECT_EQ(item->shortcut(), QKeySequence(QKeySequence::Open));
    std::optional<Document::Plan> shown;
    // Ready before the item is triggered, as the dialog blocks inside trigger() until it is
    // answered.
    const auto dialog = answerFileDialog(path("inn.plotwright"));
    ASSERT_TRUE(withPlanWindow([item] { item->trigger(); }, [&](PlanWindow *window) { shown = window->plan(); }));
    EXPECT_TRUE(dialog->shown);
    EXPECT_EQ(dialog->title, QStringLiteral("Open Plan"));
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(*shown == plan);
    // The file opened this way must be the one entry in Open Recent, since SetUp emptied the list.
    EXPECT_EQ(App::recentFiles(), QStringList{path("inn.plotwright")});
}

TEST_F(PlanFiles, ARoomsTipGivesItsNumberNamePurposeSizeAndNotesButNotOnThePlayersMap)
{
    Document::Plan plan = Document::makePlan(innOptions());
    const Generator::Room &room = plan.rooms().floor(1).rooms.front();
    ASSERT_EQ(room.number, 1);
    // A room's texts are at its number less one: index 0 is room 1, which gets a name and notes,
    // and index 1 is room 2, which stays blank to show the tip of a room without either.
    plan.roomTexts.resize(2);
    // The markup and the line break are there on purpose: the tip must show the tags as typed and
    // keep the two lines apart.
    plan.roomTexts[0] = {"The Red Room", "Smells of <b>smoke</b>.\nA chest under the bed."};
    const std::string purpose = Generator::purposeTitle(plan.furnishing().room(1).purpose);
    const std::string secondName = plan.roomName(2);
    const Generator::Room &second = plan.rooms().floor(1).rooms.at(1);
    ASSERT_FALSE(purpose.empty());

    PlanWindow window(plan);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
    auto *view = window.findChild<App::PlanView *>(QStringLiteral("Image1"));
    ASSERT_NE(view, nullptr);
    const Generator::Cell cell = room.cells.front();
    // The first line is number and name, the second purpose and size, and the notes follow. A room
    // of 12 cells would give its purpose and then ", 12 squares". arg() applies to the last
    // literal alone, so it does not touch the purpose put in before it.
    const QString expected =
        QStringLiteral("Room 1: The Red Room\n") + QString::fromStdString(purpose) +
        QStringLiteral(", %1 squares\nSmells of <b>smoke</b>.\nA chest under the bed.").arg(room.area());
    EXPECT_EQ(window.roomToolTip(cell.x, cell.y), expected);
    // A room without a name of its own goes by its purpose.
    EXPECT_EQ(window.roomToolTip(second.cells.front().x, second.cells.front().y),
              QStringLiteral("Room 2: ") + QString::fromStdString(secondName) + QLatin1Char('\n') +
                  (second.area() == 1 ? QStringLiteral("1 square") : QStringLiteral("%1 squares").arg(second.area())));
    EXPECT_EQ(window.roomToolTip(-1, -1), QString()) << "no room in the margin";

    // Rested on, at a zoom: the view asks for the cell under the pointer and shows the text as it is, markup and all.
    for (const int zoom : {50, 100, 200, 800}) {
        view->setZoom(zoom);
        // The centre of the cell's rectangle must lead back to the same cell at each zoom, or the
        // tip would describe a neighbouring room at some sizes.
        const QPoint at = view->cellRect(cell.x, cell.y).center();
        EXPECT_EQ(view->cellAt(at), QPoint(cell.x, cell.y)) << zoom;
    }
    view->setZoom(100);
    // Carries the point within the view for finding the cell, and the same point on the screen for
    // placing the tip. Both are worked out at zoom 100, which stays set, so the event can be sent
    // a second time further down.
    QHelpEvent help(QEvent::ToolTip, view->cellRect(cell.x, cell.y).center(),
                    view->mapToGlobal(view->cellRect(cell.x, cell.y).center()));
    QApplication::sendEvent(view, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    // The tip's text is the plain text turned into rich text, with the angle brackets escaped, so
    // a "<b>" in the notes is read as characters and not as bold type.
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(expected, Qt::WhiteSpaceNormal));

    // The players' map tells nothing of the game master's.
    choose(&window, "PlayersMap1");
    // The same cell that gave the full text before now gives nothing, so the difference comes from
    // the map being shown and not from the place.
    EXPECT_EQ(window.roomToolTip(cell.x, cell.y), QString());
    QToolTip::hideText();
    QTest::qWait(600); // a tip fades out
    QApplication::sendEvent(view, &help);
    // Fails only if a tip is visible and has the room's name in it. The old text alone, in a tip
    // already hidden, does not count.
    EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text().contains(QStringLiteral("Red Room")));
    window.reject();
}

TEST(StartArguments, OnePlanFileAtMostHelpAndVersionEndAtOnce)
{
    // These tests do not use the fixture, so the application object is asked for here before the
    // arguments are read.
    AppTesting::testApplication();
    const QString program = QStringLiteral("plotwright");
    // The list begins with the program's name, as argv does, and that entry is not taken for a
    // plan file. No exit code means that the start goes on.
    const App::StartArguments none = App::readStartArguments({program});
    EXPECT_FALSE(none.exitCode.has_value());
    EXPECT_TRUE(none.planFile.isEmpty());
    const App::StartArguments one = App::readStartArguments({program, QStringLiteral("keep.plotwright")});
    EXPECT_FALSE(one.exitCode.has_value());
    EXPECT_EQ(one.planFile, QStringLiteral("keep.plotwright"));
    // A second file is an error in use, as is an unknown option: both give 2, while help and
    // version end with 0.
    EXPECT_EQ(App::readStartArguments({program, QStringLiteral("a"), QStringLiteral("b")}).exitCode, 2);
    EXPECT_EQ(App::readStartArguments({program, QStringLiteral("--bogus")}).exitCode, 2);
    EXPECT_EQ(App::readStartArguments({program, QStringLiteral("--help")}).exitCode, 0);
    EXPECT_EQ(App::readStartArguments({program, QStringLiteral("--version")}).exitCode, 0);
}
