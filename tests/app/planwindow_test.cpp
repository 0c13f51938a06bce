// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// The plan window as Generate opens it: the picture, the Floor menu, the level switch, the
// screen rule on a 1024 × 768 screen, its menus, its print commands and its ways out.

#include "apptesting.h"
#include "display/planrenderer.h"
#include "display/tileset.h"
#include "printing/qtprinter.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

using namespace Plotwright;
using AppTesting::DesktopTest;
using AppTesting::onceShown;
using Display::TBuildScr;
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

/** Which Floor items of @p plan are enabled, as "1" to "5" joined. */
std::string enabledLevels(const TBuildScr *plan)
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
    const bool opened = generate([&](TBuildScr *plan) {
        caption = plan->windowTitle();
        shown = plan->shownPicture();
        if (const auto *image = plan->findChild<QLabel *>(QStringLiteral("Image1"))) {
            onScreen = image->pixmap().toImage();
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
        generate([&](TBuildScr *plan) {
            enabled = enabledLevels(plan);
            firstShown = plan->shownPicture();
            firstCaption = plan->windowTitle();
            firstSize = plan->size();
            for (int level = count; level >= 1; --level) {
                plan->floorItem(level)->trigger();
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
    }
}

TEST_F(PlanWindow, GenerateTwiceGivesTheSameBuilding)
{
    showOptionsWindow();
    control<QRadioButton>("radIrregular")->setChecked(true);
    control<QRadioButton>("radLots")->setChecked(true);
    control<QComboBox>("lstFloors")->setCurrentIndex(2);
    control<QComboBox>("lstEntrances")->setCurrentIndex(3);

    struct Seen
    {
        QImage picture;
        std::vector<std::string> floors;
    };
    std::vector<Seen> runs(2);
    for (Seen &run : runs) {
        generate([&run](TBuildScr *plan) {
            run.picture = plan->shownPicture();
            const BuildingGenerator &state = plan->generator();
            for (int level = 1; level <= 3; ++level) {
                run.floors.push_back(Generator::toText(state.FloorGrids[level], state.GridWidth, state.GridHeight));
            }
        });
    }
    ASSERT_EQ(runs[0].floors.size(), 3U);
    EXPECT_TRUE(runs[0].picture == runs[1].picture);
    EXPECT_EQ(runs[0].floors, runs[1].floors);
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
        int scrollReach = 0;
        int sidewaysScroll = -1;
        generate([&](TBuildScr *plan) {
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
            EXPECT_EQ(scrollBox, QRect(0, menuHeight, window.width(), window.height() - menuHeight))
                << "the scroll box fills the client area below the menu, " << c.name;
        } else {
            EXPECT_EQ(frame.topLeft(), QPoint(0, 10)) << c.name;
            EXPECT_TRUE(available.contains(frame)) << "on the screen, " << c.name;
            EXPECT_EQ(sidewaysScroll, 0) << "the whole width shows, " << c.name;
        }
        if (!c.huge) {
            EXPECT_EQ(scrollBox.size(), picture + QSize(4, 4)) << "wrapped tightly, " << c.name;
            EXPECT_EQ(window.height(), menuHeight + picture.height() + 4) << c.name;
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
        EXPECT_EQ(TBuildScr::fitsScreen(row.scrollBox, screen), row.fits)
            << row.scrollBox.width() << " x " << row.scrollBox.height();
    }
}

TEST_F(PlanWindow, MenusHoldTheirItems)
{
    showOptionsWindow();
    std::vector<std::string> bar;
    std::vector<std::string> file;
    std::vector<std::string> floor;
    bool saveEnabled = true;
    generate([&](TBuildScr *plan) {
        const auto *menuBar = plan->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
        for (QAction *item : menuBar->actions()) {
            bar.push_back(item->text().toStdString() + (item->menu() != nullptr ? "/" : ""));
            if (item->menu() == nullptr) {
                continue;
            }
            auto &entries = item->text() == QStringLiteral("File") ? file : floor;
            for (const QAction *entry : item->menu()->actions()) {
                const QString shortcut = entry->shortcut().toString();
                entries.push_back(entry->objectName().toStdString() + "=" + entry->text().toStdString() +
                                  (shortcut.isEmpty() ? "" : " " + shortcut.toStdString()));
                EXPECT_FALSE(entry->isCheckable());
            }
        }
        saveEnabled = plan->findChild<QAction *>(QStringLiteral("Save1"))->isEnabled();
    });
    EXPECT_EQ(bar, (std::vector<std::string>{"File/", "Floor/", "Exit"}));
    EXPECT_EQ(file, (std::vector<std::string>{"Print1=Print", "Print25mmScale1=Print 25mm Scale",
                                              "Export1=Export\u2026 Ctrl+E", "PrinterSetup1=Printer Setup\u2026",
                                              "Save1=Save As"}));
    EXPECT_EQ(floor, (std::vector<std::string>{"N11=1", "N21=2", "N31=3", "N41=4", "N51=5"}));
    EXPECT_FALSE(saveEnabled);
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
    const bool opened = generate([&](TBuildScr *plan) {
        const auto dialog = onceShown<QPrintDialog>([&](QPrintDialog *shown) {
            title = shown->windowTitle();
            pageSizeShown = shown->testOption(QAbstractPrintDialog::PrintShowPageSize);
            fileOffered = shown->testOption(QAbstractPrintDialog::PrintToFile);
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
    generate([&jobs, &pdf](TBuildScr *plan) {
        for (Job &job : jobs) {
            QFile::remove(pdf);
            QStringList *messages = &job.messages;
            const auto watch = onceShown<QMessageBox>([messages](QMessageBox *box) {
                messages->append(box->text());
                box->accept();
            });
            plan->findChild<QAction *>(QLatin1String(job.item))->trigger();
            job.pages = pdfPageCount(pdf);
        }
    });
    EXPECT_EQ(jobs[0].pages, 1) << jobs[0].messages.join(u'|').toStdString();
    EXPECT_TRUE(jobs[0].messages.isEmpty()) << jobs[0].messages.join(u'|').toStdString();
    // 14 × 18 cells at 25.6 mm are 358 × 461 mm: more than one A4 page either way.
    EXPECT_GE(jobs[1].pages, 4);
    EXPECT_EQ(jobs[1].messages, QStringList{QStringLiteral("Printing Completed!")});
}

TEST_F(PlanWindow, ExitOnTheMenuBarClosesTheWindowAndClearsTheDoorList)
{
    showOptionsWindow();
    bool doorsBeforeExit = false;
    QPointer<TBuildScr> window;
    const auto watch = onceShown<TBuildScr>([&](TBuildScr *plan) {
        window = plan;
        doorsBeforeExit = !plan->generator().lstDoors.empty();
        plan->printBitmap() = QImage(8, 8, QImage::Format_Indexed8);
        auto *menuBar = plan->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
        const QRect exit = menuBar->actionGeometry(plan->findChild<QAction *>(QStringLiteral("Exit1")));
        QTest::mouseClick(menuBar, Qt::LeftButton, {}, exit.center());
    });
    QTest::mouseClick(control<QPushButton>("butGenerate"), Qt::LeftButton);
    ASSERT_TRUE(watch->ran());
    EXPECT_TRUE(doorsBeforeExit) << "the default building has doors";
    EXPECT_TRUE(generator.lstDoors.empty());
    EXPECT_TRUE(window.isNull()) << "the options window freed it";
    EXPECT_TRUE(intro->isEnabled());
}

TEST_F(PlanWindow, CloseBoxAndEscapeReleaseThePrintCopyAndEndTheShowing)
{
    for (const char *way : {"close", "escape"}) {
        TBuildScr plan(generator, GenerationOptions{});
        generator.seed(68026724);
        const auto watch = onceShown<TBuildScr>([way](TBuildScr *shown) {
            shown->printBitmap() = QImage(8, 8, QImage::Format_Indexed8);
            if (std::string(way) == "close") {
                shown->close();
            } else {
                QTest::keyClick(shown, Qt::Key_Escape);
            }
        });
        plan.exec();
        EXPECT_TRUE(watch->ran()) << way;
        EXPECT_FALSE(plan.isVisible()) << way;
        EXPECT_TRUE(plan.printBitmap().isNull()) << way;
        EXPECT_FALSE(generator.lstDoors.empty()) << "only Exit clears the door list, " << way;
    }
}

TEST_F(PlanWindow, OptionsTheGeneratorRefusesEndTheShowingWithTheirReason)
{
    GenerationOptions options;
    options.FloorCount = 9;
    TBuildScr plan(generator, options);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &plan, &QDialog::reject);
    guard.start(10000);
    plan.exec();
    EXPECT_TRUE(guard.isActive()) << "the showing ended by itself";
    EXPECT_FALSE(plan.isVisible());
    EXPECT_FALSE(plan.generationError().isEmpty());
}
