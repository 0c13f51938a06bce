// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Plans written with --format plan and read with --open: every format of an opened plan is the
// format of the building its code makes, and a file that is not a plan writes nothing.
// With the sanitizers on, GCC 12 takes a std::function inside std::regex's own automaton for
// uninitialised (-Wmaybe-uninitialized): the library's code, not ours.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "clirun.h"
#include "generator/tilecodes.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;
using namespace Plotwright::Cli::Testing;

namespace {

/** A PDF without its creation time, the one thing two runs may differ in. */
std::string withoutDate(const std::string &pdf)
{
    return std::regex_replace(pdf, std::regex("D:[0-9]{14}Z"), "D:0Z");
}

std::string shellQuoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

struct Output
{
    const char *format;
    const char *settings; ///< what follows --output, "" for a format written to standard output
    std::vector<std::string> files;
};

TEST(CliPlan, EveryFormatOfAnOpenedPlanIsThatOfItsCode)
{
    const char *codes[] = {
        "PW1-4242-medium-rectangular-normal-1e-2f-keep-s2", "PW1-12-tiny-square-few-1e-1f",
        "PW1-77-small-irregular-lots-3e-3f-inn-s1",         "PW1-905-large-irregular-normal-2e-5f-temple",
        "PW1-31-medium-square-few-6e-4f-manor-s2",
    };
    const Output outputs[] = {
        {"json", "", {}},
        {"text", "", {}},
        {"key", "", {}},
        {"png", "/x.png --level 1 --rooms", {"x.png"}},
        {"svg", "/x.svg --rooms --style ink", {"x.svg"}},
        {"uvtt", "/x --for players", {"x-L1.dd2vtt"}},
        {"pdf", "/x.pdf --layout fit --level all --rooms", {"x.pdf"}},
        {"pdf", "/x.pdf --layout rooms --for players", {"x.pdf"}},
    };
    for (const char *code : codes) {
        TempFolder direct;
        TempFolder opened;
        const std::string plan = opened.path + "/plan.plotwright";
        ASSERT_EQ(runCli(std::string("--code ") + code + " --format plan --output " + shellQuoted(plan)).exitCode, 0);
        for (const Output &output : outputs) {
            // Qt's PDF writer orders its font objects by a hash: fixed, two runs write the same bytes.
            const std::string rest = std::string(" --format ") + output.format +
                                     (*output.settings ? std::string(" --output ") : std::string());
            const CliRun fromCode = runShell(std::string("QT_HASH_SEED=0 \"$CLI\" --code ") + code + rest +
                                             (*output.settings ? shellQuoted(direct.path) + output.settings : ""));
            const CliRun fromPlan = runShell("QT_HASH_SEED=0 \"$CLI\" --open " + shellQuoted(plan) + rest +
                                             (*output.settings ? shellQuoted(opened.path) + output.settings : ""));
            ASSERT_EQ(fromCode.exitCode, 0) << code << " " << output.format << ": " << fromCode.out;
            ASSERT_EQ(fromPlan.exitCode, 0) << code << " " << output.format << ": " << fromPlan.out;
            EXPECT_EQ(fromPlan.out, fromCode.out) << code << " " << output.format;
            for (const std::string &file : output.files)
                EXPECT_EQ(withoutDate(contents(fs::path(opened.path) / file)),
                          withoutDate(contents(fs::path(direct.path) / file)))
                    << code << " " << output.format << " " << output.settings;
        }
        // The plan read and written again is the same file, byte for byte.
        EXPECT_EQ(runCli("--open " + shellQuoted(plan) + " --format plan").out, contents(plan)) << code;
    }
}

TEST(CliPlan, APlanEditedByHandOpensWithItsOwnNumbersPurposesAndWalledUpRooms)
{
    using namespace Plotwright;
    Document::Plan plan =
        Document::makePlan(Generator::parseBuildingCode("PW1-4242-small-rectangular-normal-1e-1f-inn"));
    // Split the largest room with a wall: the part split off takes the next number, out of the doors' order.
    const auto &rooms = plan.rooms().floor(1).rooms;
    const Generator::Room largest = *std::ranges::max_element(rooms, {}, &Generator::Room::area);
    std::vector<Generator::Cell> wall;
    for (int y = largest.box.top; y < largest.box.top + largest.box.height; ++y)
        wall.push_back({largest.box.left + 1, y});
    plan = Document::Edit::strokeWalls(plan, 1, wall, Document::WallStroke::Paint).plan;
    const int added = plan.rooms().largestNumber();
    // Its doors walled up too: a room nothing leads into.
    for (const Generator::RoomDoor &door : Generator::Room(*plan.rooms().room(added)).doors)
        plan = Document::Edit::removeDoor(plan, 1, door.at).plan;
    plan = Document::Edit::setRoomPurpose(plan, largest.number, "smugglers' den");
    plan = Document::Edit::renameRoom(plan, added, "Bolt hole");
    ASSERT_TRUE(plan.building.hasKeptRoomNumbers());

    TempFolder folder;
    const std::string file = folder.path + "/edited.plotwright";
    const std::string written = Document::writePlan(plan);
    std::ofstream(file, std::ios::binary) << written;
    EXPECT_EQ(runCli("--open " + shellQuoted(file) + " --format plan").out, written)
        << "an edited plan reads back as it was saved";
    const CliRun key = runCli("--open " + shellQuoted(file) + " --format key");
    ASSERT_EQ(key.exitCode, 0) << key.out;
    EXPECT_NE(key.out.find("Smugglers' den"), std::string::npos);
    EXPECT_NE(key.out.find("Bolt hole"), std::string::npos);
    EXPECT_NE(key.out.find("| " + std::to_string(added) + " |"), std::string::npos);
    EXPECT_NE(key.out.find("no way in"), std::string::npos);
    const CliRun json = runCli("--open " + shellQuoted(file));
    ASSERT_EQ(json.exitCode, 0) << json.out;
    EXPECT_NE(json.out.find("\"purpose\": \"smugglers' den\""), std::string::npos);
}

TEST(CliPlan, TheKeyOfAnOpenedPlanHasItsNotesAndSaysItWasChanged)
{
    TempFolder folder;
    const std::string plan = folder.path + "/notes.plotwright";
    ASSERT_EQ(runCli("--code PW1-12-tiny-square-few-1e-1f --format plan --output " + shellQuoted(plan)).exitCode, 0);
    std::string text = contents(plan);
    text = std::regex_replace(text, std::regex("\"name\": \"\""), "\"name\": \"Vault | *one*\"",
                              std::regex_constants::format_first_only);
    text = std::regex_replace(text, std::regex("\"notes\": \"\""), "\"notes\": \"Trapped.\\nSee the ledger.\"",
                              std::regex_constants::format_first_only);
    text = std::regex_replace(text, std::regex("\"changed\": false"), "\"changed\": true");
    std::ofstream(plan, std::ios::binary) << text;

    const CliRun key = runCli("--open " + shellQuoted(plan) + " --format key");
    ASSERT_EQ(key.exitCode, 0) << key.out;
    EXPECT_NE(key.out.find("From building code `PW1-12-tiny-square-few-1e-1f`, changed\n"), std::string::npos)
        << key.out;
    // Under room 1's row, in a row of its own, with the markup of the name escaped.
    EXPECT_NE(key.out.find("\n| 1 |"), std::string::npos) << key.out;
    EXPECT_NE(key.out.find("|\n| | **Vault \\| \\*one\\*** Trapped.<br>See the ledger. | | |\n"), std::string::npos)
        << key.out;

    // The PDF's key page has them under the row too, and its footer the same origin.
    const std::string pdf = folder.path + "/notes.pdf";
    ASSERT_EQ(runCli("--open " + shellQuoted(plan) + " --format pdf --layout fit --rooms --output " + shellQuoted(pdf))
                  .exitCode,
              0);
    const CliRun pdfText = runShell("pdftotext -layout " + shellQuoted(pdf) + " -");
    ASSERT_EQ(pdfText.exitCode, 0) << pdfText.out;
    EXPECT_NE(pdfText.out.find("From building code PW1-12-tiny-square-few-1e-1f, changed"), std::string::npos)
        << pdfText.out;
    EXPECT_NE(pdfText.out.find("Vault | *one*. Trapped."), std::string::npos) << pdfText.out;
    EXPECT_NE(pdfText.out.find("See the ledger."), std::string::npos) << pdfText.out;

    // The other formats say where the plan came from, and never that the code makes it.
    EXPECT_NE(runCli("--open " + shellQuoted(plan))
                  .out.find("\"code\": \"PW1-12-tiny-square-few-1e-1f\", \"changed\": true}"),
              std::string::npos);
    EXPECT_NE(runCli("--open " + shellQuoted(plan) + " --format text")
                  .out.find("\nFrom building code PW1-12-tiny-square-few-1e-1f, changed\n"),
              std::string::npos);

    // The players' handouts carry none of the game master's names and notes, in any layout.
    for (const char *layout : {"fit", "scale", "rooms"}) {
        const std::string handout = folder.path + "/handout-" + layout + ".pdf";
        ASSERT_EQ(runCli("--open " + shellQuoted(plan) + " --format pdf --for players --rooms --layout " + layout +
                         " --output " + shellQuoted(handout))
                      .exitCode,
                  0)
            << layout;
        const std::string text =
            runShell("pdftotext " + shellQuoted(handout) + " -; pdfinfo " + shellQuoted(handout)).out;
        for (const char *secret : {"Vault", "Trapped", "ledger", "PW1-", "changed"})
            EXPECT_EQ(text.find(secret), std::string::npos) << layout << " shows " << secret << ":\n" << text;
    }
}

TEST(CliPlan, AFileThatIsNotAPlanIsRefusedWithOneLineAndNothingIsWritten)
{
    TempFolder folder;
    const fs::path dir = folder.path;
    const std::string good = (dir / "good.plotwright").string();
    ASSERT_EQ(runCli("--code PW1-12-tiny-square-few-1e-1f --format plan --output " + shellQuoted(good)).exitCode, 0);
    const std::string text = contents(good);
    std::ofstream(dir / "newer.plotwright")
        << std::regex_replace(text, std::regex("\"plotwright\": 1"), "\"plotwright\": 2");
    std::ofstream(dir / "cut.plotwright") << text.substr(0, text.size() / 3);
    std::ofstream(dir / "empty.plotwright");
    ASSERT_EQ(mkfifo((dir / "fifo.plotwright").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.plotwright");
    // A device of the test's own, a character device as a terminal or the null device is.
    const bool device = mknod((dir / "device.plotwright").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    // Sparse: larger than any plan without taking the disk.
    std::ofstream(dir / "huge.plotwright").close();
    fs::resize_file(dir / "huge.plotwright", 65ull << 20);

    struct Bad
    {
        const char *file;
        const char *says;
    };
    const Bad cases[] = {
        {"newer.plotwright", "newer.plotwright: made by a newer Plotwright (format 2); this one reads format 1"},
        {"cut.plotwright", "cut.plotwright: line "},
        {"empty.plotwright", "empty.plotwright: line 1, column 1: the text ends where a value was expected"},
        {"fifo.plotwright", "cannot read "},
        {"folder.plotwright", "folder.plotwright: it is a folder"},
        {"huge.plotwright", "huge.plotwright: it is larger than 64 MB"},
        {"missing.plotwright", "missing.plotwright: No such file or directory"},
        {"device.plotwright", "device.plotwright: it is a device, not a file"},
    };
    for (const Bad &bad : cases) {
        if (std::string(bad.file) == "device.plotwright" && !device)
            continue;
        const fs::path out = dir / (std::string(bad.file) + ".png");
        const CliRun run = runShell("timeout 20 \"$CLI\" --open " + shellQuoted(dir / bad.file) +
                                    " --format png --output " + shellQuoted(out));
        EXPECT_EQ(run.exitCode, 2) << bad.file << ": " << run.out;
        EXPECT_NE(run.out.find(bad.says), std::string::npos) << bad.file << ": " << run.out;
        EXPECT_TRUE(run.out.starts_with("plotwright-cli: ")) << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
        EXPECT_FALSE(fs::exists(out)) << bad.file;
    }
    EXPECT_NE(runShell("timeout 20 \"$CLI\" --open " + shellQuoted(dir / "fifo.plotwright"))
                  .out.find("fifo.plotwright: it is a pipe (FIFO), not a file"),
              std::string::npos);
}

TEST(CliPlan, OpenStandsAloneInPlaceOfTheBuildingsOptions)
{
    for (const char *other : {"--seed 4", "--code PW1-12-tiny-square-few-1e-1f", "--size huge", "--floors 2",
                              "--count 3", "--title Keep", "--furnish inn", "--secret-doors some"}) {
        const CliRun run = runCli(std::string("--open some.plotwright ") + other);
        EXPECT_EQ(run.exitCode, 2) << other;
        EXPECT_NE(run.out.find("--open reads the whole plan from its file; give it without --"), std::string::npos)
            << other << ": " << run.out;
    }
}

} // namespace
