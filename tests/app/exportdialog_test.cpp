// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// File > Export… of the plan window, driven through the real dialog on the offscreen platform:
// what each filter writes for the level shown, the suggested names, what the dialog remembers,
// and how a file that cannot be written is reported.

#include "app/exportdialog.h"
#include "apptesting.h"
#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "display/tileset.h"
#include "export/formats.h"
#include "export/roomkey.h"
#include "export/roomsheets.h"
#include "plan/planfile.h"
#include "tests/printing/popplertools.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <vector>

// Readable failure messages: GoogleTest finds PrintTo in the namespace of the type.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace Plotwright;
using App::PlanWindow;
using AppTesting::DesktopTest;
using AppTesting::onceShown;

namespace {

const QString PngFilter = QStringLiteral("PNG picture of this level (*.png)");
const QString SvgFilter = QStringLiteral("SVG drawing of this level (*.svg)");
const QString VttFilter = QStringLiteral("Universal VTT, every floor (*.dd2vtt)");
const QString FoundryFilter = QStringLiteral("Foundry VTT scene, every floor (*.json)");
const QString PdfScaleFilter = QStringLiteral("PDF, 25 mm scale (*.pdf)");
const QString PdfFitFilter = QStringLiteral("PDF, one page (*.pdf)");
const QString PdfRoomsFilter = QStringLiteral("PDF, room sheets (*.pdf)");
const QString KeyFilter = QStringLiteral("Game master's key (Markdown) (*.md)");
const QString JsonFilter = QStringLiteral("Building data (*.json)");
const QString TextFilter = QStringLiteral("Text plan (*.txt)");

constexpr int Seed = 68026724;
const QString SeedText = QString::number(Seed);

/** The user's folders of the whole test program: made once, before anything reads a setting. */
const QTemporaryDir &userFolders()
{
    static QTemporaryDir folder;
    static const bool set = [] {
        qputenv("HOME", QFile::encodeName(folder.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
        QStandardPaths::setTestModeEnabled(true);
        return true;
    }();
    (void)set;
    return folder;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<std::string> names(const QStringList &list)
{
    std::vector<std::string> result;
    for (const QString &name : list) {
        result.push_back(name.toStdString());
    }
    return result;
}

/** What one Export showed and did. */
struct ExportRun
{
    bool dialogShown = false;
    QString title;
    QStringList filters;
    QString initialFilter;
    QString initialFolder;
    int initialPixelsPerGrid = -1;
    int shownPixelsPerGrid = -1; ///< the scale shown once the filter was chosen
    QString suggested;           ///< the file name once the filter was chosen
    bool scaleOffered = false;
    bool roomsOffered = false; ///< whether "Number the rooms" could be checked for the filter
    QString audience;          ///< what the "For" row said when the dialog opened
    QStringList errors;        ///< the texts of the message boxes that followed
    bool standardBoxes = true; ///< whether each was the standard error box
    QString note;              ///< the plan window's note afterwards, empty when hidden
};

/**
 * Chooses File > Export… in @p plan; in the dialog selects @p filter, sets the scale to
 * @p pixelsPerGrid unless it is 0, types @p name and presses Save (or Cancel when @p name is empty).
 */
ExportRun exportThroughDialog(PlanWindow *plan, const QString &filter, const QString &name, int pixelsPerGrid = 0,
                              bool numberTheRooms = false)
{
    ExportRun run;
    const auto boxes = onceShown<QMessageBox>([&run](QMessageBox *box) {
        run.errors.append(box->text());
        run.standardBoxes = run.standardBoxes && box->windowTitle() == QStringLiteral("Plotwright") &&
                            box->icon() == QMessageBox::Critical;
        box->accept();
    });
    const auto dialog = onceShown<QFileDialog>([&](QFileDialog *shown) {
        run.title = shown->windowTitle();
        run.filters = shown->nameFilters();
        run.initialFilter = shown->selectedNameFilter();
        run.initialFolder = shown->directory().absolutePath();
        auto *scale = shown->findChild<QSpinBox *>(QStringLiteral("pixelsPerGrid"));
        auto *edit = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = shown->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (scale == nullptr || edit == nullptr || buttons == nullptr) {
            ADD_FAILURE() << "the dialog lacks its scale, name or buttons";
            shown->reject();
            return;
        }
        run.initialPixelsPerGrid = scale->value();
        if (auto *audience = shown->findChild<QComboBox *>(QStringLiteral("audience")); audience != nullptr) {
            run.audience = audience->currentText();
        } else {
            ADD_FAILURE() << "the dialog lacks its \"For\" row";
        }
        shown->selectNameFilter(filter);
        run.suggested = edit->text();
        run.scaleOffered = scale->isVisibleTo(shown) && scale->isEnabled();
        run.shownPixelsPerGrid = scale->value();
        if (auto *rooms = shown->findChild<QCheckBox *>(QStringLiteral("roomNumbers")); rooms != nullptr) {
            run.roomsOffered = rooms->isVisibleTo(shown) && rooms->isEnabled();
            rooms->setChecked(numberTheRooms);
        } else {
            ADD_FAILURE() << "the dialog lacks \"Number the rooms\"";
        }
        if (pixelsPerGrid != 0) {
            scale->setValue(pixelsPerGrid);
        }
        if (name.isEmpty()) {
            shown->reject();
            return;
        }
        AppTesting::acceptFileDialog(shown, name);
    });
    auto *item = plan->findChild<QAction *>(QStringLiteral("Export1"));
    if (item == nullptr) {
        ADD_FAILURE() << "no Export1 item";
        return run;
    }
    item->trigger();
    run.dialogShown = dialog->ran();
    const auto *note = plan->findChild<QLabel *>(QStringLiteral("StatusNote"));
    run.note = note != nullptr && note->isVisible() ? note->text() : QString();
    return run;
}

class ExportDialogTest : public DesktopTest
{
protected:
    void SetUp() override
    {
        userFolders();
        DesktopTest::SetUp();
        QSettings().clear();
    }

    /** Sets up a tiny building of @p floors floors titled @p title from Seed in the options window. */
    void chooseBuilding(int floors, const QString &title)
    {
        showOptionsWindow();
        control<QRadioButton>("radTiny")->setChecked(true);
        control<QLineEdit>("edRandSeed")->setText(SeedText);
        control<QLineEdit>("edTitle")->setText(title);
        auto *list = control<QComboBox>("lstFloors");
        list->setCurrentIndex(list->findText(QString::number(floors)));
    }
};

TEST_F(ExportDialogTest, ExportFollowsThePrintCommandsAndOpensQtsSaveDialogWithOneFilterPerFormat)
{
    chooseBuilding(1, QStringLiteral("Keep"));
    std::vector<std::string> file;
    QKeySequence shortcut;
    ExportRun run;
    bool stillOpen = false;
    const bool opened = generate([&](PlanWindow *plan) {
        for (const QAction *item : plan->findChild<QMenu *>(QStringLiteral("File1"))->actions()) {
            if (item->isSeparator()) {
                continue;
            }
            file.push_back(item->objectName().toStdString() + "=" + item->text().toStdString());
        }
        shortcut = plan->findChild<QAction *>(QStringLiteral("Export1"))->shortcut();
        QFileDialog *seen = nullptr;
        const auto look = onceShown<QFileDialog>([&seen](QFileDialog *dialog) {
            seen = dialog;
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            dialog->reject();
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_NE(seen, nullptr);
        run = exportThroughDialog(plan, PngFilter, QString());
        stillOpen = plan->isVisible();
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(file,
              (std::vector<std::string>{"Open1=&Open\u2026", "OpenRecent1Menu=Open &Recent", "Print1=&Print",
                                        "Print25mmScale1=Print &25mm Scale", "Export1=&Export\u2026",
                                        "CopyBuildingCode1=&Copy Building Code", "PrinterSetup1=Printer Set&up\u2026",
                                        "SavePlan1=&Save", "Save1=Save &As\u2026"}));
    EXPECT_EQ(shortcut, QKeySequence(QStringLiteral("Ctrl+E")));
    ASSERT_TRUE(run.dialogShown);
    EXPECT_EQ(run.title, QStringLiteral("Export"));
    EXPECT_EQ(run.filters, (QStringList{PngFilter, SvgFilter, VttFilter, FoundryFilter, PdfScaleFilter, PdfFitFilter,
                                        PdfRoomsFilter, KeyFilter, JsonFilter, TextFilter}));
    EXPECT_EQ(run.initialFilter, PngFilter) << "PNG the first time";
    EXPECT_EQ(run.initialPixelsPerGrid, Export::DefaultPixelsPerGrid) << "a PNG at the plan's own scale";
    EXPECT_EQ(run.suggested, QStringLiteral("Keep-68026724-L1.png"));
    EXPECT_TRUE(run.scaleOffered) << "a PNG takes a scale, as its row of the format table says";
    EXPECT_TRUE(run.errors.isEmpty());
    EXPECT_TRUE(run.note.isEmpty()) << "Cancel exports nothing";
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(QSettings().fileName().startsWith(userFolders().path()));
    EXPECT_TRUE(QSettings().fileName().endsWith(QStringLiteral("/Plotwright/Plotwright.conf")))
        << QSettings().fileName().toStdString();
}

TEST_F(ExportDialogTest, TheSuggestedNameIsTheTitleMadeSafeForAFileNameTheSeedAndTheLevel)
{
    struct Row
    {
        QString title;
        QString suggested;
    };
    // Long titles are cut at whole characters to 150 bytes of file name: 50 of CJK's three-byte
    // characters, 37 castles of four bytes (never half a surrogate pair), 150 letters.
    const QString castle = QString::fromUtf8("\U0001F3F0");
    const QString ending = QStringLiteral("-68026724-L1.png");
    const std::vector<Row> rows{
        {QStringLiteral("Keep"), QStringLiteral("Keep-68026724-L1.png")},
        {QString(), QStringLiteral("building-68026724-L1.png")},
        {QStringLiteral("  "), QStringLiteral("building-68026724-L1.png")},
        {QStringLiteral("North/South\u0001Tower"), QStringLiteral("North_South_Tower-68026724-L1.png")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden-68026724-L1.png")},
        {QStringLiteral("St. Mary's v1.2"), QStringLiteral("St- Mary's v1-2-68026724-L1.png")},
        {QStringLiteral("Caf\u00e9 \u2116 5"), QStringLiteral("Caf\u00e9 \u2116 5-68026724-L1.png")},
        {QString(120, QChar(0x57CE)), QString(50, QChar(0x57CE)) + ending},
        {castle.repeated(60), castle.repeated(37) + ending},
        {QString(400, QLatin1Char('k')), QString(150, QLatin1Char('k')) + ending},
    };
    for (const Row &row : rows) {
        chooseBuilding(1, row.title);
        ExportRun run;
        ASSERT_TRUE(generate([&run](PlanWindow *plan) { run = exportThroughDialog(plan, PngFilter, QString()); }));
        EXPECT_EQ(run.suggested, row.suggested) << row.title.toStdString();
    }
}

TEST_F(ExportDialogTest, EachFilterWritesItsFilesForTheLevelShownAndTheNextExportStartsWhereTheLastEnded)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    chooseBuilding(2, QStringLiteral("Keep"));

    struct Row
    {
        const QString &filter;
        const char *typed;              ///< typed in the row's own folder
        int pixelsPerGrid;              ///< 0 leaves the scale alone
        const char *suggested;          ///< the name shown once the filter is chosen
        std::vector<std::string> files; ///< what appears in the row's folder
        const char *note;
        std::function<void(const QString &folder, PlanWindow *plan)> check;
    };
    const std::vector<Row> rows{
        {PngFilter,
         "plan",
         0,
         "Keep-68026724-L2.png",
         {"plan.png"},
         "Exported plan.png",
         [](const QString &in, PlanWindow *plan) {
             const QImage written(in + QStringLiteral("/plan.png"));
             const QImage shown = plan->shownPicture();
             EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32))
                 << "the picture of level 2 as the window shows it";
         }},
        {SvgFilter,
         "plan.svg",
         0,
         "Keep-68026724-L2.svg",
         {"plan.svg"},
         "Exported plan.svg",
         [](const QString &in, PlanWindow *) {
             EXPECT_TRUE(
                 contents(in + QStringLiteral("/plan.svg")).contains("<title>Plotwright - Level 2 - Keep</title>"));
         }},
        {VttFilter,
         "keep.dd2vtt",
         32,
         "Keep-68026724.dd2vtt",
         {"keep-L1.dd2vtt", "keep-L2.dd2vtt"},
         "Exported 2 files, keep-L1.dd2vtt to keep-L2.dd2vtt",
         [](const QString &in, PlanWindow *plan) {
             for (const char *name : {"/keep-L1.dd2vtt", "/keep-L2.dd2vtt"}) {
                 const QJsonObject vtt = QJsonDocument::fromJson(contents(in + QLatin1String(name))).object();
                 EXPECT_EQ(vtt[QStringLiteral("resolution")][QStringLiteral("pixels_per_grid")].toInt(), 32) << name;
                 const QImage image = QImage::fromData(
                     QByteArray::fromBase64(vtt[QStringLiteral("image")].toString().toLatin1()), "PNG");
                 // Padded with ground to a square, the picture's longer side at twice the window's scale.
                 const QSize twice = plan->shownPicture().size() * 2;
                 const int side = std::max(twice.width(), twice.height());
                 EXPECT_EQ(image.size(), QSize(side, side)) << name;
             }
         }},
        {JsonFilter,
         "data",
         0,
         "Keep-68026724.json",
         {"data.json"},
         "Exported data.json",
         [](const QString &in, PlanWindow *) {
             const QByteArray line = contents(in + QStringLiteral("/data.json"));
             EXPECT_EQ(line.count('\n'), 1);
             EXPECT_EQ(QJsonDocument::fromJson(line).object()[QStringLiteral("seed")].toInt(), Seed);
         }},
        {TextFilter,
         "notes.v2",
         0,
         "Keep-68026724.txt",
         {"notes.v2.txt"},
         "Exported notes.v2.txt",
         [](const QString &in, PlanWindow *) {
             EXPECT_TRUE(contents(in + QStringLiteral("/notes.v2.txt")).contains("Level 2"));
         }},
    };

    std::vector<ExportRun> runs;
    const bool opened = generate([&](PlanWindow *plan) {
        plan->floorItem(2)->trigger();
        ASSERT_EQ(plan->shownLevel(), 2);
        for (const Row &row : rows) {
            const QString in = folder.filePath(row.filter.section(QLatin1Char(' '), 0, 0));
            ASSERT_TRUE(QDir().mkpath(in));
            runs.push_back(exportThroughDialog(plan, row.filter, in + QLatin1Char('/') + QLatin1String(row.typed),
                                               row.pixelsPerGrid));
            EXPECT_EQ(names(QDir(in).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)), row.files)
                << row.typed;
            row.check(in, plan);
        }
        // Once more with a name of the user's own: a filter change keeps its stem.
        const auto rename = onceShown<QFileDialog>([&runs](QFileDialog *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            runs.emplace_back();
            runs.back().initialFolder = dialog->directory().absolutePath();
            runs.back().initialFilter = dialog->selectedNameFilter();
            edit->setText(QStringLiteral("mine.txt"));
            dialog->selectNameFilter(SvgFilter);
            runs.back().suggested = edit->text();
            dialog->reject();
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(rename->ran());
    });
    ASSERT_TRUE(opened);
    ASSERT_EQ(runs.size(), rows.size() + 1);

    QString lastFilter = PngFilter;
    QString lastFolder = QDir::homePath();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const ExportRun &run = runs[i];
        EXPECT_TRUE(run.dialogShown) << row.typed;
        EXPECT_EQ(run.initialFilter, lastFilter) << row.typed;
        EXPECT_EQ(run.initialFolder, lastFolder) << row.typed;
        EXPECT_EQ(run.suggested, QLatin1String(row.suggested)) << row.typed;
        EXPECT_EQ(run.scaleOffered, row.filter == VttFilter || row.filter == PngFilter) << row.typed;
        // Each scalable format starts at its own default: the plan's 16 for PNG, 100 for Universal VTT.
        if (row.filter == VttFilter) {
            EXPECT_EQ(run.shownPixelsPerGrid, 100);
        } else if (row.filter == PngFilter) {
            EXPECT_EQ(run.shownPixelsPerGrid, 16);
        }
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(u'|').toStdString();
        EXPECT_EQ(run.note, QLatin1String(row.note));
        lastFilter = row.filter;
        lastFolder = QDir(folder.filePath(row.filter.section(QLatin1Char(' '), 0, 0))).absolutePath();
    }
    EXPECT_EQ(runs.back().initialFilter, TextFilter);
    EXPECT_EQ(runs.back().initialFolder, lastFolder);
    EXPECT_EQ(runs.back().suggested, QStringLiteral("mine.svg"));

    // Remembered beyond the window: the next plan window's Export starts there too.
    ExportRun next;
    ASSERT_TRUE(generate([&next](PlanWindow *plan) { next = exportThroughDialog(plan, VttFilter, QString()); }));
    EXPECT_EQ(next.initialFilter, TextFilter);
    EXPECT_EQ(next.initialFolder, lastFolder);
    EXPECT_EQ(next.shownPixelsPerGrid, 32) << "the Universal VTT scale chosen before";
}

TEST_F(ExportDialogTest, NumberTheRoomsDrawsTheNumbersOnPicturesAndDrawingsOnly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    chooseBuilding(1, QStringLiteral("Keep"));
    struct Row
    {
        const QString &filter;
        const char *file;
        bool offered;
    };
    const std::vector<Row> rows{
        {PngFilter, "rooms.png", true}, {SvgFilter, "rooms.svg", true}, {VttFilter, "rooms.dd2vtt", false}};
    std::vector<ExportRun> runs;
    QImage expected;
    generate([&](PlanWindow *plan) {
        for (const Row &row : rows) {
            runs.push_back(
                exportThroughDialog(plan, row.filter, folder.filePath(QLatin1String(row.file)), 0, row.offered));
        }
        expected = Display::DrawBuilding(plan->building(), 1, Display::TileSet::fromResources()).picture;
        Display::drawRoomLabels(expected, plan->building(), 1);
    });
    ASSERT_EQ(runs.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(runs[i].roomsOffered, rows[i].offered) << rows[i].file;
        EXPECT_TRUE(runs[i].errors.isEmpty()) << rows[i].file;
    }
    const QImage written(folder.filePath(QStringLiteral("rooms.png")));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32))
        << "the plan with its numbers";
    EXPECT_TRUE(contents(folder.filePath(QStringLiteral("rooms.svg"))).contains("<g id=\"rooms\""));
    EXPECT_TRUE(QSettings().value(QStringLiteral("export/roomNumbers")).toBool() == false)
        << "the last export, Universal VTT, left it unchecked";
}

// The Export dialog writes what the plan window shows: the kind chosen under View > Furnish As included.
TEST_F(ExportDialogTest, ExportWritesTheFurnishingShown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    chooseBuilding(2, QStringLiteral("Inn"));
    std::vector<ExportRun> runs;
    QImage bare;
    generate([&](PlanWindow *plan) {
        auto *inn = plan->findChild<QAction *>(QStringLiteral("FurnishInn"));
        ASSERT_NE(inn, nullptr);
        inn->trigger();
        runs.push_back(exportThroughDialog(plan, JsonFilter, folder.filePath(QStringLiteral("inn.json"))));
        runs.push_back(exportThroughDialog(plan, PngFilter, folder.filePath(QStringLiteral("inn.png"))));
        std::string error;
        EXPECT_TRUE(Export::exportBuilding(plan->building(), Export::Format::Png, {1, 16},
                                           folder.filePath(QStringLiteral("expected.png")).toStdString(), error))
            << error;
        bare = Display::DrawBuilding(plan->building(), 1, Display::TileSet::fromResources()).picture;
    });
    ASSERT_EQ(runs.size(), 2u);
    for (const ExportRun &run : runs)
        EXPECT_TRUE(run.errors.isEmpty());
    const QByteArray json = contents(folder.filePath(QStringLiteral("inn.json")));
    EXPECT_TRUE(json.contains("\"kind\": \"inn\"")) << json.left(200).toStdString();
    EXPECT_TRUE(json.contains("\"purpose\": "));
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("inn.png"))),
              contents(folder.filePath(QStringLiteral("expected.png"))))
        << "the furnished plan, as the command line writes it";
    EXPECT_NE(QImage(folder.filePath(QStringLiteral("inn.png"))).convertToFormat(QImage::Format_RGB32),
              bare.convertToFormat(QImage::Format_RGB32));
    QSettings().remove(QStringLiteral("view/furnishAs"));
}

// The Export dialog makes the map the plan window shows: the players' while View > Players' Map is ticked.
TEST_F(ExportDialogTest, ExportFollowsThePlayersMapShown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings().setValue(QStringLiteral("view/secretDoors"), QStringLiteral("some"));
    chooseBuilding(1, QStringLiteral("Secrets"));
    control<QRadioButton>("radHuge")->setChecked(true);
    control<QRadioButton>("radLots")->setChecked(true);
    std::vector<ExportRun> runs;
    bool secrets = false;
    generate([&](PlanWindow *plan) {
        secrets = plan->building().furnishing().hasSecretDoors();
        auto *item = plan->findChild<QAction *>(QStringLiteral("PlayersMap1"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        runs.push_back(exportThroughDialog(plan, PngFilter, folder.filePath(QStringLiteral("players.png")), 0, true));
        item->trigger();
        runs.push_back(exportThroughDialog(plan, PngFilter, folder.filePath(QStringLiteral("master.png")), 0, true));
        // What the command line writes for each map, numbers asked for.
        for (const auto &[audience, name] : {std::pair{Display::Audience::Players, "players-expected.png"},
                                             std::pair{Display::Audience::GameMaster, "master-expected.png"}}) {
            Export::ExportSettings settings;
            settings.roomNumbers = true;
            settings.audience = audience;
            std::string error;
            EXPECT_TRUE(Export::exportBuilding(plan->building(), Export::Format::Png, settings,
                                               folder.filePath(QLatin1String(name)).toStdString(), error))
                << error;
        }
    });
    ASSERT_TRUE(secrets) << "the building must have secret doors to hide";
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].audience, QStringLiteral("Players"));
    EXPECT_FALSE(runs[0].roomsOffered) << "the players' map has no numbers to ask for";
    EXPECT_EQ(runs[1].audience, QStringLiteral("Game master"));
    EXPECT_TRUE(runs[1].roomsOffered);
    for (const ExportRun &run : runs)
        EXPECT_TRUE(run.errors.isEmpty());
    const QByteArray players = contents(folder.filePath(QStringLiteral("players.png")));
    const QByteArray master = contents(folder.filePath(QStringLiteral("master.png")));
    EXPECT_EQ(players, contents(folder.filePath(QStringLiteral("players-expected.png"))));
    EXPECT_EQ(master, contents(folder.filePath(QStringLiteral("master-expected.png"))));
    EXPECT_NE(players, master);
    QSettings().remove(QStringLiteral("view/secretDoors"));
}

/** What the dialog's PDF and style rows hold, and which of them are enabled. */
struct PdfRows
{
    QString paper;
    double overlap = -1;
    bool marks = false;
    int style = -1;
    bool everyFloor = false;
    std::vector<bool> enabled; ///< style, paper, overlap, marks, floors
};

PdfRows readRows(QFileDialog *dialog)
{
    PdfRows rows;
    auto *style = dialog->findChild<QComboBox *>(QStringLiteral("planStyle"));
    auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("pdfPaper"));
    auto *overlap = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("pdfOverlap"));
    auto *marks = dialog->findChild<QCheckBox *>(QStringLiteral("pdfMarks"));
    auto *floors = dialog->findChild<QComboBox *>(QStringLiteral("pdfFloors"));
    if (style == nullptr || paper == nullptr || overlap == nullptr || marks == nullptr || floors == nullptr) {
        ADD_FAILURE() << "the dialog lacks a PDF row";
        return rows;
    }
    rows.paper = paper->currentData().toString();
    rows.overlap = overlap->value();
    rows.marks = marks->isChecked();
    rows.style = style->currentData().toInt();
    rows.everyFloor = floors->currentData().toBool();
    // A row that does not apply is hidden.
    const auto offered = [dialog](const QWidget *row) { return row->isVisibleTo(dialog) && row->isEnabled(); };
    rows.enabled = {offered(style), offered(paper), offered(overlap), offered(marks), offered(floors)};
    return rows;
}

void save(QFileDialog *dialog, const QString &name)
{
    AppTesting::acceptFileDialog(dialog, name);
}

TEST_F(ExportDialogTest, PdfFiltersWriteTheLayoutPaperStyleAndFloorsChosenAndRememberThem)
{
    if (!Printing::Testing::havePoppler()) {
        GTEST_SKIP() << "the poppler tools (poppler-utils) are not installed";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    chooseBuilding(2, QStringLiteral("Keep"));
    const QString scalePdf = folder.filePath(QStringLiteral("kit.pdf"));
    const QString fitPdf = folder.filePath(QStringLiteral("sheet.pdf"));

    PdfRows first;
    PdfRows onPng;
    PdfRows onJson;
    PdfRows again;
    QString againFilter;
    Generator::Building shown;
    const bool opened = generate([&](PlanWindow *plan) {
        shown = plan->building();
        const auto dialog = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectNameFilter(PngFilter);
            onPng = readRows(dialog);
            dialog->selectNameFilter(JsonFilter);
            onJson = readRows(dialog);
            dialog->selectNameFilter(PdfScaleFilter);
            first = readRows(dialog);
            auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("pdfPaper"));
            paper->setCurrentIndex(paper->findData(QStringLiteral("letter")));
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("pdfOverlap"))->setValue(3);
            dialog->findChild<QCheckBox *>(QStringLiteral("pdfMarks"))->setChecked(false);
            auto *style = dialog->findChild<QComboBox *>(QStringLiteral("planStyle"));
            style->setCurrentIndex(style->findData(static_cast<int>(Display::PlanStyle::Ink)));
            dialog->findChild<QComboBox *>(QStringLiteral("pdfFloors"))->setCurrentIndex(1);
            save(dialog, scalePdf);
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(dialog->ran());

        const auto next = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            againFilter = dialog->selectedNameFilter();
            again = readRows(dialog);
            dialog->selectNameFilter(PdfFitFilter);
            save(dialog, fitPdf);
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(next->ran());
    });
    ASSERT_TRUE(opened);

    const QString local =
        QString::fromLatin1(Export::paperInfo(Export::paperFor(QLocale::system().territory())).name.data());
    EXPECT_EQ(first.paper, local) << "the locale's paper the first time";
    EXPECT_EQ(first.overlap, Export::DefaultOverlapMm);
    EXPECT_TRUE(first.marks);
    EXPECT_EQ(first.style, static_cast<int>(Display::PlanStyle::Plan));
    EXPECT_FALSE(first.everyFloor);
    EXPECT_EQ(first.enabled, (std::vector<bool>{true, true, true, true, true}));
    EXPECT_EQ(onPng.enabled, (std::vector<bool>{true, false, false, false, false})) << "PNG takes the style only";
    EXPECT_EQ(onJson.enabled, (std::vector<bool>{false, false, false, false, false}));

    // Every floor on Letter with a 3 mm overlap: each floor's assembly page and its pages.
    Export::ExportSettings letter;
    letter.paper = Export::Paper::Letter;
    letter.overlapMm = 3;
    letter.everyLevel = true;
    const Export::ScalePageGrid grid = Export::scaleGridOf(shown, letter);
    EXPECT_EQ(Printing::Testing::pageCount(scalePdf), 2 * (1 + grid.pageCount()));
    const QString info = QString::fromUtf8(Printing::Testing::run(QStringLiteral("pdfinfo"), {scalePdf}));
    EXPECT_TRUE(info.contains(grid.landscape ? QStringLiteral("792 x 612 pts") : QStringLiteral("612 x 792 pts")))
        << info.toStdString();

    EXPECT_EQ(againFilter, PdfScaleFilter);
    EXPECT_EQ(again.paper, QStringLiteral("letter"));
    EXPECT_EQ(again.overlap, 3);
    EXPECT_FALSE(again.marks);
    EXPECT_EQ(again.style, static_cast<int>(Display::PlanStyle::Ink));
    EXPECT_TRUE(again.everyFloor);
    EXPECT_EQ(Printing::Testing::pageCount(fitPdf), 2) << "one fitted page per floor";
    EXPECT_EQ(QSettings().value(QStringLiteral("export/format")).toString(), QStringLiteral("pdf-fit"));
}

// What the command line can write, the dialog can: the key, a PDF's margin and a tabletop file's window portals.
TEST_F(ExportDialogTest, TheKeyTheMarginAndTheWindowPortalsAreOfferedWrittenAndRemembered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    chooseBuilding(2, QStringLiteral("Keep"));
    const QString key = folder.filePath(QStringLiteral("keep.md"));
    const QString pdf = folder.filePath(QStringLiteral("keep.pdf"));
    Export::ExportSettings pdfChosen;
    Export::ExportSettings vttChosen;
    bool portalsOnPng = true;
    bool marginOnVtt = true;
    double marginAgain = 0;
    bool portalsAgain = false;
    Generator::Building shown;
    const bool opened = generate([&](PlanWindow *plan) {
        shown = plan->building();
        const auto first = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            auto *exportDialog = static_cast<App::ExportDialog *>(dialog);
            dialog->selectNameFilter(PngFilter);
            portalsOnPng = dialog->findChild<QWidget *>(QStringLiteral("vttWindows"))->isVisibleTo(dialog);
            dialog->selectNameFilter(VttFilter);
            marginOnVtt = dialog->findChild<QWidget *>(QStringLiteral("pdfMargin"))->isVisibleTo(dialog);
            dialog->findChild<QCheckBox *>(QStringLiteral("vttWindows"))->setChecked(true);
            vttChosen = exportDialog->settings();
            dialog->selectNameFilter(PdfFitFilter);
            dialog->findChild<QDoubleSpinBox *>(QStringLiteral("pdfMargin"))->setValue(25);
            pdfChosen = exportDialog->settings();
            save(dialog, pdf);
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(first->ran());
        const auto second = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            marginAgain = dialog->findChild<QDoubleSpinBox *>(QStringLiteral("pdfMargin"))->value();
            portalsAgain = dialog->findChild<QCheckBox *>(QStringLiteral("vttWindows"))->isChecked();
            dialog->selectNameFilter(KeyFilter);
            save(dialog, key);
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(second->ran());
    });
    ASSERT_TRUE(opened);
    EXPECT_FALSE(portalsOnPng) << "a PNG has no portals";
    EXPECT_FALSE(marginOnVtt) << "a tabletop file has no paper";
    EXPECT_TRUE(vttChosen.windowPortals);
    EXPECT_EQ(pdfChosen.marginMm, 25);
    EXPECT_FALSE(pdfChosen.windowPortals);
    EXPECT_EQ(marginAgain, 25) << "the margin is remembered";
    EXPECT_TRUE(portalsAgain) << "so is the window portals' choice";
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(contents(key), QByteArray::fromStdString(Export::roomKeyMarkdown(shown)))
        << "the key, as the command line writes it";
}

TEST_F(ExportDialogTest, TheSquareAndTheRoomSheetsAreChosenInTheDialogAndRemembered)
{
    if (!Printing::Testing::havePoppler()) {
        GTEST_SKIP() << "the poppler tools (poppler-utils) are not installed";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    chooseBuilding(1, QStringLiteral("Keep"));
    const QString scalePdf = folder.filePath(QStringLiteral("inch.pdf"));
    const QString sheetsPdf = folder.filePath(QStringLiteral("sheets.pdf"));

    QString firstSquare;
    QString againSquare;
    QString againFilter;
    bool squareOnFit = true;
    Generator::Building shown;
    const bool opened = generate([&](PlanWindow *plan) {
        shown = plan->building();
        const auto dialog = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            auto *square = dialog->findChild<QComboBox *>(QStringLiteral("pdfSquare"));
            dialog->selectNameFilter(PdfFitFilter);
            squareOnFit = !square->isHidden();
            dialog->selectNameFilter(PdfScaleFilter);
            firstSquare = square->currentData().toString();
            square->setCurrentIndex(square->findData(QStringLiteral("1in")));
            auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("pdfPaper"));
            paper->setCurrentIndex(paper->findData(QStringLiteral("letter")));
            save(dialog, scalePdf);
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(dialog->ran());

        const auto next = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            againSquare = dialog->findChild<QComboBox *>(QStringLiteral("pdfSquare"))->currentData().toString();
            dialog->selectNameFilter(PdfRoomsFilter);
            save(dialog, sheetsPdf);
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(next->ran());

        const auto third = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            againFilter = dialog->selectedNameFilter();
            dialog->reject();
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(third->ran());
    });
    ASSERT_TRUE(opened);

    EXPECT_EQ(firstSquare, QStringLiteral("25.6mm")) << "25.6 mm until another is chosen";
    EXPECT_FALSE(squareOnFit) << "the fitted page has no square size, so the row is hidden";
    EXPECT_EQ(againSquare, QStringLiteral("1in"));
    EXPECT_EQ(againFilter, PdfRoomsFilter);
    EXPECT_EQ(QSettings().value(QStringLiteral("export/square")).toString(), QStringLiteral("1in"));

    const QString info = QString::fromUtf8(Printing::Testing::run(QStringLiteral("pdfinfo"), {scalePdf}));
    EXPECT_TRUE(info.contains(QStringLiteral("squares of 1 in"))) << info.toStdString();
    const QString firstPage = Printing::Testing::text(scalePdf, 2).simplified();
    EXPECT_TRUE(firstPage.contains(QStringLiteral("2 in: print at 100 %"))) << firstPage.toStdString();

    // The room sheets at the inch square on Letter: the overview, then the sheets.
    const Export::PaperInfo &letter = Export::paperInfo(Export::Paper::Letter);
    const Export::RoomSheets sheets = Export::roomSheets(
        shown, 1, 25.4,
        QSizeF(letter.widthMm - 2 * Export::DefaultMarginMm, letter.heightMm - 2 * Export::DefaultMarginMm),
        Export::DefaultOverlapMm, false);
    EXPECT_EQ(Printing::Testing::pageCount(sheetsPdf), 1 + sheets.pageCount);
    // Each room with its piece's name, which the players' pieces carry too.
    EXPECT_TRUE(Printing::Testing::text(sheetsPdf, 1)
                    .contains(QRegularExpression(
                        QStringLiteral("Room 1 \u2014 P[0-9]+( \\([0-9]+ \u00D7 [0-9]+\\))? \u2014 page"))));
}

TEST_F(ExportDialogTest, AFileThatCannotBeWrittenIsReportedInTheErrorBoxAndThePlanWindowStays)
{
    QTemporaryDir folder;
    QTemporaryDir refusing;
    ASSERT_TRUE(folder.isValid() && refusing.isValid());
    ASSERT_TRUE(QDir(refusing.path()).mkdir(QStringLiteral("blocked-L2.dd2vtt")));
    chooseBuilding(2, QStringLiteral("Keep"));

    struct Row
    {
        const char *name;
        const QString &filter;
        QString typed;
        QString message;
    };
    const std::vector<Row> rows{
        {"a floor's file is a folder", VttFilter, refusing.filePath(QStringLiteral("blocked")),
         QStringLiteral("Cannot write %1: %2.")
             .arg(refusing.filePath(QStringLiteral("blocked-L2.dd2vtt")), reason(EISDIR))},
        {"in a folder that does not exist", PngFilter, refusing.filePath(QStringLiteral("missing/plan.png")),
         QStringLiteral("Cannot write %1: %2.")
             .arg(refusing.filePath(QStringLiteral("missing/plan.png")), reason(ENOENT))},
    };
    std::vector<ExportRun> runs;
    std::vector<bool> stillOpen;
    ExportRun written;
    const bool opened = generate([&](PlanWindow *plan) {
        written = exportThroughDialog(plan, TextFilter, folder.filePath(QStringLiteral("kept.txt")));
        // Its note is put away, so that a note of the failures would show.
        plan->findChild<QLabel *>(QStringLiteral("StatusNote"))->hide();
        for (const Row &row : rows) {
            runs.push_back(exportThroughDialog(plan, row.filter, row.typed));
            stillOpen.push_back(plan->isVisible() && QApplication::activeModalWidget() == plan);
        }
        // Neither folder that refused the file is remembered, though one of them exists: the last
        // folder written in is.
        runs.push_back(exportThroughDialog(plan, PngFilter, QString()));
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(written.errors.isEmpty());
    ASSERT_EQ(runs.size(), rows.size() + 1);
    EXPECT_EQ(runs.back().initialFolder, QDir(folder.path()).absolutePath());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(runs[i].errors, QStringList{rows[i].message}) << rows[i].name;
        EXPECT_TRUE(runs[i].standardBoxes) << rows[i].name;
        EXPECT_TRUE(runs[i].note.isEmpty()) << rows[i].name;
        EXPECT_TRUE(stillOpen[i]) << rows[i].name;
    }
    EXPECT_EQ(QDir(refusing.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("blocked-L2.dd2vtt")})
        << "nothing written beside the folder in the way";
}

} // namespace

TEST_F(ExportDialogTest, EachFiltersRowOfTheFormatTableDrivesTheRowsEnabledAndTheNameSuggested)
{
    chooseBuilding(2, QStringLiteral("Keep"));
    struct Seen
    {
        QString filter;
        /// scale, rooms, style, grid, pictures, paper, square, overlap, marks, floors, floor height, folder
        std::vector<bool> enabled;
        QString suggested;
        QString exportPath;
    };
    std::vector<Seen> seen;
    const bool opened = generate([&seen](PlanWindow *plan) {
        const auto dialog = onceShown<QFileDialog>([&seen](QFileDialog *shown) {
            auto *edit = shown->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            for (const QString &filter : shown->nameFilters()) {
                shown->selectNameFilter(filter);
                Seen row{filter, {}, edit->text(), {}};
                for (const char *name :
                     {"pixelsPerGrid", "roomNumbers", "planStyle", "planGrid", "vttPicture", "pdfPaper", "pdfSquare",
                      "pdfOverlap", "pdfMarks", "pdfFloors", "floorHeight", "foundryFolder"}) {
                    auto *field = shown->findChild<QWidget *>(QLatin1String(name));
                    row.enabled.push_back(field != nullptr && field->isVisibleTo(shown) && field->isEnabled());
                }
                row.exportPath = static_cast<App::ExportDialog *>(shown)->exportPath();
                seen.push_back(row);
            }
            shown->reject();
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(dialog->ran());
    });
    ASSERT_TRUE(opened);

    const auto filters = App::exportFilters();
    ASSERT_EQ(seen.size(), filters.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const App::FilterRow &filter = filters[i];
        const Export::FormatInfo &row = Export::formatInfo(filter.format);
        const QString extension = QString::fromLatin1(row.extension.data(), qsizetype(row.extension.size()));
        SCOPED_TRACE(seen[i].filter.toStdString());
        EXPECT_TRUE(seen[i].filter.startsWith(QLatin1String(filter.label)));
        const bool scalePages = row.paper && filter.layout == Export::PdfLayout::Scale;
        const bool atScale = row.paper && filter.layout != Export::PdfLayout::Fit;
        const bool foundry = filter.format == Export::Format::Foundry;
        // The tabletops take a style too (theirs is the table's), and store their pictures as chosen.
        const bool tabletop = filter.format == Export::Format::Uvtt || foundry;
        const bool styled = row.styled || tabletop;
        EXPECT_EQ(seen[i].enabled,
                  (std::vector<bool>{row.scalable(), row.roomNumbers, styled, styled, tabletop, row.paper, atScale,
                                     atScale, scalePages, row.levels == Export::Levels::OneOrEvery, foundry, foundry}));
        const QString stem = QStringLiteral("Keep-68026724") + (row.takesLevel() ? QStringLiteral("-L1") : QString());
        EXPECT_EQ(seen[i].suggested, stem + QLatin1Char('.') + extension);
        // A format that writes several files is given the prefix of their names.
        EXPECT_EQ(seen[i].exportPath.endsWith(QLatin1Char('.') + extension),
                  row.destination != Export::Destination::Prefix)
            << seen[i].exportPath.toStdString();
    }
}

TEST_F(ExportDialogTest, ForPlayersKeepsEveryRowInItsPlaceGreysTheNumbersAndNamesNoSeed)
{
    Generator::GenerationOptions options;
    options.Title = "The Prancing Stag";
    options.FloorCount = 2;
    const Generator::Building building = Generator::makeBuilding(options);
    const QString seed = QString::number(building.seed);
    App::ExportDialog dialog(building, 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *audience = dialog.findChild<QComboBox *>(QStringLiteral("audience"));
    auto *numbers = dialog.findChild<QCheckBox *>(QStringLiteral("roomNumbers"));
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(audience, nullptr);
    ASSERT_NE(numbers, nullptr);
    dialog.setRoomNumbers(true);

    /** What one filter shows for one audience. */
    struct Shown
    {
        QString suggested;
        std::vector<std::string> rows; ///< the rows shown, by name
        QPoint nameBox;                ///< where the file name box is
        bool numbersEnabled = false;
        bool numbersTicked = false;
    };
    const auto look = [&] {
        QApplication::processEvents();
        Shown shown{edit->text(), {}, edit->mapTo(&dialog, QPoint()), numbers->isEnabled(), numbers->isChecked()};
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->objectName().endsWith(QStringLiteral("Label")) && label->isVisibleTo(&dialog))
                shown.rows.push_back(label->objectName().toStdString());
        }
        std::ranges::sort(shown.rows);
        return shown;
    };
    const auto set = [audience](Display::Audience who) {
        audience->setCurrentIndex(audience->findData(static_cast<int>(who)));
    };

    for (const App::FilterRow &filter : App::exportFilters()) {
        const Export::FormatInfo &info = Export::formatInfo(filter.format);
        SCOPED_TRACE(std::string(filter.label));
        for (const QString &name : dialog.nameFilters()) {
            if (name.startsWith(QLatin1String(filter.label)))
                dialog.selectNameFilter(name);
        }
        set(Display::Audience::GameMaster);
        const Shown master = look();
        set(Display::Audience::Players);
        const Shown players = look();
        EXPECT_TRUE(master.suggested.contains(seed)) << master.suggested.toStdString();
        EXPECT_EQ(players.rows, master.rows) << "no row comes or goes with the audience";
        EXPECT_EQ(players.nameBox, master.nameBox) << "the file name box stays under the pointer";
        if (!info.audience) {
            EXPECT_EQ(players.suggested, master.suggested) << "a file of the game master's alone keeps its seed";
            continue;
        }
        EXPECT_EQ(players.suggested, QString(master.suggested).remove(QLatin1Char('-') + seed));
        EXPECT_FALSE(players.suggested.contains(seed)) << players.suggested.toStdString();
        if (info.roomNumbers) {
            EXPECT_TRUE(master.numbersEnabled && master.numbersTicked);
            EXPECT_FALSE(players.numbersEnabled || players.numbersTicked) << "greyed and empty, yet in its place";
        }
        // Back to the game master's map, the numbers and the seed come back.
        set(Display::Audience::GameMaster);
        const Shown again = look();
        EXPECT_EQ(again.suggested, master.suggested);
        EXPECT_EQ(again.numbersTicked, master.numbersTicked);
    }
    // A name of the user's own is left alone.
    set(Display::Audience::GameMaster);
    edit->setText(QStringLiteral("handout-") + seed + QStringLiteral(".png"));
    set(Display::Audience::Players);
    EXPECT_TRUE(edit->text().startsWith(QStringLiteral("handout-") + seed)) << edit->text().toStdString();
    dialog.reject();
}

TEST_F(ExportDialogTest, TheFirstExportOpensBesideThePlansFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("stag.plotwright"));
    {
        QFile out(file);
        const std::string text = Document::writePlan(Document::makePlan(Generator::GenerationOptions{}));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(text.data(), qint64(text.size())), qint64(text.size()));
    }
    showOptionsWindow();
    std::vector<ExportRun> runs;
    const auto exportFromFile = [&] {
        return withPlanWindow([&] { intro->openPlanFile(file); },
                              [&](PlanWindow *plan) { runs.push_back(exportThroughDialog(plan, PngFilter, {})); });
    };
    ASSERT_TRUE(exportFromFile());
    // A plan never saved has no folder of its own: home.
    ASSERT_TRUE(generate([&](PlanWindow *plan) { runs.push_back(exportThroughDialog(plan, PngFilter, {})); }));
    // Once something was exported, the next export opens where that went.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(generate([&](PlanWindow *plan) {
        runs.push_back(exportThroughDialog(plan, PngFilter, elsewhere.filePath(QStringLiteral("first.png"))));
    }));
    ASSERT_TRUE(exportFromFile());
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].initialFolder, QDir(folder.path()).absolutePath());
    EXPECT_EQ(runs[1].initialFolder, QDir::home().absolutePath());
    EXPECT_TRUE(runs[2].errors.isEmpty());
    EXPECT_EQ(runs[3].initialFolder, QDir(elsewhere.path()).absolutePath());
}

TEST_F(ExportDialogTest, PaperSettingsThatCannotWorkAreRefusedAndTheDialogStays)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    chooseBuilding(1, QStringLiteral("Keep"));
    const QString file = folder.filePath(QStringLiteral("kit.pdf"));
    QStringList errors;
    bool stillShown = false;
    const bool opened = generate([&](PlanWindow *plan) {
        const auto dialog = onceShown<QFileDialog>([&](QFileDialog *shown) {
            shown->selectNameFilter(PdfScaleFilter);
            auto *paper = shown->findChild<QComboBox *>(QStringLiteral("pdfPaper"));
            paper->setCurrentIndex(paper->findData(QStringLiteral("a4")));
            auto *overlap = shown->findChild<QDoubleSpinBox *>(QStringLiteral("pdfOverlap"));
            // Half the usable page, then the largest the box takes.
            for (const double value : {100.0, overlap->maximum()}) {
                const auto boxes = onceShown<QMessageBox>([&errors](QMessageBox *box) {
                    errors.append(box->text());
                    box->accept();
                });
                overlap->setValue(value);
                save(shown, file);
            }
            stillShown = shown->isVisible();
            shown->reject();
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(dialog->ran());
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(stillShown) << "refused, the dialog stays for another choice";
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("An overlap of 100 mm is half the usable page")))
        << errors.front().toStdString();
    EXPECT_TRUE(errors.back().startsWith(QStringLiteral("An overlap of 500 mm is half the usable page")))
        << errors.back().toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ExportDialogTest, UniversalVttAsksBeforeReplacingTheFloorsFilesAsTheOtherFormatsDo)
{
    chooseBuilding(2, QStringLiteral("Keep"));
    struct Case
    {
        const char *name;
        const QString &filter;
        QString typed;
        QStringList existing; ///< files there before, holding "old"
        QMessageBox::StandardButton answer;
        QString question; ///< empty for none
        bool written;     ///< whether the existing files were replaced
    };
    const std::vector<Case> cases{
        {"one floor's file there, kept",
         VttFilter,
         QStringLiteral("keep.dd2vtt"),
         {QStringLiteral("keep-L1.dd2vtt")},
         QMessageBox::No,
         QStringLiteral("keep-L1.dd2vtt already exists.\nDo you want to replace it?"),
         false},
        {"both floors' files there, replaced",
         VttFilter,
         QStringLiteral("keep.dd2vtt"),
         {QStringLiteral("keep-L1.dd2vtt"), QStringLiteral("keep-L2.dd2vtt")},
         QMessageBox::Yes,
         // The names listed as the user's language lists them.
         QLocale().createSeparatedList({QStringLiteral("keep-L1.dd2vtt"), QStringLiteral("keep-L2.dd2vtt")}) +
             QStringLiteral(" already exist.\nDo you want to replace them?"),
         true},
        // Only the prefix's own name is there: nothing is replaced, so nothing is asked.
        {"the prefix's name only",
         VttFilter,
         QStringLiteral("keep.dd2vtt"),
         {QStringLiteral("keep.dd2vtt")},
         QMessageBox::No,
         QString(),
         false},
        {"a picture, as Qt asks",
         PngFilter,
         QStringLiteral("keep.png"),
         {QStringLiteral("keep.png")},
         QMessageBox::No,
         QStringLiteral("keep.png already exists.\nDo you want to replace it?"),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        for (const QString &name : c.existing) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        QStringList questions;
        bool stayed = false;
        const bool opened = generate([&](PlanWindow *plan) {
            const auto dialog = onceShown<QFileDialog>([&](QFileDialog *shown) {
                shown->selectNameFilter(c.filter);
                const auto boxes = onceShown<QMessageBox>([&](QMessageBox *box) {
                    questions.append(box->text());
                    box->button(c.answer)->click();
                });
                save(shown, folder.filePath(c.typed));
                stayed = shown->isVisible();
                if (stayed)
                    shown->reject();
            });
            plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
            EXPECT_TRUE(dialog->ran());
        });
        ASSERT_TRUE(opened);
        EXPECT_EQ(questions, c.question.isEmpty() ? QStringList() : QStringList{c.question});
        EXPECT_EQ(stayed, c.answer == QMessageBox::No && !c.question.isEmpty());
        for (const QString &name : c.existing) {
            const bool replaced = contents(folder.filePath(name)) != "old";
            EXPECT_EQ(replaced, c.written) << name.toStdString();
        }
        if (c.filter == VttFilter) {
            // Refused, nothing of the set is written; accepted, every floor's file is.
            EXPECT_EQ(QFileInfo::exists(folder.filePath(QStringLiteral("keep-L2.dd2vtt"))),
                      stayed ? c.existing.contains(QStringLiteral("keep-L2.dd2vtt")) : true);
        }
    }
}

namespace {

/**
 * Ends the test program with a message when it is not disarmed within @p seconds: a dialog whose
 * file list blocks would otherwise hang in its destructor, which waits for the list's thread.
 */
class Watchdog
{
public:
    Watchdog(int seconds, std::string what)
        : m_thread([this, seconds, what = std::move(what)] {
              std::unique_lock lock(m_mutex);
              if (!m_disarmed.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
                  std::fprintf(stderr, "%s: still blocked after %d s\n", what.c_str(), seconds);
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_disarmed.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace

TEST_F(ExportDialogTest, TheDialogOpensListsAndClosesInAnyRememberedFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QDir root(scratch.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("fifo")) && root.mkdir(QStringLiteral("devices")));
    const QString fifoFolder = root.filePath(QStringLiteral("fifo"));
    const QString deviceFolder = root.filePath(QStringLiteral("devices"));
    // A FIFO with no writer: opening it to read waits for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoFolder + QStringLiteral("/pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QFile(fifoFolder + QStringLiteral("/plan.png")).open(QIODevice::WriteOnly));
    // Nodes of the test's own for the null, zero and random devices, and a FIFO beside them.
    for (const auto &[name, minor] : {std::pair{"null", 3U}, std::pair{"zero", 5U}, std::pair{"urandom", 9U}}) {
        const QByteArray path = QFile::encodeName(deviceFolder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_EQ(::mknod(path.constData(), S_IFCHR | 0600, makedev(1U, minor)), 0) << std::strerror(errno);
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(deviceFolder + QStringLiteral("/fifo")).constData(), 0600), 0);
    const QString plainFile = root.filePath(QStringLiteral("plain.txt"));
    ASSERT_TRUE(QFile(plainFile).open(QIODevice::WriteOnly));

    const QString home = QDir::homePath();
    struct Row
    {
        const char *name;
        QString remembered;
        QString opened;
    };
    const std::vector<Row> rows{
        {"a FIFO with no writer", fifoFolder, fifoFolder},
        {"device nodes", deviceFolder, deviceFolder},
        {"/proc, /proc/kmsg among its files", QStringLiteral("/proc"), QStringLiteral("/proc")},
        {"a folder under /proc", QStringLiteral("/proc/self"), QStringLiteral("/proc/self")},
        {"a folder that is gone", root.filePath(QStringLiteral("gone")), home},
        {"a file, not a folder", plainFile, home},
    };

    const Generator::Building building = Generator::makeBuilding(Generator::GenerationOptions{});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QSettings().setValue(QStringLiteral("export/folder"), row.remembered);
        std::string what = "the Export dialog in ";
        what += row.name;
        const Watchdog watchdog(60, what);
        {
            App::ExportDialog dialog(building, 1);
            dialog.show();
            EXPECT_EQ(dialog.directory().absolutePath(), QDir(row.opened).absolutePath());
            auto *model = dialog.findChild<QFileSystemModel *>();
            ASSERT_NE(model, nullptr);
            const QModelIndex folder = model->index(row.opened);
            const int expected = int(QDir(row.opened).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
            // Listed: every entry is there with its type, which the list's thread works out one by one.
            const bool listed = QTest::qWaitFor(
                [&] {
                    if (model->rowCount(folder) < std::min(expected, 1))
                        return false;
                    for (int i = 0; i < model->rowCount(folder); ++i) {
                        (void)model->fileIcon(model->index(i, 0, folder));
                        if (model->type(model->index(i, 0, folder)).isEmpty())
                            return false;
                    }
                    return true;
                },
                20000);
            EXPECT_TRUE(listed) << model->rowCount(folder) << " of " << expected << " entries";
            dialog.reject();
        }
    }
}

TEST_F(ExportDialogTest, EveryControlHasANameAndTabReachesTheRowsAfterTheFileTypeAndBeforeTheButtons)
{
    chooseBuilding(2, QStringLiteral("Keep"));
    std::vector<std::string> unnamed;
    std::vector<std::string> missed;
    std::vector<std::string> order;
    const bool opened = generate([&](PlanWindow *plan) {
        const auto dialog = onceShown<QFileDialog>([&](QFileDialog *shown) {
            // The PDF filter shows every row.
            shown->selectNameFilter(PdfScaleFilter);
            if (!QTest::qWaitForWindowActive(shown, 20000)) {
                ADD_FAILURE() << "the dialog never became active";
                shown->reject();
                return;
            }
            const std::vector<QWidget *> controls = AppTesting::reachableControls(shown);
            std::vector<QWidget *> visited = AppTesting::tabStops(shown);
            visited.push_back(shown->focusWidget());
            for (QWidget *control : controls) {
                const std::string name = control->objectName().isEmpty() ? control->metaObject()->className()
                                                                         : control->objectName().toStdString();
                if (AppTesting::accessibleName(control).trimmed().isEmpty())
                    unnamed.push_back(name);
                if (std::find(visited.begin(), visited.end(), control) == visited.end())
                    missed.push_back(name);
            }
            for (QWidget *stop : visited) {
                if (stop->objectName() == QStringLiteral("fileTypeCombo") || stop->parentWidget() == shown ||
                    qobject_cast<QDialogButtonBox *>(stop->parentWidget()) != nullptr)
                    order.push_back(stop->objectName().isEmpty() ? "button" : stop->objectName().toStdString());
            }
            shown->reject();
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(dialog->ran());
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(unnamed, std::vector<std::string>{});
    EXPECT_EQ(missed, std::vector<std::string>{});
    // The rows follow the file type, in the order shown, and the buttons end the round; a PDF takes no scale.
    const std::vector<std::string> rows{"fileTypeCombo", "roomNumbers", "planStyle", "planGrid", "audience", "pdfPaper",
                                        "pdfMargin",     "pdfOverlap",  "pdfSquare", "pdfMarks", "pdfFloors"};
    const auto first = std::find(order.begin(), order.end(), rows.front());
    ASSERT_NE(first, order.end()) << ::testing::PrintToString(order);
    std::vector<std::string> expected = rows;
    expected.insert(expected.end(), {"button", "button"});
    // Where the round starts decides where the list is cut: compare from the file type on, rotated.
    std::vector<std::string> round(first, order.end());
    round.insert(round.end(), order.begin(), first);
    round.resize(std::min(round.size(), expected.size()));
    EXPECT_EQ(round, expected) << ::testing::PrintToString(order);
}

TEST_F(ExportDialogTest, OpensShowingADozenFilesAndWholeHeadingsAndKeepsTheSizeTheUserGaveIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(QFile(folder.filePath(QStringLiteral("plan-%1.png").arg(i))).open(QIODevice::WriteOnly));
    QSettings().setValue(QStringLiteral("export/folder"), folder.path());
    chooseBuilding(1, QStringLiteral("Keep"));
    struct Opened
    {
        int rowsShown = 0;
        std::vector<std::string> cutHeadings;
        QSize size;
    };
    std::vector<Opened> opened;
    const QSize chosen(900, 640);
    const bool shown = generate([&](PlanWindow *plan) {
        for (int time = 0; time < 2; ++time) {
            const auto dialog = onceShown<QFileDialog>([&](QFileDialog *dialog) {
                auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
                if (files == nullptr) {
                    ADD_FAILURE() << "no file list";
                    dialog->reject();
                    return;
                }
                (void)QTest::qWaitFor([files] { return files->model()->rowCount(files->rootIndex()) >= 20; }, 5000);
                Opened seen;
                const QHeaderView *header = files->header();
                for (int column = 0; column < header->count(); ++column) {
                    if (!header->isSectionHidden(column) &&
                        header->sectionSize(column) < header->sectionSizeHint(column))
                        seen.cutHeadings.push_back(
                            header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
                }
                seen.rowsShown = files->viewport()->height() / files->sizeHintForRow(0);
                seen.size = dialog->size();
                opened.push_back(seen);
                dialog->resize(chosen);
                dialog->reject();
            });
            plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
            EXPECT_TRUE(dialog->ran());
        }
    });
    ASSERT_TRUE(shown);
    ASSERT_EQ(opened.size(), 2U);
    EXPECT_GE(opened[0].rowsShown, 12);
    EXPECT_EQ(opened[0].cutHeadings, std::vector<std::string>{});
    EXPECT_EQ(opened[1].size, chosen) << "the size the user gave it";
}

TEST_F(ExportDialogTest, NumberTheRoomsStartsAsThePlanShowsThemTheNameFollowsTheFloorsAndPngTakesItsScale)
{
    chooseBuilding(2, QStringLiteral("Keep"));
    struct Seen
    {
        bool rooms = false;
        QString oneLevel;
        QString everyFloor;
        bool scaleOffered = false;
        int least = 0;
        int most = 0;
    };
    // Each options window is a run of the program of its own.
    std::vector<Seen> seen;
    auto look = [&seen](PlanWindow *plan, bool tick) {
        const auto dialog = onceShown<QFileDialog>([&seen, tick](QFileDialog *dialog) {
            Seen now;
            auto *rooms = dialog->findChild<QCheckBox *>(QStringLiteral("roomNumbers"));
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *floors = dialog->findChild<QComboBox *>(QStringLiteral("pdfFloors"));
            auto *scale = dialog->findChild<QSpinBox *>(QStringLiteral("pixelsPerGrid"));
            now.rooms = rooms->isChecked();
            dialog->selectNameFilter(PngFilter);
            now.scaleOffered = scale->isVisibleTo(dialog) && scale->isEnabled();
            now.least = scale->minimum();
            now.most = scale->maximum();
            dialog->selectNameFilter(PdfFitFilter);
            floors->setCurrentIndex(floors->findData(false));
            now.oneLevel = edit->text();
            floors->setCurrentIndex(floors->findData(true));
            now.everyFloor = edit->text();
            floors->setCurrentIndex(floors->findData(false));
            rooms->setChecked(tick);
            seen.push_back(now);
            // Accepted, so the choice counts: written where the test keeps its files.
            save(dialog, QDir(userFolders().path()).filePath(QStringLiteral("rooms-%1.pdf").arg(seen.size())));
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(dialog->ran());
    };
    ASSERT_TRUE(generate([&](PlanWindow *plan) {
        look(plan, true); // the plan shows no numbers: unticked, then ticked
        plan->floorItem(2)->trigger();
        look(plan, false); // the last choice, ticked, whatever the plan shows
        look(plan, false);
    }));
    // A new run: the plan window shows the numbers, so the box starts ticked.
    intro.reset();
    about.reset();
    DesktopTest::SetUp();
    chooseBuilding(2, QStringLiteral("Keep"));
    QSettings().setValue(QStringLiteral("view/roomNumbers"), true);
    ASSERT_TRUE(generate([&](PlanWindow *plan) { look(plan, false); }));
    QSettings().remove(QStringLiteral("view/roomNumbers"));

    ASSERT_EQ(seen.size(), 4U);
    EXPECT_EQ((std::vector<bool>{seen[0].rooms, seen[1].rooms, seen[2].rooms, seen[3].rooms}),
              (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(seen[0].oneLevel, QStringLiteral("Keep-68026724-L1.pdf"));
    EXPECT_EQ(seen[1].oneLevel, QStringLiteral("Keep-68026724-L2.pdf"));
    for (const Seen &one : seen) {
        EXPECT_EQ(one.everyFloor, QStringLiteral("Keep-68026724.pdf")) << "every floor: no level in the name";
        EXPECT_TRUE(one.scaleOffered);
        EXPECT_EQ(one.least, 16);
        EXPECT_EQ(one.most, 256);
    }
}

TEST(ExportChoicesTest, OnlyTheFoundrySceneTakesTheFloorHeightAndTheUploadFolder)
{
    App::ExportChoices choices;
    choices.floorHeightFt = 14;
    choices.foundryFolder = QStringLiteral("maps/inns");
    for (const App::FilterRow &row : App::exportFilters()) {
        const Export::ExportSettings settings = choices.settings(row, 1);
        const bool foundry = row.format == Export::Format::Foundry;
        EXPECT_EQ(settings.floorHeightFt, foundry ? 14 : Export::DefaultFloorHeightFt) << row.key;
        EXPECT_EQ(settings.foundryFolder, foundry ? "maps/inns" : std::string(Export::DefaultFoundryFolder)) << row.key;
    }
}

// The Style, Grid and Pictures rows: the tabletops keep a style of their own, the table style's by default; the
// grid follows the style until the user sets it; each reaches the export's settings and is remembered.
TEST_F(ExportDialogTest, TheStyleGridAndPictureRowsReachTheExportAndAreRemembered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    chooseBuilding(1, QStringLiteral("Keep"));
    const QString png = folder.filePath(QStringLiteral("keep.png"));
    struct Seen
    {
        QString name;
        int style = -1;
        bool grid = false;
        Export::ExportSettings settings;
    };
    std::vector<Seen> seen;
    std::vector<Seen> again;
    const auto look = [](QFileDialog *dialog, const QString &name) {
        auto *exportDialog = static_cast<App::ExportDialog *>(dialog);
        return Seen{name, dialog->findChild<QComboBox *>(QStringLiteral("planStyle"))->currentData().toInt(),
                    dialog->findChild<QCheckBox *>(QStringLiteral("planGrid"))->isChecked(), exportDialog->settings()};
    };
    const auto chooseStyle = [](QFileDialog *dialog, Display::PlanStyle style) {
        auto *row = dialog->findChild<QComboBox *>(QStringLiteral("planStyle"));
        row->setCurrentIndex(row->findData(static_cast<int>(style)));
    };
    const bool opened = generate([&](PlanWindow *plan) {
        const auto first = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectNameFilter(PngFilter);
            seen.push_back(look(dialog, QStringLiteral("png at first")));
            dialog->selectNameFilter(VttFilter);
            seen.push_back(look(dialog, QStringLiteral("uvtt at first")));
            auto *pictures = dialog->findChild<QComboBox *>(QStringLiteral("vttPicture"));
            pictures->setCurrentIndex(pictures->findData(static_cast<int>(Export::PictureFormat::Webp)));
            dialog->findChild<QCheckBox *>(QStringLiteral("planGrid"))->setChecked(true);
            seen.push_back(look(dialog, QStringLiteral("uvtt gridded, WebP")));
            dialog->selectNameFilter(PngFilter);
            chooseStyle(dialog, Display::PlanStyle::Table);
            seen.push_back(look(dialog, QStringLiteral("png in the table style")));
            dialog->findChild<QCheckBox *>(QStringLiteral("planGrid"))->setChecked(true);
            seen.push_back(look(dialog, QStringLiteral("png in the table style, gridded")));
            save(dialog, png);
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(first->ran());
        const auto second = onceShown<QFileDialog>([&](QFileDialog *dialog) {
            dialog->selectNameFilter(PngFilter);
            again.push_back(look(dialog, QStringLiteral("png again")));
            dialog->selectNameFilter(FoundryFilter);
            again.push_back(look(dialog, QStringLiteral("foundry again")));
            chooseStyle(dialog, Display::PlanStyle::Plan);
            again.push_back(look(dialog, QStringLiteral("foundry in the plan style")));
            dialog->reject();
        });
        plan->findChild<QAction *>(QStringLiteral("Export1"))->trigger();
        EXPECT_TRUE(second->ran());
    });
    ASSERT_TRUE(opened);
    ASSERT_EQ(seen.size(), 5U);
    ASSERT_EQ(again.size(), 3U);
    const auto plan = static_cast<int>(Display::PlanStyle::Plan);
    const auto table = static_cast<int>(Display::PlanStyle::Table);
    struct Expected
    {
        int style;
        bool grid;
        Export::PictureFormat picture;
    };
    const std::vector<std::pair<const Seen *, Expected>> cases{
        {&seen[0], {plan, true, Export::PictureFormat::Png}},
        {&seen[1], {table, false, Export::PictureFormat::Png}},
        {&seen[2], {table, true, Export::PictureFormat::Webp}},
        // A new style brings its own grid: off in the table style.
        {&seen[3], {table, false, Export::PictureFormat::Png}},
        {&seen[4], {table, true, Export::PictureFormat::Png}},
        {&again[0], {table, true, Export::PictureFormat::Png}},
        // The tabletops' grid is their own: ticked on Universal VTT.
        {&again[1], {table, true, Export::PictureFormat::Webp}},
        {&again[2], {plan, true, Export::PictureFormat::Webp}},
    };
    for (const auto &[shown, expected] : cases) {
        SCOPED_TRACE(shown->name.toStdString());
        EXPECT_EQ(shown->style, expected.style);
        EXPECT_EQ(static_cast<int>(shown->settings.style), expected.style);
        EXPECT_EQ(shown->grid, expected.grid);
        EXPECT_EQ(Export::showsGrid(shown->settings), expected.grid);
        EXPECT_EQ(shown->settings.picture, expected.picture);
    }
    // Set by hand, the grid is the export's; left alone, the export takes the style's own.
    EXPECT_EQ(seen[2].settings.grid, std::optional<bool>(true));
    EXPECT_EQ(seen[3].settings.grid, std::nullopt);
    EXPECT_EQ(seen[4].settings.grid, std::optional<bool>(true));
    EXPECT_TRUE(QFileInfo::exists(png));
}

// The tabletops' limit is said in the dialog before anything is written, and only while the picture is over it.
TEST(ExportDialogWarnings, ThePictureSizeRowShowsWhileThePictureIsLargerThanTheTabletopsLoad)
{
    AppTesting::testApplication();
    QSettings().clear();
    const Generator::Building building =
        Document::makePlan(Generator::parseBuildingCode("PW1-605-huge-irregular-lots-6e-5f-keep-s2")).building;
    App::ExportDialog dialog(building, 1);
    auto *warning = dialog.findChild<QLabel *>(QStringLiteral("sizeWarning"));
    auto *scale = dialog.findChild<QSpinBox *>(QStringLiteral("pixelsPerGrid"));
    ASSERT_NE(warning, nullptr);
    ASSERT_NE(scale, nullptr);
    const struct
    {
        QString filter;
        int pixels;
    } cases[] = {{VttFilter, 256}, {VttFilter, 50}, {FoundryFilter, 256}, {PngFilter, 16}, {PngFilter, 256}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.filter.toStdString() + " at " + std::to_string(each.pixels));
        dialog.selectNameFilter(each.filter);
        scale->setValue(each.pixels);
        const std::string expected = Export::pictureSizeWarning(building, dialog.format(), dialog.settings());
        EXPECT_EQ(warning->isVisibleTo(&dialog), !expected.empty());
        EXPECT_EQ(warning->text().toStdString(), expected);
    }
    // 58 squares at 256 pixels is over what the tabletops load; at 50 it is not.
    dialog.selectNameFilter(VttFilter);
    scale->setValue(256);
    EXPECT_TRUE(warning->isVisibleTo(&dialog));
    scale->setValue(50);
    EXPECT_FALSE(warning->isVisibleTo(&dialog));
}
