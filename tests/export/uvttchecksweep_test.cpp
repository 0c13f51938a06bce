// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Our own Universal VTT files pass the checker: every level of a sweep of 2,025 buildings over
// every size, shape and wall amount, furnished as every kind and bare, with and without secret
// doors, for the game master and the players, at 16, 70, 100 and 256 pixels per grid, and real
// files of the command line at each scale.
//
// The walls, portals and lights of a level do not depend on the scale; only the picture does.
// So each level is exported once at 16 pixels per grid, picture and all, and checked whole; at
// 70, 100 and 256 the same document is checked with the scale set and a picture header of the
// size the exporter makes at that scale, which the checker then measures without decoding.
// Encoding thousands of pictures of up to 15,872 pixels a side would take minutes; the
// command-line test below checks that the exporter's pictures at those scales have exactly that
// size, and decodes them whole.

#include "display/planrenderer.h"
#include "display/plantiles.h"
#include "display/tileset.h"
#include "export/formats.h"
#include "export/uvttcheck.h"
#include "export/uvttexport.h"
#include "exportsupport.h"
#include "generator/building.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Export::Testing;
using Export::UvttFinding;
using Export::UvttSeverity;
using Generator::GenerationOptions;

namespace {

/** One building of the sweep: what it is made from and how it is exported. */
struct SweepCase
{
    GenerationOptions options;
    bool windowPortals = false; ///< windows as open portals rather than wall
    bool players = false;       ///< the players' map rather than the game master's
};

/** One dimension of the sweep: each choice sets its field of a case. */
using Axis = std::vector<std::function<void(SweepCase &)>>;

/**
 * Every combination of @p axes, first axis slowest. A dimension more (furnished or not, the game
 * master's map or the players') is one axis more and one field more of SweepCase.
 */
std::vector<SweepCase> combinations(const std::vector<Axis> &axes)
{
    std::vector<SweepCase> cases{SweepCase{}};
    for (const Axis &axis : axes) {
        std::vector<SweepCase> next;
        for (const SweepCase &partial : cases)
            for (const auto &choose : axis) {
                SweepCase chosen = partial;
                choose(chosen);
                next.push_back(chosen);
            }
        cases = std::move(next);
    }
    return cases;
}

template <typename Enum> Axis axisOf(std::initializer_list<Enum> values, Enum GenerationOptions::*field)
{
    Axis axis;
    for (const Enum value : values)
        axis.push_back([value, field](SweepCase &c) { c.options.*field = value; });
    return axis;
}

/**
 * 5 sizes × 3 shapes × 3 wall amounts × 45 seeds: 2,025 buildings. The seeds run on from case
 * to case, and the entrances and floors turn with them, so every count of each meets every kind.
 */
std::vector<SweepCase> sweepCases()
{
    using enum Generator::BuildingSize;
    using enum Generator::BuildingShape;
    using enum Generator::WallAmount;
    constexpr int SeedsPerKind = 45;
    Axis seeds;
    for (int i = 0; i < SeedsPerKind; ++i)
        seeds.push_back([](SweepCase &) {});
    std::vector<SweepCase> cases = combinations({
        axisOf({Tiny, Small, Medium, Large, Huge}, &GenerationOptions::SizeClass),
        axisOf({Square, Rectangular, Irregular}, &GenerationOptions::Shape),
        axisOf({AFew, Normal, Lots}, &GenerationOptions::WallDensity),
        seeds,
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        GenerationOptions &options = cases[i].options;
        options.SeedText = std::to_string(7919 * static_cast<std::int64_t>(i) - 4'000'000);
        options.EntranceCount = Generator::MinEntrances + static_cast<int>(i % Generator::MaxEntrances);
        options.FloorCount = Generator::MinFloors + static_cast<int>(i % Generator::MaxFloors);
        // Furnished as every kind and bare in turn, the windows wall or open portals.
        options.FurnishAs = static_cast<Generator::Kind>(i % 7);
        cases[i].windowPortals = (i / 7) % 2 == 1;
        // Secret doors hidden or not, and the map for the game master or the players.
        options.SecretDoors = static_cast<Generator::SecretDoorAmount>((i / 3) % 3);
        cases[i].players = (i / 2) % 2 == 1;
    }
    return cases;
}

std::string shown(const std::vector<UvttFinding> &findings)
{
    std::string text;
    for (const UvttFinding &finding : findings) {
        text += finding.severity == UvttSeverity::Error ? "  error: " : "  warning: ";
        text += finding.message;
        text += "\n";
    }
    return text;
}

/**
 * @p findings without the warnings that Foundry's grid is 100 pixels, which every scale but 100
 * gets, and 20 pixels, which every scale under 20 gets; @p gridRight says whether each came
 * exactly then.
 */
std::vector<UvttFinding> besidesTheGrid(std::vector<UvttFinding> findings, int ppg, bool &gridRight)
{
    gridRight = true;
    const auto dropWarning = [&findings](const char *text) {
        const auto found = std::ranges::find_if(findings, [text](const UvttFinding &finding) {
            return finding.severity == UvttSeverity::Warning && finding.message.find(text) != std::string::npos;
        });
        const bool present = found != findings.end();
        if (present)
            findings.erase(found);
        return present;
    };
    gridRight = dropWarning("Foundry's importer 6.0.1 makes a 100-pixel grid") == (ppg != 100);
    gridRight = dropWarning("Foundry's importer 5.0.1 makes a 20-pixel grid") == (ppg < 20) && gridRight;
    return findings;
}

TEST(UvttCheckSweep, EveryLevelOfEveryBuildingPassesAtEveryScale)
{
    const std::vector<SweepCase> cases = sweepCases();
    ASSERT_GE(cases.size(), 2000u);
    Generator::BuildingGenerator generator;
    std::string failures;
    int failed = 0, levels = 0, shrunk = 0, windows = 0;
    const auto fail = [&](const SweepCase &c, int level, int ppg, const std::string &what) {
        // A few are enough to see what went wrong; thousands would bury it.
        if (++failed <= 10)
            for (const std::string &piece :
                 {std::string("seed "), c.options.SeedText, std::string(", "),
                  std::string(Generator::optionName(c.options.SizeClass, Generator::Vocabulary::Word)),
                  std::string(" "), std::string(Generator::optionName(c.options.Shape, Generator::Vocabulary::Word)),
                  std::string(", level "), std::to_string(level), std::string(" at "), std::to_string(ppg),
                  std::string(":\n"), what})
                failures += piece;
    };

    for (const SweepCase &c : cases) {
        const Generator::Building building = Generator::makeBuilding(generator, c.options);
        // The files as the exporter writes them, furniture and windows included, one per level.
        Export::ExportSettings settings;
        settings.pixelsPerGrid = 16;
        settings.windowPortals = c.windowPortals;
        settings.audience = c.players ? Display::Audience::Players : Display::Audience::GameMaster;
        const Document::Plan plan = Document::planOf(building);
        const std::vector<Export::FileJob> jobs =
            Export::formatInfo(Export::Format::Uvtt).files(plan, settings, "sweep");
        for (int level = 1; level <= building.floorCount(); ++level, ++levels) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QString error;
            if (!jobs[static_cast<std::size_t>(level - 1)].produce(buffer, error))
                fail(c, level, 16, error.toStdString());
            QJsonObject document = QJsonDocument::fromJson(bytes).object();
            for (const QJsonValue &portal : document.value(QStringLiteral("portals")).toArray())
                windows += portal.toObject().value(QStringLiteral("closed")).toBool() ? 0 : 1;
            bool gridRight = false;
            if (const auto findings = besidesTheGrid(Export::checkUvttDocument(document), 16, gridRight);
                !findings.empty() || !gridRight)
                fail(c, level, 16, shown(Export::checkUvttDocument(document)));

            QJsonObject resolution = document.value(QStringLiteral("resolution")).toObject();
            const QJsonObject size = resolution.value(QStringLiteral("map_size")).toObject();
            const int columns = size.value(QStringLiteral("x")).toInt(), rows = size.value(QStringLiteral("y")).toInt();
            for (const int ppg : {70, 100, 256}) {
                resolution[QStringLiteral("pixels_per_grid")] = ppg;
                document[QStringLiteral("resolution")] = resolution;
                document[QStringLiteral("image")] = pngHeaderBase64(columns * ppg, rows * ppg);
                const auto all = Export::checkUvttDocument(document, Export::UvttPictureCheck::Header);
                const auto findings = besidesTheGrid(all, ppg, gridRight);
                // Up to 100 pixels per grid every picture suits every importer; at 256 the larger
                // ones are big for some, which the checker says without calling the file broken.
                bool errors = false, owlbear = false;
                for (const UvttFinding &finding : findings) {
                    errors = errors || finding.severity == UvttSeverity::Error;
                    owlbear = owlbear || finding.message.find("Owlbear Rodeo's importer shrinks") != std::string::npos;
                }
                const bool overOwlbear = std::int64_t{columns} * rows * ppg * ppg > Export::OwlbearShrinkPixels;
                if (errors || (ppg <= 100 && !findings.empty()) || owlbear != overOwlbear || !gridRight)
                    fail(c, level, ppg, shown(all));
                shrunk += owlbear ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(failed, 0) << failures;
    EXPECT_GT(levels, 5000);
    // The sweep reaches the pictures Owlbear Rodeo shrinks, so that rule was met, not skipped.
    EXPECT_GT(shrunk, 100);
    // Windows were written as open portals, and passed.
    EXPECT_GT(windows, 1000);
}

TEST(UvttCheckSweep, FilesOfTheCommandLineAtEachScalePassTheCheck)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char *size;
        const char *shape;
        int ppg;
        bool warned; ///< whether the picture is big enough for a warning, or its grid not Foundry's 100 pixels
    };
    // A picture at 256 pixels per grid is the one that costs; a medium and a huge one will do.
    const Case cases[] = {
        {"tiny", "square", 70, true},       {"small", "irregular", 100, false}, {"medium", "rectangular", 256, true},
        {"large", "irregular", 100, false}, {"huge", "square", 70, true},       {"huge", "irregular", 256, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " " << c.shape << " at " << c.ppg);
        const QString prefix = folder.filePath(QLatin1String(c.size) + QString::number(c.ppg));
        const CliRun made =
            runCli({QStringLiteral("--seed"), QStringLiteral("605"), QStringLiteral("--size"), QLatin1String(c.size),
                    QStringLiteral("--shape"), QLatin1String(c.shape), QStringLiteral("--floors"), QStringLiteral("2"),
                    QStringLiteral("--format"), QStringLiteral("uvtt"), QStringLiteral("--ppg"), QString::number(c.ppg),
                    QStringLiteral("--output"), prefix});
        ASSERT_EQ(made.exitCode, 0) << made.errors.toStdString();
        const QStringList files{prefix + QStringLiteral("-L1.dd2vtt"), prefix + QStringLiteral("-L2.dd2vtt")};
        const CliRun checked = runCli(QStringList{QStringLiteral("--check-uvtt")} + files);
        EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.errors.toStdString();
        const QString report = QString::fromUtf8(checked.out);
        EXPECT_FALSE(report.contains(QLatin1String(": error: "))) << report.toStdString();
        EXPECT_EQ(report.contains(QLatin1String(": warning: ")), c.warned) << report.toStdString();
        if (!c.warned) {
            EXPECT_EQ(report.toStdString(),
                      (files[0] + QStringLiteral(": ok\n") + files[1] + QStringLiteral(": ok\n")).toStdString());
        }
    }
}

} // namespace
