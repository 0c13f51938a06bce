// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Picture export: the function behind `plotwright-cli --format png`, and the command line itself.

#include "display/planrenderer.h"
#include "display/tileset.h"
#include "export/formats.h"
#include "generator/buildinggenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <string>

using namespace Plotwright;
using Generator::BuildingGenerator;
using Generator::GenerationOptions;

namespace {

// Leaves SeedText unset because building() fills it in. The command-line test passes --size small
// and --floors 2 to reach the same building, so a change here has to be made in those arguments
// too.
GenerationOptions twoFloors()
{
    GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Small;
    options.FloorCount = 2;
    return options;
}

/** The building of @p seed and @p options. */
Generator::Building building(std::int32_t seed, GenerationOptions options)
{
    // The options came in by value, so the seed goes into a copy and a caller can reuse one set of
    // options for several calls. The seed travels as decimal text, the form --seed has on the
    // command line.
    options.SeedText = std::to_string(seed);
    return Generator::makeBuilding(options);
}

/** The picture the plan window would show for @p level of the building of @p seed and @p options. */
QImage expectedPicture(std::int32_t seed, const GenerationOptions &options, int level)
{
    // Draws directly with the renderer and bypasses the exporter, so a test compares what reached
    // the file with what the renderer produces.
    return Display::DrawBuilding(building(seed, options), level, Display::TileSet::fromResources()).picture;
}

// Exports at a fixed 16 pixels a cell. The pictures are compared with expectedPicture() for exact
// equality, so this scale must match the one its tile set draws at.
bool exportPng(const Generator::Building &building, int level, const QString &path, std::string &error)
{
    return Export::exportBuilding(building, Export::Format::Png, {level, 16}, QFile::encodeName(path).toStdString(),
                                  error);
}

QImage loadPng(const QString &path)
{
    // Images in different pixel formats never compare equal, so the loaded file is brought to
    // RGB32 first. A missing or unreadable file gives a null image, which then fails the
    // comparison with a drawn picture.
    return QImage(path, "png").convertToFormat(QImage::Format_RGB32);
}

TEST(PngExport, WritesThePictureOfTheChosenLevel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const GenerationOptions options = twoFloors();
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        const QString path = folder.filePath(QStringLiteral("level%1.png").arg(level));
        std::string error;
        EXPECT_TRUE(exportPng(building(1234, options), level, path, error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(loadPng(path), expectedPicture(1234, options, level));
    }
    // Both sides of the loop's comparison use the same level, so it would still pass if the level
    // were ignored everywhere. This check proves that the two floors really give different
    // pictures.
    EXPECT_NE(loadPng(folder.filePath(QStringLiteral("level1.png"))),
              loadPng(folder.filePath(QStringLiteral("level2.png"))));
}

TEST(PngExport, LevelOutsideTheFloorsIsRefusedBeforeWriting)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.png"));
    // The building has floors 1 and 2, so 0 lies just below the range, 3 just above it and 5
    // further out.
    for (int level : {0, 3, 5}) {
        SCOPED_TRACE(level);
        std::string error;
        EXPECT_FALSE(exportPng(building(1, twoFloors()), level, path, error));
        EXPECT_NE(error.find("level " + std::to_string(level) + " is not a floor"), std::string::npos) << error;
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(PngExport, UnwritablePathFailsWithoutLeavingAFile)
{
    QTemporaryDir folder;
    // A folder occupies the output name, so the path exists but cannot become a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.png")));
    struct Case
    {
        const char *name;
        QString path;
    };
    const Case cases[] = {
        {"missing folder", folder.filePath(QStringLiteral("no/such/folder/plan.png"))},
        {"folder under the name", folder.filePath(QStringLiteral("taken.png"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(exportPng(building(7, twoFloors()), 1, c.path, error));
        EXPECT_NE(error.find("cannot write " + c.path.toStdString()), std::string::npos) << error;
        // Asks for a regular file instead of mere existence, because in the second case the folder
        // of that name is still there and should be.
        EXPECT_FALSE(QFileInfo(c.path).isFile());
    }
    // Nothing but the folder that was there: no temporary file left behind either.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("taken.png")});
}

// The seed goes in after a hyphen, before the extension, and any dot left in the file name becomes
// a hyphen. For "a.b.png" and -5, ".png" is kept, "a.b" turns into "a-b", and "-" plus "-5" gives
// "a-b--5.png". A name that is only ".png" counts as having no extension, hence "-png-3".
TEST(PngExport, SeriesFileNamesCarryTheSeed)
{
    struct Case
    {
        const char *output;
        std::int32_t seed;
        const char *path;
    };
    const Case cases[] = {
        {"plan.png", 42, "plan-42.png"},
        {"out/keep.PNG", 68026724, "out/keep-68026724.PNG"},
        {"plan", 7, "plan-7"},
        {"my.folder/plan", 7, "my.folder/plan-7"},
        {".png", 3, "-png-3"},
        {"a.b.png", -5, "a-b--5.png"},
        {"St. Mary's.png", 9, "St- Mary's-9.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Export::seriesOutputPath(c.output, c.seed), c.path) << c.output;
    // A prefix has no extension: every dot of its name goes, the folder's stay.
    const Case prefixes[] = {
        {"keep", 42, "keep-42"},
        {"St. Mary's", 9, "St- Mary's-9"},
        {"my.folder/v1.2", 7, "my.folder/v1-2-7"},
    };
    for (const Case &c : prefixes)
        EXPECT_EQ(Export::seriesOutputPath(c.output, c.seed, true), c.path) << c.output;
}

// ---------------------------------------------------------------------------------------------
// The command line

struct CliRun
{
    // Stays -1 when the program did not finish normally, which no test can mistake for the codes
    // 0, 1 and 2 they expect.
    int exitCode = -1;
    std::string errors;
};

CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PLAN_CLI_PATH), arguments);
    // Waits up to two minutes. A program that cannot be started also ends up here, and the result
    // is then -1 with no error text.
    if (!process.waitForFinished(120000))
        return {};
    // The exit code means something only after a normal exit, so a crash is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
}

TEST(PngCommandLine, WritesLevel1OrTheChosenLevel)
{
    QTemporaryDir folder;
    struct Case
    {
        QStringList extra;
        int level;
    };
    const Case cases[] = {{{}, 1},
                          {{QStringLiteral("--level"), QStringLiteral("1")}, 1},
                          {{QStringLiteral("--level"), QStringLiteral("2")}, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extra.join(QLatin1Char(' ')).toStdString());
        const QString path = folder.filePath(QStringLiteral("plan.png"));
        // The cases share one path, and the first two expect the same picture. Without the
        // removal, a second run that wrote nothing would pass on the file left by the first.
        QFile::remove(path);
        const CliRun run =
            runCli(QStringList{QStringLiteral("--seed"), QStringLiteral("99"), QStringLiteral("--size"),
                               QStringLiteral("small"), QStringLiteral("--floors"), QStringLiteral("2"),
                               QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--output"), path} +
                   c.extra);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(loadPng(path), expectedPicture(99, twoFloors(), c.level));
    }
}

TEST(PngCommandLine, CountWritesOneFilePerBuildingNamedBySeed)
{
    QTemporaryDir folder;
    const CliRun run =
        runCli({QStringLiteral("--seed"), QStringLiteral("500"), QStringLiteral("--size"), QStringLiteral("tiny"),
                QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--format"), QStringLiteral("png"),
                QStringLiteral("--output"), folder.filePath(QStringLiteral("b.png"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Seeds count up from --seed, so three buildings from 500 end at 502. The exact list also
    // shows that no plain b.png is written.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("b-500.png"), QStringLiteral("b-501.png"), QStringLiteral("b-502.png")}));
    // Neither side sets a floor count, so this relies on the command line and GenerationOptions
    // having the same default. Checking the middle file ties the seed in a name to the building
    // drawn in it.
    GenerationOptions options;
    options.SizeClass = Generator::BuildingSize::Tiny;
    EXPECT_EQ(loadPng(folder.filePath(QStringLiteral("b-501.png"))), expectedPicture(501, options, 1));
}

// Exit code 2 stands for arguments that are refused, 1 for a picture that could not be written.
TEST(PngCommandLine, RefusesWhatItCannotDo)
{
    QTemporaryDir folder;
    const QString plan = folder.filePath(QStringLiteral("plan.png"));
    const QString unwritable = folder.filePath(QStringLiteral("missing/plan.png"));
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char *message;
    };
    // Level 3 is within 1 to 5 but above the two floors requested, while 6 is outside the range
    // whatever the building. Without --floors the building has one floor, so level 2 is already
    // too high.
    const Case cases[] = {
        {{QStringLiteral("--floors"), QStringLiteral("2"), QStringLiteral("--level"), QStringLiteral("3")},
         2,
         "--level 3 is above the building's floor count (2)"},
        {{QStringLiteral("--level"), QStringLiteral("2")}, 2, "--level 2 is above the building's floor count (1)"},
        {{QStringLiteral("--level"), QStringLiteral("6")}, 2, "--level takes a whole number from 1 to 5"},
        {{QStringLiteral("--output"), unwritable}, 1, "cannot write "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QStringList arguments{QStringLiteral("--format"), QStringLiteral("png")};
        // Gives the case a valid output unless it brings its own, so that a refusal comes from the
        // argument under test and not from a missing --output.
        if (!c.arguments.contains(QStringLiteral("--output")))
            arguments << QStringLiteral("--output") << plan;
        const CliRun run = runCli(arguments + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_FALSE(QFileInfo::exists(plan));
        EXPECT_FALSE(QFileInfo::exists(unwritable));
    }
    // The two options need each other: first the format without an output, then the output without
    // the format.
    const CliRun noOutput = runCli({QStringLiteral("--format"), QStringLiteral("png")});
    EXPECT_EQ(noOutput.exitCode, 2);
    EXPECT_NE(noOutput.errors.find("--format png needs --output FILE"), std::string::npos) << noOutput.errors;
    const CliRun outputWithoutPng = runCli({QStringLiteral("--output"), plan});
    EXPECT_EQ(outputWithoutPng.exitCode, 2);
    EXPECT_NE(outputWithoutPng.errors.find("--output goes with --format png"), std::string::npos)
        << outputWithoutPng.errors;
}

} // namespace

TEST(PngCommandLine, TheDesktopAndTheCommandLineTagTheirPicturesWithOneResolution)
{
    QTemporaryDir folder;
    GenerationOptions options;
    options.SeedText = "99";
    // One building serves both scales. Only the resolution tags are compared below, not the
    // pixels.
    const Generator::Building shown = Generator::makeBuilding(options);
    // 25.6 mm a cell at every scale: 16 pixels in 25.6 mm is 625 dots a metre.
    for (const int pixelsPerGrid : {16, 64}) {
        SCOPED_TRACE(pixelsPerGrid);
        const QString desktop = folder.filePath(QStringLiteral("desktop-%1.png").arg(pixelsPerGrid));
        const QString command = folder.filePath(QStringLiteral("cli-%1.png").arg(pixelsPerGrid));
        std::string error;
        ASSERT_TRUE(Export::exportBuilding(shown, Export::Format::Png, {1, pixelsPerGrid},
                                           QFile::encodeName(desktop).toStdString(), error))
            << error;
        const CliRun run =
            runCli({QStringLiteral("--seed"), QStringLiteral("99"), QStringLiteral("--format"), QStringLiteral("png"),
                    QStringLiteral("--ppg"), QString::number(pixelsPerGrid), QStringLiteral("--output"), command});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const QImage fromDesktop(desktop);
        const QImage fromCommand(command);
        // Multiplying before dividing keeps the integer result exact: 625 * 16 / 16 is 625 and 625
        // * 64 / 16 is 2500, whereas 625 / 16 first would be cut to 39. A file that failed to load
        // reports 0 and so fails the checks.
        const int expected = 625 * pixelsPerGrid / 16;
        EXPECT_EQ(fromDesktop.dotsPerMeterX(), expected);
        EXPECT_EQ(fromDesktop.dotsPerMeterY(), expected);
        EXPECT_EQ(fromCommand.dotsPerMeterX(), expected);
        EXPECT_EQ(fromCommand.dotsPerMeterY(), expected);
    }
}
