// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The plan window as Generate opens it: the picture, the Floor menu, the level switch, the
// screen rule on a 1024 × 768 screen, its menus, its print commands and its ways out.

#include "app/application.h"
#include "app/helpwindow.h"
#include "app/planeditor.h"
#include "app/roompanel.h"
#include "apptesting.h"
#include "display/furnituredrawing.h"
#include "display/planrenderer.h"
#include "display/roomlabels.h"
#include "display/tileset.h"
#include "generator/buildinggenerator.h"
#include "generator/doorentry.h"
#include "generator/secretdoors.h"
#include "plan/planedit.h"
#include "plan/planfile.h"
#include "printing/abortdialog.h"
#include "printing/qtprinter.h"
#include "tests/printing/popplertools.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QWheelEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <private/qwindow_p.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Plotwright;
using AppTesting::DesktopTest;
using AppTesting::onceShown;
using Generator::BuildingGenerator;
using Generator::GenerationOptions;

namespace {

using PlanWindow = DesktopTest;

/** The picture of level 1 that the renderer draws for @p options from seed @p seed, on a fresh generator. */
QImage rendererPicture(const GenerationOptions &options, std::int32_t seed)
{
    BuildingGenerator fresh;
    fresh.seed(seed);
    fresh.GenerateBuilding(options);
    return Display::DrawBuilding(Generator::takeBuilding(fresh), 1, Display::TileSet::fromResources()).picture;
}

/** The first seed from 1 up whose Huge building is @p height cells high. */
std::optional<std::int32_t> hugeSeedOfHeight(int height)
{
    GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Huge;
    for (std::int32_t seed = 1; seed < 20000; ++seed) {
        BuildingGenerator probe;
        probe.seed(seed);
        probe.GenerateBuilding(options);
        if (probe.GridHeight == height) {
            return seed;
        }
    }
    return std::nullopt;
}

/** How many pages the PDF file @p path holds; -1 when it cannot be read. */
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

/** Which Floor items of @p plan carry the tick, as "1" to "5" joined. */
std::string checkedLevels(const App::PlanWindow *plan)
{
    std::string levels;
    for (int level = 1; level <= 5; ++level) {
        if (plan->floorItem(level)->isChecked()) {
            levels += std::to_string(level);
        }
    }
    return levels;
}

/** Which Floor items of @p plan are enabled, as "1" to "5" joined. */
std::string enabledLevels(const App::PlanWindow *plan)
{
    std::string levels;
    for (int level = 1; level <= 5; ++level) {
        if (plan->floorItem(level)->isEnabled()) {
            levels += std::to_string(level);
        }
    }
    return levels;
}

} // namespace

TEST_F(PlanWindow, GenerateWithTheDefaultsShowsTheRenderersPictureOfTheDefaultSeed)
{
    showOptionsWindow();
    QString caption;
    QImage shown;
    QImage onScreen;
    bool modalOverOptions = false;
    const bool opened = generate([&](App::PlanWindow *plan) {
        caption = plan->windowTitle();
        shown = plan->shownPicture();
        if (auto *image = plan->findChild<QWidget *>(QStringLiteral("Image1"))) {
            onScreen = image->grab().toImage();
        }
        modalOverOptions = QApplication::activeModalWidget() == plan && plan->parentWidget() == intro.get();
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(caption, QStringLiteral("Plotwright - Level 1 - Untitled"));
    const QImage expected = rendererPicture(GenerationOptions{}, 68026724);
    EXPECT_EQ(shown.size(), QSize(28 * 16 + 64, 38 * 16 + 64));
    EXPECT_TRUE(shown == expected) << "the picture of seed 68026724";
    EXPECT_TRUE(onScreen.convertToFormat(expected.format()) == expected) << "Image1 shows it";
    EXPECT_TRUE(modalOverOptions);
}

TEST_F(PlanWindow, FloorItemsFollowTheFloorCountAndTheLevelsSwitchAndComeBack)
{
    showOptionsWindow();
    auto *floors = control<QComboBox>("lstFloors");
    const std::vector<std::string> expected{"1", "12", "123", "1234", "12345"};
    for (int count = 1; count <= 5; ++count) {
        floors->setCurrentIndex(count - 1);
        std::string enabled;
        std::vector<QString> captions;
        std::vector<QImage> pictures;
        QImage firstShown;
        QString firstCaption;
        QSize firstSize;
        bool sameAfterReturn = false;
        bool sizeKept = true;
        bool ticked = true;
        generate([&](App::PlanWindow *plan) {
            ticked = checkedLevels(plan) == "1";
            enabled = enabledLevels(plan);
            firstShown = plan->shownPicture();
            firstCaption = plan->windowTitle();
            firstSize = plan->size();
            for (int level = count; level >= 1; --level) {
                plan->floorItem(level)->trigger();
                ticked = ticked && checkedLevels(plan) == std::to_string(level);
                captions.push_back(plan->windowTitle());
                pictures.push_back(plan->shownPicture());
                sizeKept = sizeKept && plan->size() == firstSize;
            }
            sameAfterReturn = plan->shownPicture() == firstShown && plan->windowTitle() == firstCaption;
        });
        EXPECT_EQ(enabled, expected[static_cast<std::size_t>(count - 1)]) << count << " floors";
        for (int level = count; level >= 1; --level) {
            EXPECT_EQ(captions[static_cast<std::size_t>(count - level)],
                      QStringLiteral("Plotwright - Level %1 - Untitled").arg(level));
        }
        if (count >= 2) {
            // Levels differ at least in their ground: grass on level 1, sky above.
            EXPECT_NE(pictures.front(), pictures.back()) << count << " floors";
        }
        EXPECT_TRUE(sameAfterReturn) << "level 1 again exactly as first shown, " << count << " floors";
        EXPECT_TRUE(sizeKept) << count << " floors";
        EXPECT_TRUE(ticked) << "the Floor menu ticks the level shown and no other, " << count << " floors";
    }
}

TEST_F(PlanWindow, GenerateShowsTheBuildingThatMakeBuildingMakesOfTheSameOptions)
{
    struct Case
    {
        const char *size;
        const char *shape;
        const char *walls;
        int entrances;
        int floors;
        const char *seed;
    };
    // The largest building there is comes last: Huge, Lots, every entrance and every floor.
    const std::vector<Case> cases{{"radTiny", "radSquare", "radFew", 1, 1, "1"},
                                  {"radMedium", "radIrregular", "radLots", 4, 3, "$2A"},
                                  {"radLarge", "radRect", "radNormal", 2, 2, "-605"},
                                  {"radHuge", "radIrregular", "radLots", 6, 5, "605"}};
    showOptionsWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seed);
        for (const char *radio : {c.size, c.shape, c.walls}) {
            control<QRadioButton>(radio)->setChecked(true);
        }
        control<QComboBox>("lstEntrances")->setCurrentIndex(c.entrances - 1);
        control<QComboBox>("lstFloors")->setCurrentIndex(c.floors - 1);
        control<QLineEdit>("edRandSeed")->setText(QLatin1String(c.seed));
        const Generator::Building expected = Generator::makeBuilding(intro->currentOptions());

        // Twice: the second Generate must not be changed by what the first one left anywhere.
        for (int run = 1; run <= 2; ++run) {
            Generator::Building shown;
            QImage picture;
            ASSERT_TRUE(generate([&](App::PlanWindow *plan) {
                shown = plan->building();
                picture = plan->shownPicture();
            }));
            EXPECT_TRUE(shown == expected) << "run " << run;
            EXPECT_EQ(picture, Display::DrawBuilding(expected, 1, Display::TileSet::fromResources()).picture)
                << "run " << run;
        }
    }
}

TEST_F(PlanWindow, ScreenRuleOnA1024By768Screen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    struct Case
    {
        const char *name;
        bool huge;
        int height; ///< cells; 0 for the default seed
        bool maximised;
    };
    const std::vector<Case> cases{{"tiny, wrapped tightly", false, 0, false},
                                  {"43 cells: scroll box 756 high", true, 43, false},
                                  {"44 cells: scroll box 772 high", true, 44, true}};
    showOptionsWindow();
    for (const Case &c : cases) {
        if (c.huge) {
            const auto seed = hugeSeedOfHeight(c.height);
            ASSERT_TRUE(seed.has_value()) << c.name;
            control<QLineEdit>("edRandSeed")->setText(QString::number(*seed));
            control<QRadioButton>("radHuge")->setChecked(true);
        } else {
            control<QRadioButton>("radTiny")->setChecked(true);
        }
        bool maximised = !c.maximised;
        QSize picture;
        QRect scrollBox;
        QRect window;
        QRect frame;
        int menuHeight = 0;
        int toolBarHeight = 0;
        int statusHeight = 0;
        int scrollReach = 0;
        int sidewaysScroll = -1;
        generate([&](App::PlanWindow *plan) {
            maximised = plan->isMaximized();
            picture = plan->shownPicture().size();
            const auto *box = plan->findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
            if (maximised) {
                // The window system grants the maximised geometry a moment after the showing.
                const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
                (void)QTest::qWaitFor(
                    [&] {
                        return plan->frameGeometry() == available && box->geometry().bottom() == plan->height() - 1;
                    },
                    2000);
            }
            scrollBox = box->geometry();
            window = plan->geometry();
            frame = plan->frameGeometry();
            menuHeight = plan->findChild<QMenuBar *>(QStringLiteral("MainMenu1"))->height();
            // The editor's tool bar sits above the scroll box and its status bar below.
            toolBarHeight = plan->findChild<QToolBar *>(QStringLiteral("ToolBar"))->height();
            statusHeight = plan->findChild<QStatusBar *>(QStringLiteral("StatusBar"))->height();
            scrollBox = QRect(box->mapTo(plan, QPoint(0, 0)), box->size());
            scrollReach = box->verticalScrollBar()->maximum() + box->viewport()->height();
            sidewaysScroll = box->horizontalScrollBar()->maximum();
        });
        EXPECT_EQ(maximised, c.maximised) << c.name;
        if (c.huge) {
            EXPECT_EQ(picture.height(), c.height * 16 + 64) << c.name;
        }
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        if (c.maximised) {
            EXPECT_EQ(frame, available) << c.name;
            EXPECT_EQ(scrollBox, QRect(0, menuHeight + toolBarHeight, window.width(),
                                       window.height() - menuHeight - toolBarHeight - statusHeight))
                << "the scroll box fills the client area between the tool bar and the status bar, " << c.name;
        } else {
            EXPECT_EQ(frame.topLeft(), QPoint(0, 10)) << c.name;
            EXPECT_TRUE(available.contains(frame)) << "on the screen, " << c.name;
            EXPECT_EQ(sidewaysScroll, 0) << "the whole width shows, " << c.name;
        }
        if (!c.huge) {
            EXPECT_EQ(scrollBox.size(), picture + QSize(4, 4)) << "wrapped tightly, " << c.name;
            EXPECT_EQ(window.height(), menuHeight + toolBarHeight + picture.height() + 4 + statusHeight) << c.name;
        }
        EXPECT_EQ(scrollReach, picture.height()) << "every row can be scrolled into view, " << c.name;
    }
}

TEST(PlanWindowScreenRule, OnlyABoxNarrowerAndLowerThanTheScreenKeepsTheWindowNormal)
{
    struct Row
    {
        QSize scrollBox;
        bool fits;
    };
    const QSize screen(1024, 768);
    const std::vector<Row> rows{{{1023, 767}, true}, {{1024, 767}, false}, {{1023, 768}, false},
                                {{996, 756}, true},  {{996, 772}, false},  {{1100, 500}, false}};
    for (const Row &row : rows) {
        EXPECT_EQ(App::PlanWindow::fitsScreen(row.scrollBox, screen), row.fits)
            << row.scrollBox.width() << " x " << row.scrollBox.height();
    }
}

TEST_F(PlanWindow, MenusHoldTheirItems)
{
    showOptionsWindow();
    std::vector<std::string> bar;
    std::vector<std::string> file;
    std::vector<std::string> floor;
    std::vector<std::string> view;
    std::vector<std::string> edit;
    std::vector<std::string> tools;
    bool saveEnabled = false;
    generate([&](App::PlanWindow *plan) {
        const auto *menuBar = plan->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
        for (QAction *item : menuBar->actions()) {
            bar.push_back(item->text().toStdString() + (item->menu() != nullptr ? "/" : ""));
            if (item->menu() == nullptr) {
                continue;
            }
            const bool isView = item->text() == QStringLiteral("&View");
            const bool isEdit = item->text() == QStringLiteral("&Edit");
            const bool isTools = item->text() == QStringLiteral("&Tools");
            auto &entries = item->text() == QStringLiteral("&File") ? file
                            : isView                                ? view
                            : isEdit                                ? edit
                            : isTools                               ? tools
                                                                    : floor;
            for (const QAction *entry : item->menu()->actions()) {
                if (entry->isSeparator()) {
                    continue;
                }
                entries.push_back(
                    entry->objectName().toStdString() + "=" + entry->text().toStdString() +
                    (entry->shortcut().isEmpty() ? "" : " " + entry->shortcut().toString().toStdString()) +
                    (entry->isCheckable() ? (entry->isChecked() ? " [x]" : " [ ]") : ""));
                // The levels and the tools are one choice among several; Room Numbers, Secret Door and
                // Room Panel are choices of their own.
                if (entry->isCheckable() && !isView && !isEdit) {
                    EXPECT_TRUE(entry->actionGroup() != nullptr && entry->actionGroup()->isExclusive());
                }
            }
        }
        saveEnabled = plan->findChild<QAction *>(QStringLiteral("Save1"))->isEnabled();
    });
    EXPECT_EQ(bar, (std::vector<std::string>{"&File/", "&Edit/", "F&loor/", "&View/", "&Tools/", "E&xit"}));
    EXPECT_EQ(edit, (std::vector<std::string>{"Undo1=&Undo Ctrl+Z", "Redo1=&Redo Ctrl+Shift+Z", "Delete1=&Delete Del",
                                              "TurnPiece1=&Turn Piece R", "SecretDoor1=&Secret Door [ ]",
                                              "RenumberRooms1=Re&number Rooms", "RoomPanel1=Room &Panel Ctrl+I [ ]"}));
    EXPECT_EQ(tools,
              (std::vector<std::string>{"ToolSelect=&Select S [x]", "ToolDoor=&Door D [ ]", "ToolWall=&Wall W [ ]",
                                        "ToolFurniture=&Furniture F [ ]", "ToolWindow=Wi&ndow N [ ]"}));
    EXPECT_EQ(file, (std::vector<std::string>{
                        "Open1=&Open\u2026 Ctrl+O", "OpenRecent1Menu=Open &Recent", "Print1=&Print Ctrl+P",
                        "Print25mmScale1=Print &25mm Scale", "Export1=&Export\u2026 Ctrl+E",
                        "CopyBuildingCode1=&Copy Building Code Ctrl+Shift+C", "PrinterSetup1=Printer Set&up\u2026",
                        "SavePlan1=&Save Ctrl+S", "Save1=Save &As\u2026 Ctrl+Shift+S"}));
    EXPECT_EQ(floor, (std::vector<std::string>{"N11=&1 [x]", "N21=&2 [ ]", "N31=&3 [ ]", "N41=&4 [ ]", "N51=&5 [ ]"}));
    EXPECT_EQ(view,
              (std::vector<std::string>{"RoomNumbers1=&Room Numbers [ ]", "FurnishAs1Menu=&Furnish As",
                                        "SecretDoors1Menu=&Secret Doors", "TimeOfDay1Menu=&Time of Day",
                                        "PlayersMap1=&Players' Map [ ]", "Style1Menu=St&yle", "ZoomIn1=Zoom &In Ctrl++",
                                        "ZoomOut1=Zoom &Out Ctrl+-", "ActualSize1=&Actual Size Ctrl+0"}));
    EXPECT_TRUE(saveEnabled);
}

TEST_F(PlanWindow, RoomNumbersAreDrawnOverTheLevelShownAndRemembered)
{
    QSettings().remove(QStringLiteral("view/roomNumbers"));
    showOptionsWindow();
    control<QRadioButton>("radTiny")->setChecked(true);
    control<QComboBox>("lstFloors")->setCurrentIndex(1);

    struct Seen
    {
        bool checkedAtStart = false;
        QImage plain;
        QImage numbered;
        QImage expected;
        QImage level2;
        QImage expected2;
    };
    std::vector<Seen> runs(2);
    for (Seen &run : runs) {
        generate([&run](App::PlanWindow *plan) {
            auto *item = plan->findChild<QAction *>(QStringLiteral("RoomNumbers1"));
            run.checkedAtStart = item->isChecked();
            if (!item->isChecked()) {
                run.plain = plan->shownPicture();
                item->trigger();
            }
            run.numbered = plan->shownPicture();
            run.expected = Display::DrawBuilding(plan->building(), 1, Display::TileSet::fromResources()).picture;
            Display::drawRoomLabels(run.expected, plan->building(), 1);
            plan->floorItem(2)->trigger();
            run.level2 = plan->shownPicture();
            run.expected2 = Display::DrawBuilding(plan->building(), 2, Display::TileSet::fromResources()).picture;
            Display::drawRoomLabels(run.expected2, plan->building(), 2);
        });
    }
    EXPECT_FALSE(runs[0].checkedAtStart) << "off until chosen";
    EXPECT_FALSE(runs[0].plain.isNull());
    EXPECT_TRUE(runs[0].numbered != runs[0].plain);
    EXPECT_TRUE(runs[0].numbered == runs[0].expected) << "the numbers of level 1 over its picture";
    EXPECT_TRUE(runs[0].level2 == runs[0].expected2) << "and of the level switched to";
    EXPECT_TRUE(runs[1].checkedAtStart) << "remembered for the next plan window";
    EXPECT_TRUE(runs[1].numbered == runs[1].expected);
    EXPECT_TRUE(QSettings().value(QStringLiteral("view/roomNumbers")).toBool());
    QSettings().remove(QStringLiteral("view/roomNumbers"));
}

TEST_F(PlanWindow, FurnishAsFurnishesThePlanShownAndIsRemembered)
{
    QSettings().remove(QStringLiteral("view/furnishAs"));
    showOptionsWindow();
    control<QRadioButton>("radSmall")->setChecked(true);
    struct Seen
    {
        std::vector<std::string> kinds;
        std::string checked;
        QImage before;
        QImage after;
        QImage expected;
        Generator::Kind kind = Generator::Kind::None;
        std::string code;
    };
    std::vector<Seen> runs(2);
    for (Seen &run : runs) {
        generate([&run](App::PlanWindow *plan) {
            auto *menu = plan->findChild<QMenu *>(QStringLiteral("FurnishAs1"));
            ASSERT_NE(menu, nullptr);
            for (QAction *item : menu->actions()) {
                run.kinds.push_back(item->text().toStdString());
                if (item->isChecked())
                    run.checked = item->objectName().toStdString();
                EXPECT_TRUE(item->actionGroup() != nullptr && item->actionGroup()->isExclusive());
            }
            run.before = plan->shownPicture();
            plan->findChild<QAction *>(QStringLiteral("FurnishTemple"))->trigger();
            run.after = plan->shownPicture();
            run.kind = plan->building().options.FurnishAs;
            run.expected = Display::DrawBuilding(plan->building(), 1, Display::TileSet::fromResources()).picture;
            Display::drawFurnishing(run.expected, plan->building(), 1, Display::PlanStyle::Plan,
                                    Display::Audience::GameMaster);
            plan->findChild<QAction *>(QStringLiteral("CopyBuildingCode1"))->trigger();
            run.code = QGuiApplication::clipboard()->text().toStdString();
        });
    }
    EXPECT_EQ(runs[0].kinds,
              (std::vector<std::string>{"&None", "&House", "&Inn", "&Temple", "&Keep", "&Shop", "&Manor"}));
    EXPECT_EQ(runs[0].checked, "FurnishNone") << "a bare plan the first time";
    EXPECT_TRUE(runs[0].after != runs[0].before);
    EXPECT_TRUE(runs[0].after == runs[0].expected) << "the temple's furniture and windows over the plan";
    EXPECT_EQ(runs[0].kind, Generator::Kind::Temple);
    EXPECT_TRUE(runs[0].code.ends_with("-temple")) << runs[0].code;
    EXPECT_EQ(runs[1].checked, "FurnishTemple") << "remembered for the next plan window";
    EXPECT_TRUE(runs[1].before == runs[1].expected);
    EXPECT_EQ(QSettings().value(QStringLiteral("view/furnishAs")).toString(), QStringLiteral("temple"));
    QSettings().remove(QStringLiteral("view/furnishAs"));
}

namespace {

/** The mean difference per channel of @p a and @p b over the pixels where @p x and @p y differ. */
double differenceWhere(const QImage &a, const QImage &b, const QImage &x, const QImage &y)
{
    double sum = 0;
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            if (x.pixel(column, row) == y.pixel(column, row))
                continue;
            const QRgb p = a.pixel(column, row);
            const QRgb q = b.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return count == 0 ? 0 : sum / count;
}

} // namespace

TEST_F(PlanWindow, SecretDoorsAreRememberedAndThePlayersMapIsShownAndPrintedWithoutNumbersOrMarks)
{
    QSettings().remove(QStringLiteral("view/secretDoors"));
    QSettings().setValue(QStringLiteral("view/roomNumbers"), true);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    intro->setPrinter(Printing::QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 72));
    showOptionsWindow();
    control<QRadioButton>("radHuge")->setChecked(true);
    control<QRadioButton>("radLots")->setChecked(true);
    struct Seen
    {
        std::string checked;
        bool secrets = false;
        bool hidden = false;
        QImage master;
        QImage players;
        QImage expectedMaster;
        QImage expectedPlayers;
        bool numbersOffered = true;
        QImage printed;
        QString printedText;
        bool playersAfterwards = true;
        QString masterTitle;
        QString playersTitle;
        QString titleAfterwards;
    };
    std::vector<Seen> runs(2);
    for (Seen &run : runs) {
        generate([&run, &pdf, &folder](App::PlanWindow *plan) {
            for (QAction *item : plan->findChild<QMenu *>(QStringLiteral("SecretDoors1"))->actions())
                if (item->isChecked())
                    run.checked = item->objectName().toStdString();
            plan->findChild<QAction *>(QStringLiteral("SecretDoorsSome"))->trigger();
            run.secrets = plan->building().furnishing().hasSecretDoors();
            run.master = plan->shownPicture();
            auto *players = plan->findChild<QAction *>(QStringLiteral("PlayersMap1"));
            run.masterTitle = plan->windowTitle();
            players->trigger();
            run.playersTitle = plan->windowTitle();
            run.players = plan->shownPicture();
            run.numbersOffered = plan->findChild<QAction *>(QStringLiteral("RoomNumbers1"))->isEnabled();
            const QImage picture =
                Display::DrawBuilding(plan->building(), 1, Display::TileSet::fromResources()).picture;
            run.expectedMaster = picture;
            Display::drawFurnishing(run.expectedMaster, plan->building(), 1, Display::PlanStyle::Plan,
                                    Display::Audience::GameMaster);
            Display::drawRoomLabels(run.expectedMaster, plan->building(), 1);
            // The players' tiles: the rooms only a secret door leads into are wall.
            run.expectedPlayers = Display::DrawBuilding(plan->building(), 1, Display::TileSet::fromResources(),
                                                        Display::Audience::Players)
                                      .picture;
            run.hidden = !Generator::hiddenRooms(plan->building(), plan->building().furnishing(), 1).empty();
            Display::drawFurnishing(run.expectedPlayers, plan->building(), 1, Display::PlanStyle::Plan,
                                    Display::Audience::Players);
            QFile::remove(pdf);
            plan->findChild<QAction *>(QStringLiteral("Print1"))->trigger();
            if (Printing::Testing::havePoppler()) {
                const QString prefix = folder.filePath(QStringLiteral("printed"));
                (void)Printing::Testing::run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix});
                run.printed = QImage(prefix + QStringLiteral("-000.png")).convertToFormat(QImage::Format_RGB32);
                run.printedText = Printing::Testing::text(pdf, 1);
            }
            players->trigger();
            run.playersAfterwards = plan->shownPicture() != run.master;
            run.titleAfterwards = plan->windowTitle();
        });
    }
    EXPECT_EQ(runs[0].checked, "SecretDoorsNone") << "none the first time";
    EXPECT_EQ(runs[1].checked, "SecretDoorsSome") << "remembered for the next plan window";
    EXPECT_EQ(QSettings().value(QStringLiteral("view/secretDoors")).toString(), QStringLiteral("some"));
    const Seen &run = runs[0];
    ASSERT_TRUE(run.secrets) << "the building must have secret doors to hide";
    ASSERT_TRUE(run.hidden) << "and a room behind one, which the players' map walls in";
    EXPECT_TRUE(run.master == run.expectedMaster) << "the game master's map: marks and numbers";
    EXPECT_TRUE(run.players == run.expectedPlayers) << "the players' map: neither";
    EXPECT_TRUE(run.players != run.master);
    EXPECT_FALSE(run.numbersOffered);
    EXPECT_FALSE(run.playersAfterwards) << "unticked, the game master's map comes back";
    // The title says which map is shown; the print above carries the caption alone.
    EXPECT_EQ(run.masterTitle, QStringLiteral("Plotwright - Level 1 - Untitled"));
    EXPECT_EQ(run.playersTitle, QStringLiteral("Plotwright - Level 1 - Untitled \u2014 Players' Map"));
    EXPECT_EQ(run.titleAfterwards, run.masterTitle);
    if (!run.printed.isNull()) {
        // The print copy is dithered to 236 colours: where the two maps differ it must be the players'.
        const QImage printed = run.printed.scaled(run.players.size());
        const QImage players = run.players.convertToFormat(QImage::Format_RGB32);
        const QImage master = run.master.convertToFormat(QImage::Format_RGB32);
        EXPECT_LT(differenceWhere(printed, players, players, master) * 3,
                  differenceWhere(printed, master, players, master));
        // An untitled building: the caption, and no footer that would name the seed and the options.
        EXPECT_EQ(run.printedText.trimmed(), QStringLiteral("Plotwright - Level 1 - Untitled"));
    }
    QSettings().remove(QStringLiteral("view/secretDoors"));
    QSettings().remove(QStringLiteral("view/roomNumbers"));
}

TEST_F(PlanWindow, PrinterSetupShowsQtsPrintDialogForTheProgramsPrinterAndCancelKeepsIt)
{
    QTemporaryDir folder;
    intro->setPrinter(Printing::QtPrinter::pdfFile(folder.filePath(QStringLiteral("plan.pdf"))));
    const Printing::Printer *before = &intro->printer();
    showOptionsWindow();
    QString title;
    bool pageSizeShown = false;
    bool fileOffered = true;
    QStringList buttons;
    QStringList visible;
    const bool opened = generate([&](App::PlanWindow *plan) {
        const auto dialog = onceShown<QPrintDialog>([&](QPrintDialog *shown) {
            title = shown->windowTitle();
            pageSizeShown = shown->testOption(QAbstractPrintDialog::PrintShowPageSize);
            fileOffered = shown->testOption(QAbstractPrintDialog::PrintToFile);
            // Its options opened, as the user opens them.
            for (auto *button : shown->findChildren<QPushButton *>()) {
                if (button->text().contains(QStringLiteral("Options")) && button->isVisible())
                    button->click();
            }
            for (auto *button : shown->findChildren<QPushButton *>()) {
                if (button->isVisible())
                    buttons.append(button->text());
            }
            for (auto *choice : shown->findChildren<QWidget *>()) {
                if (choice->isVisible() && !choice->objectName().isEmpty())
                    visible.append(choice->objectName());
            }
            shown->reject();
        });
        plan->findChild<QAction *>(QStringLiteral("PrinterSetup1"))->trigger();
        EXPECT_TRUE(dialog->ran());
        EXPECT_TRUE(plan->isVisible());
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(title, QStringLiteral("Printer Setup"));
    EXPECT_TRUE(pageSizeShown);
    EXPECT_FALSE(fileOffered) << "a setup chooses a printer, not a file";
    EXPECT_TRUE(buttons.contains(QStringLiteral("OK"))) << buttons.join(u'|').toStdString();
    EXPECT_FALSE(buttons.contains(QStringLiteral("&Print"))) << "the dialog chooses; it prints nothing";
    // The copies and their order are offered and kept; a part of the document is never printed alone.
    for (const char *kept : {"copies", "collate", "reverse", "pageSetCombo"})
        EXPECT_TRUE(visible.contains(QLatin1String(kept))) << kept;
    for (const char *dropped : {"printRange", "pagesRadioButton", "pagesLineEdit", "printCurrentPage", "printSelection",
                                "filename", "preview"})
        EXPECT_FALSE(visible.contains(QLatin1String(dropped))) << dropped;

    EXPECT_EQ(&intro->printer(), before) << "Cancel changes nothing";
}

TEST_F(PlanWindow, PrintCommandsPrintTheLevelShownOnTheProgramsPrinter)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    intro->setPrinter(Printing::QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 72));
    showOptionsWindow();
    control<QRadioButton>("radTiny")->setChecked(true);

    struct Job
    {
        const char *item;
        int pages = -1;
        QStringList messages;
    };
    std::vector<Job> jobs{{"Print1", -1, {}}, {"Print25mmScale1", -1, {}}};
    QString note;
    generate([&jobs, &pdf, &note](App::PlanWindow *plan) {
        for (Job &job : jobs) {
            QFile::remove(pdf);
            plan->findChild<QLabel *>(QStringLiteral("StatusNote"))->hide();
            QStringList *messages = &job.messages;
            const auto watch = onceShown<QMessageBox>([messages](QMessageBox *box) {
                messages->append(box->text());
                box->accept();
            });
            plan->findChild<QAction *>(QLatin1String(job.item))->trigger();
            job.pages = pdfPageCount(pdf);
            if (note.isNull()) {
                const auto *line = plan->findChild<QLabel *>(QStringLiteral("StatusNote"));
                note = line->isVisible() ? line->text() : QStringLiteral("(none)");
            }
        }
    });
    EXPECT_EQ(jobs[0].pages, 1) << jobs[0].messages.join(u'|').toStdString();
    EXPECT_EQ(note, QStringLiteral("Sent to plan.pdf \u2014 1 page")) << "a note, no box";
    EXPECT_TRUE(jobs[0].messages.isEmpty()) << jobs[0].messages.join(u'|').toStdString();
    // 14 × 18 cells at 25.6 mm are 358 × 461 mm: more than one A4 page either way.
    EXPECT_GE(jobs[1].pages, 4);
    EXPECT_EQ(jobs[1].messages, QStringList{QStringLiteral("Printing Completed!")});
}

namespace {

/** A PDF printer that says it makes @p copies copies of each job, as a printer set up for them does. */
class CopiesPrinter final : public Printing::Printer
{
public:
    CopiesPrinter(const QString &pdf, int copies) : m_pdf(Printing::QtPrinter::pdfFile(pdf)), m_copies(copies) {}

    [[nodiscard]] bool isPrinting() const override { return m_pdf->isPrinting(); }
    [[nodiscard]] bool isLandscape() const override { return m_pdf->isLandscape(); }
    void setLandscape() override { m_pdf->setLandscape(); }
    [[nodiscard]] bool beginDoc(QString *error) override
    {
        m_pdf->setJobName(jobName());
        return m_pdf->beginDoc(error);
    }
    [[nodiscard]] bool newPage() override { return m_pdf->newPage(); }
    [[nodiscard]] bool endDoc() override { return m_pdf->endDoc(); }
    void abortDoc() override { m_pdf->abortDoc(); }
    [[nodiscard]] QString destinationName() const override { return m_pdf->destinationName(); }
    [[nodiscard]] int copies() const override { return m_copies; }
    QPainter &canvas() override { return m_pdf->canvas(); }
    [[nodiscard]] Printing::DeviceCaps deviceCaps() const override { return m_pdf->deviceCaps(); }
    [[nodiscard]] bool outputFailed() const override { return m_pdf->outputFailed(); }

private:
    std::unique_ptr<Printing::QtPrinter> m_pdf;
    int m_copies;
};

} // namespace

TEST_F(PlanWindow, ThePrintNoteSaysHowManyCopiesWentOut)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("copies.pdf"));
    intro->setPrinter(std::make_unique<CopiesPrinter>(pdf, 2));
    showOptionsWindow();
    control<QRadioButton>("radTiny")->setChecked(true);
    QString note;
    generate([&note](App::PlanWindow *plan) {
        plan->findChild<QAction *>(QStringLiteral("Print1"))->trigger();
        const auto *line = plan->findChild<QLabel *>(QStringLiteral("StatusNote"));
        note = line->isVisible() ? line->text() : QStringLiteral("(none)");
    });
    EXPECT_EQ(note, QStringLiteral("Sent to copies.pdf \u2014 1 page, 2 copies"));
}

TEST(QtPrinterCopies, ReadTheCopiesFromTheJobOptions)
{
    const struct
    {
        QStringList options;
        int copies;
    } cases[] = {
        {{}, 1},
        {{QStringLiteral("copies"), QStringLiteral("3")}, 3},
        {{QStringLiteral("collate"), QStringLiteral("true"), QStringLiteral("copies"), QStringLiteral("2")}, 2},
        // A value is never taken for a name: "copies" here is the value of another option.
        {{QStringLiteral("job-name"), QStringLiteral("copies"), QStringLiteral("sides"), QStringLiteral("x")}, 1},
        {{QStringLiteral("copies"), QStringLiteral("0")}, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const auto printer = Printing::QtPrinter::chosen(
            QStringLiteral("NoSuchPrinter"), {QPageLayout(), QPrinter::Color, QPrinter::DuplexNone, c.options});
        EXPECT_EQ(printer->copies(), c.copies);
    }
}

TEST_F(PlanWindow, ExitOnTheMenuBarClosesTheWindow)
{
    showOptionsWindow();
    QPointer<App::PlanWindow> window;
    const auto watch = onceShown<App::PlanWindow>([&](App::PlanWindow *plan) {
        window = plan;
        auto *menuBar = plan->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
        const QRect exit = menuBar->actionGeometry(plan->findChild<QAction *>(QStringLiteral("Exit1")));
        QTest::mouseClick(menuBar, Qt::LeftButton, {}, exit.center());
    });
    QTest::mouseClick(control<QPushButton>("butGenerate"), Qt::LeftButton);
    ASSERT_TRUE(watch->ran());
    EXPECT_TRUE(window.isNull()) << "the options window freed it";
    EXPECT_TRUE(intro->isEnabled());
}

TEST_F(PlanWindow, CloseBoxAndEscapeEndTheShowing)
{
    for (const char *way : {"close", "escape"}) {
        App::PlanWindow plan(Document::makePlan(GenerationOptions{}));
        const auto watch = onceShown<App::PlanWindow>([way](App::PlanWindow *shown) {
            if (std::string(way) == "close") {
                shown->close();
            } else {
                QTest::keyClick(shown, Qt::Key_Escape);
            }
        });
        plan.exec();
        EXPECT_TRUE(watch->ran()) << way;
        EXPECT_FALSE(plan.isVisible()) << way;
    }
}

namespace {

/** Calls back whenever an abort dialog is shown or changes its caption, with the caption. */
class AbortDialogWatch final : public QObject
{
public:
    explicit AbortDialogWatch(std::function<void(Printing::TAbortDialog *, const QString &)> seen)
        : m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~AbortDialogWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    AbortDialogWatch(const AbortDialogWatch &) = delete;
    AbortDialogWatch &operator=(const AbortDialogWatch &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<Printing::TAbortDialog *>(watched);
        if (dialog != nullptr && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show)) {
            m_seen(dialog, dialog->windowTitle());
        }
        return false;
    }

private:
    std::function<void(Printing::TAbortDialog *, const QString &)> m_seen;
};

/** A moment of a scale print, told by the abort dialog's caption. */
struct PrintMoment
{
    const char *name;
    std::function<bool(const QString &)> reached;
};

const std::vector<PrintMoment> &printMoments()
{
    static const std::vector<PrintMoment> moments{
        {"before the first page", [](const QString &caption) { return caption == QStringLiteral("Printing"); }},
        {"between pages", [](const QString &caption) { return caption == QStringLiteral("Printing Page 2:1 - 0%"); }},
        {"during a band",
         [](const QString &caption) {
             return caption.startsWith(QStringLiteral("Printing Page 1:1 - ")) &&
                    !caption.endsWith(QStringLiteral(" 0%"));
         }},
    };
    return moments;
}

/** Whether the window system would let input reach @p widget's window now. */
bool blockedByModal(const QWidget *widget)
{
    return QWindowPrivate::get(widget->windowHandle())->blockedByModalWindow;
}

} // namespace

TEST_F(PlanWindow, ClosingThePlanWindowDuringAScalePrintDoesNothing)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    intro->setPrinter(Printing::QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 72));
    showOptionsWindow();
    control<QRadioButton>("radTiny")->setChecked(true);

    // First a print nobody disturbs, for the pages it makes.
    int undisturbedPages = -1;
    generate([&](App::PlanWindow *plan) {
        const auto answer = onceShown<QMessageBox>([](QMessageBox *box) { box->accept(); });
        plan->findChild<QAction *>(QStringLiteral("Print25mmScale1"))->trigger();
        undisturbedPages = pdfPageCount(pdf);
    });
    ASSERT_GE(undisturbedPages, 2);

    for (const PrintMoment &moment : printMoments()) {
        SCOPED_TRACE(moment.name);
        QFile::remove(pdf);
        bool closeSent = false;
        bool closeDelivered = false;
        bool openAfterClose = false;
        bool optionsBlockedAfterClose = false;
        QStringList messages;
        bool openAtMessage = false;
        generate([&](App::PlanWindow *plan) {
            AbortDialogWatch watch([&](Printing::TAbortDialog *, const QString &caption) {
                if (closeSent && !closeDelivered) {
                    return;
                }
                if (closeDelivered && !openAfterClose) {
                    // The first caption after the close was handled: the window is still there, over the options.
                    openAfterClose = plan->isVisible();
                    optionsBlockedAfterClose = blockedByModal(intro.get());
                    return;
                }
                if (!closeSent && moment.reached(caption)) {
                    closeSent = true;
                    // As the title bar's close button or Alt+F4 would: queued, handled at the next event processing.
                    QWindowSystemInterface::handleCloseEvent(plan->windowHandle());
                }
            });
            struct CloseSeen final : QObject
            {
                bool *seen;
                explicit CloseSeen(bool *flag) : seen(flag) {}
                bool eventFilter(QObject *, QEvent *event) override
                {
                    if (event->type() == QEvent::Close) {
                        *seen = true;
                    }
                    return false;
                }
            } closeSeen(&closeDelivered);
            plan->installEventFilter(&closeSeen);
            const auto answer = onceShown<QMessageBox>([&](QMessageBox *box) {
                messages << box->text();
                openAtMessage = plan->isVisible();
                box->accept();
            });
            plan->findChild<QAction *>(QStringLiteral("Print25mmScale1"))->trigger();
            plan->removeEventFilter(&closeSeen);
        });
        EXPECT_TRUE(closeDelivered) << "the close request reached the plan window";
        EXPECT_TRUE(openAfterClose);
        EXPECT_TRUE(optionsBlockedAfterClose) << "the options window stays blocked while the print runs";
        EXPECT_EQ(messages, QStringList{QStringLiteral("Printing Completed!")});
        EXPECT_TRUE(openAtMessage);
        EXPECT_EQ(pdfPageCount(pdf), undisturbedPages) << "every page printed, none blank";
    }
}

TEST_F(PlanWindow, CancelClickedWithTheMouseStopsTheScalePrint)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    intro->setPrinter(Printing::QtPrinter::pdfFile(pdf, QPageSize(QPageSize::A4), 72));
    showOptionsWindow();
    control<QRadioButton>("radTiny")->setChecked(true);

    const std::map<std::string, QString> expected{{"before the first page", QStringLiteral("Printing Aborted!")},
                                                  {"between pages", QStringLiteral("Printing Aborted!")},
                                                  {"during a band", QStringLiteral("User Aborted!")}};
    for (const PrintMoment &moment : printMoments()) {
        SCOPED_TRACE(moment.name);
        QFile::remove(pdf);
        bool clicked = false;
        QStringList messages;
        generate([&](App::PlanWindow *plan) {
            AbortDialogWatch watch([&](Printing::TAbortDialog *dialog, const QString &caption) {
                if (clicked || !moment.reached(caption)) {
                    return;
                }
                clicked = true;
                // From the event loop, as a click of the user's arrives while the pages print.
                QPointer<Printing::TAbortDialog> target = dialog;
                QTimer::singleShot(0, dialog, [target] {
                    if (target) {
                        QTest::mouseClick(target->cancelButton(), Qt::LeftButton);
                    }
                });
            });
            const auto answer = onceShown<QMessageBox>([&](QMessageBox *box) {
                messages << box->text();
                box->accept();
            });
            plan->findChild<QAction *>(QStringLiteral("Print25mmScale1"))->trigger();
        });
        EXPECT_TRUE(clicked);
        EXPECT_EQ(messages, QStringList{expected.at(moment.name)});
        EXPECT_FALSE(QFile::exists(pdf)) << "an aborted job leaves nothing";
    }
}

TEST_F(PlanWindow, HelpOpensFromThePlanWindowAndStaysUsableBesideIt)
{
    showOptionsWindow();
    bool opened = false;
    bool blocked = true;
    QString afterLink;
    QString afterBack;
    QString afterForward;
    bool scrolled = false;
    bool closed = false;
    bool planStillModal = false;
    generate([&](App::PlanWindow *plan) {
        // A shortcut reaches only the window that has the focus; on a busy machine the options
        // window's own activation can still arrive after the plan window's.
        for (int wait = 0; wait < 100 && QGuiApplication::focusWindow() != plan->windowHandle(); ++wait) {
            plan->activateWindow();
            QTest::qWait(20);
        }
        QTest::keyClick(plan->windowHandle(), Qt::Key_F1);
        App::HelpWindow *help = intro->helpWindow();
        for (int wait = 0; wait < 100 && (help == nullptr || !help->isVisible()); ++wait) {
            QTest::qWait(20);
            help = intro->helpWindow();
        }
        opened = help != nullptr && help->isVisible();
        if (!opened) {
            return;
        }
        blocked = blockedByModal(help);
        QTextBrowser *browser = help->browser();
        const auto clickInHelp = [help](QWidget *widget, QPoint at) {
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, widget->mapTo(help, at));
        };

        // Follow the contents' link to the seeds, as the user clicks it.
        QTextCursor link;
        for (QTextBlock block = browser->document()->begin(); block.isValid() && link.isNull(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                if (fragment.fragment().charFormat().anchorHref() == QStringLiteral("#seed")) {
                    link = QTextCursor(browser->document());
                    link.setPosition(fragment.fragment().position() + 1);
                    break;
                }
            }
        }
        if (link.isNull()) {
            return;
        }
        clickInHelp(browser->viewport(), browser->cursorRect(link).center());
        afterLink = browser->source().fragment();

        auto *bar = help->findChild<QToolBar *>(QStringLiteral("helpNavigation"));
        const auto button = [bar, help](const char *name) {
            return bar->widgetForAction(help->findChild<QAction *>(QLatin1String(name)));
        };
        clickInHelp(button("helpBack"), button("helpBack")->rect().center());
        afterBack = browser->source().fragment();
        clickInHelp(button("helpForward"), button("helpForward")->rect().center());
        afterForward = browser->source().fragment();
        // The same with the keys.
        QTest::keyClick(help->windowHandle(), Qt::Key_Left, Qt::AltModifier);
        afterBack += u'|' + browser->source().fragment();
        QTest::keyClick(help->windowHandle(), Qt::Key_Right, Qt::AltModifier);
        afterForward += u'|' + browser->source().fragment();

        QScrollBar *scroll = browser->verticalScrollBar();
        const int before = scroll->value();
        browser->setFocus();
        QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
        scrolled = scroll->value() > before;

        QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        closed = !help->isVisible();
        planStillModal = plan->isVisible() && blockedByModal(intro.get());
    });
    ASSERT_TRUE(opened) << "F1 in the plan window opens the help";
    EXPECT_FALSE(blocked) << "the plan window does not block the help";
    EXPECT_EQ(afterLink, QStringLiteral("seed"));
    EXPECT_EQ(afterBack, QStringLiteral("contents|contents"));
    EXPECT_EQ(afterForward, QStringLiteral("seed|seed")) << "Forward goes forward again after Back";
    EXPECT_TRUE(scrolled);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(planStillModal) << "the options window stays blocked by the plan window";
}

namespace {

/** The plan at @p percent as the window should show it: the tiles scaled without blending, the numbers drawn anew. */
QImage zoomedPlan(const Generator::Building &building, int level, int percent)
{
    const QImage tiles = Display::DrawBuilding(building, level, Display::TileSet::fromResources()).picture;
    QImage zoomed = tiles.scaled(tiles.size() * percent / 100, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    QPainter painter(&zoomed);
    const qreal scale = percent / 100.0;
    Display::drawRoomLabels(painter, building, building.rooms().floor(level),
                            QPointF(Display::cellOrigin(0, 0)) * scale, Display::CellPixels * scale);
    return zoomed;
}

/**
 * The largest difference of one colour channel between @p a and @p b, 255 when their sizes differ: the room numbers'
 * smoothed edges come out a step or two apart on the screen and in a picture.
 */
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 255;
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

/** What Image1 shows, whole. */
QImage onScreen(App::PlanWindow *plan)
{
    return plan->findChild<QWidget *>(QStringLiteral("Image1"))->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(PlanWindow, ZoomScalesTheTilesWithoutBlendingDrawsTheNumbersAtTheZoomedSizeAndIsRemembered)
{
    QSettings().setValue(QStringLiteral("view/roomNumbers"), true);
    QSettings().remove(QStringLiteral("view/zoom"));
    showOptionsWindow();
    control<QRadioButton>("radTiny")->setChecked(true);

    struct Seen
    {
        int percent = 0;
        QImage shown;   ///< Image1
        QImage printed; ///< what the print commands take
        QSize window;
        int scrollRange = 0;
        QString zoomShown; ///< what the status bar says of the zoom
        QRect plan;        ///< where the plan sits in the scroll box's view
        QSize view;
    };
    std::vector<Seen> seen;
    Generator::Building building;
    QImage actual;
    QSize firstWindow;
    auto look = [&seen](App::PlanWindow *plan) {
        const auto *box = plan->findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
        const auto *label = plan->findChild<QLabel *>(QStringLiteral("ZoomLabel"));
        seen.push_back({plan->zoom(), onScreen(plan), plan->shownPicture(), plan->size(),
                        box->horizontalScrollBar()->maximum() + box->verticalScrollBar()->maximum(),
                        label != nullptr && label->isVisible() ? label->text() : QStringLiteral("(none)"),
                        box->widget()->geometry(), box->viewport()->size()});
    };
    ASSERT_TRUE(generate([&](App::PlanWindow *plan) {
        building = plan->building();
        actual = plan->shownPicture();
        look(plan); // 100 %
        plan->findChild<QAction *>(QStringLiteral("ZoomIn1"))->trigger();
        look(plan); // 200 %
        plan->findChild<QAction *>(QStringLiteral("ActualSize1"))->trigger();
        plan->findChild<QAction *>(QStringLiteral("ZoomOut1"))->trigger();
        look(plan); // 50 %
        EXPECT_FALSE(plan->findChild<QAction *>(QStringLiteral("ZoomOut1"))->isEnabled()) << "50 % is the least";
        // Ctrl and the wheel, two notches up, over the plan.
        QWidget *viewport = plan->findChild<QScrollArea *>(QStringLiteral("ScrollBox1"))->viewport();
        for (int notch = 0; notch < 2; ++notch) {
            QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        look(plan); // 200 % again
        for (int step = 0; step < 6; ++step)
            plan->findChild<QAction *>(QStringLiteral("ZoomIn1"))->trigger();
        EXPECT_EQ(plan->zoom(), 800) << "800 % is the most";
        EXPECT_FALSE(plan->findChild<QAction *>(QStringLiteral("ZoomIn1"))->isEnabled());
        plan->findChild<QAction *>(QStringLiteral("ZoomOut1"))->trigger();
    }));
    // The next window opens at the zoom last chosen.
    ASSERT_TRUE(generate([&](App::PlanWindow *plan) { look(plan); }));

    ASSERT_EQ(seen.size(), 5U);
    const std::vector<int> percents{100, 200, 50, 200, 600};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].percent);
        EXPECT_EQ(seen[i].percent, percents[i]);
        EXPECT_TRUE(seen[i].printed == actual) << "printing and export take the plan at its own size";
        // A zoom changes the picture, not the window; a new window opens fitted to the picture at its zoom.
        if (i < 4) {
            EXPECT_EQ(seen[i].window, seen[0].window) << "the window keeps its size";
        }
        EXPECT_EQ(seen[i].zoomShown, QStringLiteral("%1 %").arg(percents[i]));
        if (i < 4) {
            const QImage expected = zoomedPlan(building, 1, seen[i].percent);
            EXPECT_EQ(seen[i].shown.size(), expected.size());
            EXPECT_LE(largestDifference(seen[i].shown, expected), 3)
                << "tiles by whole pixels, numbers drawn at the zoomed size";
        }
    }
    EXPECT_TRUE(seen[1].shown == zoomedPlan(building, 1, 200)) << "at 200 % exactly";
    EXPECT_LE(largestDifference(seen[0].shown, actual), 3) << "100 % is the picture itself";
    EXPECT_EQ(seen[0].scrollRange, 0);
    // At 50 % the plan is smaller than the view: it sits in the middle, as near as whole pixels go.
    const Seen &half = seen[2];
    ASSERT_LT(half.plan.width(), half.view.width());
    ASSERT_LT(half.plan.height(), half.view.height());
    EXPECT_LE(std::abs(half.plan.left() - (half.view.width() - half.plan.right() - 1)), 1) << half.plan.left();
    EXPECT_LE(std::abs(half.plan.top() - (half.view.height() - half.plan.bottom() - 1)), 1) << half.plan.top();
    EXPECT_GT(seen[1].scrollRange, 0) << "zoomed in, the plan scrolls";
    // The numbers are drawn anew, not blown up: the 200 % plan is not the 100 % picture scaled by two.
    const QImage blownUp = actual.scaled(actual.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(largestDifference(seen[1].shown, blownUp), 64);
    EXPECT_EQ(QSettings().value(QStringLiteral("view/zoom")).toInt(), 600);
    QSettings().remove(QStringLiteral("view/zoom"));
    QSettings().remove(QStringLiteral("view/roomNumbers"));
}

namespace {

/** The object names of @p widgets, or their class where they have none. */
std::vector<std::string> namesOf(const std::vector<QWidget *> &widgets)
{
    std::vector<std::string> names;
    for (const QWidget *widget : widgets)
        names.push_back(widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                       : widget->objectName().toStdString());
    return names;
}

/** The controls of @p window that Tab never reaches and those a screen reader cannot name. */
void expectEveryControlReachedAndNamed(QWidget *window)
{
    SCOPED_TRACE(window->objectName().toStdString());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 20000));
    const std::vector<QWidget *> controls = AppTesting::reachableControls(window);
    ASSERT_FALSE(controls.empty());
    std::vector<QWidget *> unnamed;
    for (QWidget *control : controls) {
        if (AppTesting::accessibleName(control).trimmed().isEmpty())
            unnamed.push_back(control);
    }
    EXPECT_TRUE(unnamed.empty()) << "without a name: " << ::testing::PrintToString(namesOf(unnamed));
    std::vector<QWidget *> visited = AppTesting::tabStops(window);
    visited.push_back(window->focusWidget());
    std::vector<QWidget *> missed;
    for (QWidget *control : controls) {
        if (std::find(visited.begin(), visited.end(), control) == visited.end())
            missed.push_back(control);
    }
    EXPECT_TRUE(missed.empty()) << "Tab never reaches " << ::testing::PrintToString(namesOf(missed));
}

} // namespace

TEST_F(PlanWindow, EveryMenuAndItemHasALetterOfItsOwnAndEveryControlOfBothWindowsANameAndATabStop)
{
    showOptionsWindow();
    EXPECT_EQ(AppTesting::menuLetterFaults(*intro->menuBar()), QStringList{});
    expectEveryControlReachedAndNamed(intro.get());
    QString imageName;
    ASSERT_TRUE(generate([&](App::PlanWindow *plan) {
        EXPECT_EQ(AppTesting::menuLetterFaults(*plan->findChild<QMenuBar *>(QStringLiteral("MainMenu1"))),
                  QStringList{});
        expectEveryControlReachedAndNamed(plan);
        imageName = AppTesting::accessibleName(plan->findChild<QWidget *>(QStringLiteral("Image1")));
    }));
    EXPECT_EQ(imageName, QStringLiteral("Plan of level 1"));
}

namespace {

/** A plan window of its own over building @p code, kept in @p file, shown and active. */
std::unique_ptr<App::PlanWindow> shownWindow(const char *code, const QString &file = QString())
{
    auto window =
        std::make_unique<App::PlanWindow>(Document::makePlan(Generator::parseBuildingCode(code)), nullptr, file);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    return window;
}

/** Triggers the window's item @p name; a fault it throws fails the test instead of leaving it. */
void trigger(App::PlanWindow &window, const QString &name)
{
    auto *item = window.findChild<QAction *>(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    ASSERT_TRUE(item->isEnabled()) << name.toStdString();
    try {
        item->trigger();
    } catch (const std::exception &fault) {
        ADD_FAILURE() << name.toStdString() << " threw: " << fault.what();
    }
}

/** Where two plan files first differ, as "line N: A | B"; empty when they are the same bytes. */
std::string firstDifference(const std::string &a, const std::string &b)
{
    if (a == b)
        return {};
    const QStringList left = QString::fromStdString(a).split(QLatin1Char('\n'));
    const QStringList right = QString::fromStdString(b).split(QLatin1Char('\n'));
    for (qsizetype line = 0; line < std::max(left.size(), right.size()); ++line)
        if (left.value(line) != right.value(line))
            return "line " + std::to_string(line + 1) + ": " + left.value(line).trimmed().toStdString() + " | " +
                   right.value(line).trimmed().toStdString();
    return "same lines, other bytes";
}

/** The name of the Furnish As and Secret Doors items ticked. */
std::string tickedChoices(const App::PlanWindow &window)
{
    std::string ticked;
    for (const QAction *item : window.findChildren<QAction *>())
        if (item->isChecked() && (item->objectName().startsWith(QStringLiteral("Furnish")) ||
                                  item->objectName().startsWith(QStringLiteral("SecretDoors"))))
            ticked += (ticked.empty() ? "" : " ") + item->objectName().toStdString();
    return ticked;
}

/** An object of the window whose handler of one event throws, as a fault deep in a handler would. */
class FaultyHandler final : public QObject
{
public:
    using QObject::QObject;
    static QEvent::Type faultEvent()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    bool event(QEvent *event) override
    {
        if (event->type() == faultEvent())
            throw std::out_of_range("vector::_M_range_check: __n (which is 7) >= this->size() (which is 3)");
        return QObject::event(event);
    }
};

} // namespace

TEST_F(PlanWindow, FurnishAsAndSecretDoorsUndoAndRedoToTheSameBytesFromAndToNone)
{
    QSettings().remove(QStringLiteral("view/furnishAs"));
    QSettings().remove(QStringLiteral("view/secretDoors"));
    struct Case
    {
        const char *name;
        const char *code;
        std::vector<const char *> choices; ///< made in turn, then undone one by one and redone
    };
    const std::vector<Case> cases{
        {"None to House", "PW1-4242-small-rectangular-normal-1e-2f", {"FurnishHouse"}},
        {"House to None", "PW1-4242-small-rectangular-normal-1e-2f", {"FurnishHouse", "FurnishNone"}},
        {"a tiny inn to Keep", "PW1-4242-tiny-square-normal-1e-1f-inn", {"FurnishKeep"}},
        {"Secret Doors None to Some", "PW1-4242-small-rectangular-normal-1e-2f-inn", {"SecretDoorsSome"}},
        {"Secret Doors Some to None and Furnish As",
         "PW1-4242-small-rectangular-normal-1e-2f-inn",
         {"SecretDoorsSome", "FurnishHouse", "SecretDoorsNone"}},
    };
    // A fault in an undo shows the error box: it is answered and counted, never left to hold the test up.
    QStringList faults;
    QTimer boxes;
    boxes.setInterval(5);
    QObject::connect(&boxes, &QTimer::timeout, [&faults] {
        for (QWidget *shown : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(shown); box != nullptr && box->isVisible()) {
                faults.append(box->text());
                box->button(QMessageBox::Ok)->click();
            }
    });
    boxes.start();
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        faults.clear();
        // Kept in a file, as a game master's plan is, so that the change mark and Save matter.
        const QString file = folder.filePath(QStringLiteral("plan.plotwright"));
        const std::string original = Document::writePlan(Document::makePlan(Generator::parseBuildingCode(c.code)));
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(original.data(), static_cast<qint64>(original.size()));
        }
        const auto window = shownWindow(c.code, file);
        std::vector<std::string> states{Document::writePlan(window->plan())};
        std::vector<std::string> ticks{tickedChoices(*window)};
        ASSERT_EQ(firstDifference(states.front(), original), "");
        for (const char *choice : c.choices) {
            trigger(*window, QString::fromLatin1(choice));
            states.push_back(Document::writePlan(window->plan()));
            ticks.push_back(tickedChoices(*window));
            EXPECT_NE(states.back(), states[states.size() - 2]) << choice << " changes the plan";
        }
        // Ctrl+Z for the last, Edit > Undo for the rest.
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        for (std::size_t at = states.size() - 1; at-- > 0;) {
            EXPECT_EQ(firstDifference(Document::writePlan(window->plan()), states[at]), "") << "undone to step " << at;
            EXPECT_EQ(tickedChoices(*window), ticks[at]) << "undone to step " << at;
            if (at > 0)
                trigger(*window, QStringLiteral("Undo1"));
        }
        EXPECT_FALSE(window->hasUnsavedChanges()) << "undone to the file as it was";
        EXPECT_FALSE(window->windowHandle()->title().contains(QLatin1Char('*'))) << "no change mark";
        // The plan undone saves as the file it came from, and that file opens again.
        try {
            const std::string saved = Document::writePlan(window->plan());
            EXPECT_EQ(firstDifference(saved, original), "");
            EXPECT_EQ(firstDifference(Document::writePlan(Document::readPlan(saved)), original), "");
        } catch (const std::exception &fault) {
            ADD_FAILURE() << "the plan undone does not open again: " << fault.what();
        }
        for (std::size_t at = 1; at < states.size(); ++at) {
            trigger(*window, QStringLiteral("Redo1"));
            EXPECT_EQ(firstDifference(Document::writePlan(window->plan()), states[at]), "") << "redone to step " << at;
            EXPECT_EQ(tickedChoices(*window), ticks[at]) << "redone to step " << at;
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    QSettings().remove(QStringLiteral("view/furnishAs"));
    QSettings().remove(QStringLiteral("view/secretDoors"));
}

TEST_F(PlanWindow, AFaultThrownFromAnEventHandlerShowsTheErrorBoxAndTheProgramGoesOn)
{
    const auto window = shownWindow("PW1-4242-tiny-square-normal-1e-1f-inn");
    window->edit(
        QStringLiteral("Rename Room"),
        Document::Edit::renameRoom(window->plan(), window->plan().rooms().floor(1).rooms.front().number, "Strongroom"));
    ASSERT_TRUE(window->plan().origin.changed);
    const std::string edited = Document::writePlan(window->plan());
    auto *faulty = new FaultyHandler(window.get());

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    const auto watch = onceShown<QMessageBox>([&](QMessageBox *shown) {
        title = shown->windowTitle();
        text = shown->text();
        icon = shown->icon();
        buttons = shown->standardButtons();
        QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // From the event loop, as every handler of the window runs.
    QCoreApplication::postEvent(faulty, new QEvent(FaultyHandler::faultEvent()));
    EXPECT_TRUE(QTest::qWaitFor([&watch] { return watch->ran(); }, 5000)) << "no error box";
    EXPECT_EQ(title, QStringLiteral("Plotwright"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(text.contains(QStringLiteral("vector::_M_range_check"))) << text.toStdString();

    // The program goes on: the window, its plan and its commands are as they were.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Document::writePlan(window->plan()), edited);
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 2000)) << "the event loop runs on";
    trigger(*window, QStringLiteral("Undo1"));
    EXPECT_NE(Document::writePlan(window->plan()), edited);
}

TEST(ApplicationFaults, TheErrorBoxSaysWhatFailedCutToALengthABoxHolds)
{
    const QString shortFault = App::Application::faultMessage(QStringLiteral("bad door"));
    EXPECT_TRUE(shortFault.contains(QStringLiteral("bad door")));
    EXPECT_TRUE(shortFault.contains(QStringLiteral("save"))) << "it says the plan can still be saved";
    const QString longFault = App::Application::faultMessage(QString(5000, QLatin1Char('x')));
    EXPECT_LT(longFault.size(), 400);
    EXPECT_TRUE(longFault.contains(QStringLiteral("x\u2026")));
    EXPECT_FALSE(App::Application::faultMessage(QString()).contains(QStringLiteral(": .")));
}

TEST_F(PlanWindow, At200PercentTheWindowOpensFittedAndCanBeResizedAndMaximised)
{
    QSettings().setValue(QStringLiteral("view/zoom"), 200);
    const auto window = shownWindow("PW1-4242-tiny-square-normal-1e-1f");
    QSettings().remove(QStringLiteral("view/zoom"));
    ASSERT_EQ(window->zoom(), 200);
    const QSize picture = window->shownPicture().size();
    const auto *box = window->findChild<QScrollArea *>(QStringLiteral("ScrollBox1"));
    ASSERT_TRUE(App::PlanWindow::fitsScreen(picture * 2 + QSize(4, 4), QGuiApplication::primaryScreen()->size()));
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(box->size(), picture * 2 + QSize(4, 4)) << "fitted to the picture at the zoom remembered";
    EXPECT_EQ(box->horizontalScrollBar()->maximum() + box->verticalScrollBar()->maximum(), 0);

    // Wider and higher than the picture by hand, then maximised.
    const QSize fitted = window->size();
    window->resize(fitted + QSize(200, 100));
    EXPECT_EQ(window->size(), fitted + QSize(200, 100));
    window->showMaximized();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->frameGeometry() == available; }, 2000))
        << "maximised to " << window->frameGeometry().width() << " x " << window->frameGeometry().height();
    window->showNormal();

    // Zoomed in after opening at 100 %, the window still grows.
    const auto small = shownWindow("PW1-4242-tiny-square-normal-1e-1f");
    trigger(*small, QStringLiteral("ActualSize1"));
    const QSize atActual = small->size();
    trigger(*small, QStringLiteral("ZoomIn1"));
    small->resize(atActual + QSize(300, 200));
    EXPECT_EQ(small->size(), atActual + QSize(300, 200));
    EXPECT_EQ(small->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QSettings().remove(QStringLiteral("view/zoom"));
}

TEST_F(PlanWindow, ThePlayersMapClearsTheSelectionAndThePanelAndTakesTheToolsAway)
{
    const auto window = shownWindow("PW1-4242-tiny-square-normal-1e-1f-inn");
    const int room = window->plan().rooms().floor(1).rooms.front().number;
    window->edit(QStringLiteral("Rename Room"), Document::Edit::renameRoom(window->plan(), room, "Hidden vault"));
    window->edit(QStringLiteral("Edit Notes"),
                 Document::Edit::setRoomNotes(window->plan(), room, "Strongbox under the bed: 300 gp"));
    window->editor()->selectRoom(room);
    // What the panel holds of the room, in every box and label, shown or hidden.
    const auto panelText = [&window] {
        const App::RoomPanel *panel = window->roomPanel();
        QString all;
        for (const QLineEdit *line : panel->findChildren<QLineEdit *>())
            all += line->text() + QLatin1Char('\n') + line->placeholderText() + QLatin1Char('\n');
        for (const QPlainTextEdit *notes : panel->findChildren<QPlainTextEdit *>())
            all += notes->toPlainText() + QLatin1Char('\n');
        for (const QLabel *label : panel->findChildren<QLabel *>())
            all += label->text() + QLatin1Char('\n');
        return all;
    };
    ASSERT_TRUE(panelText().contains(QStringLiteral("Strongbox"))) << "the game master's panel shows the notes";
    const QStringList tools{QStringLiteral("ToolSelect"), QStringLiteral("ToolDoor"), QStringLiteral("ToolWall"),
                            QStringLiteral("ToolFurniture"), QStringLiteral("ToolWindow")};
    for (const QString &tool : tools)
        EXPECT_TRUE(window->findChild<QAction *>(tool)->isEnabled()) << tool.toStdString();

    trigger(*window, QStringLiteral("PlayersMap1"));
    EXPECT_TRUE(window->editor()->selection().empty());
    EXPECT_FALSE(panelText().contains(QStringLiteral("Strongbox")));
    EXPECT_FALSE(panelText().contains(QStringLiteral("Hidden vault")));
    for (const QString &tool : tools)
        EXPECT_FALSE(window->findChild<QAction *>(tool)->isEnabled()) << tool.toStdString() << " on the players' map";
    for (const char *edit : {"Delete1", "TurnPiece1", "SecretDoor1", "RenumberRooms1"})
        EXPECT_FALSE(window->findChild<QAction *>(QLatin1String(edit))->isEnabled()) << edit;
    EXPECT_FALSE(window->findChild<QComboBox *>(QStringLiteral("PiecePalette"))->isEnabled());
    // A click on the room selects nothing there.
    window->editor()->clickAt(window->plan().rooms().floor(1).rooms.front().cells.front());
    EXPECT_TRUE(window->editor()->selection().empty());
    EXPECT_FALSE(panelText().contains(QStringLiteral("Strongbox")));

    trigger(*window, QStringLiteral("PlayersMap1"));
    for (const QString &tool : tools)
        EXPECT_TRUE(window->findChild<QAction *>(tool)->isEnabled()) << tool.toStdString() << " back again";
    window->editor()->clickAt(window->plan().rooms().floor(1).rooms.front().cells.front());
    EXPECT_EQ(window->editor()->selection().room, room);
}

TEST_F(PlanWindow, ChangingFloorClearsTheSelectionOfTheFloorLeft)
{
    const auto window = shownWindow("PW1-4242-small-rectangular-normal-1e-2f");
    trigger(*window, QStringLiteral("ToolDoor"));
    const Generator::DoorEntryCell door = Generator::readDoorEntry(window->plan().building.floor(1).doors.front());
    window->editor()->clickAt({door.x, door.y});
    ASSERT_TRUE(window->editor()->selection().door.has_value());
    ASSERT_TRUE(window->findChild<QAction *>(QStringLiteral("SecretDoor1"))->isEnabled());
    trigger(*window, QStringLiteral("N21"));
    EXPECT_EQ(window->shownLevel(), 2);
    EXPECT_TRUE(window->editor()->selection().empty());
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("SecretDoor1"))->isEnabled());
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("Delete1"))->isEnabled());
}
