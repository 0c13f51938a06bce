// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// Random edits of furnished plans with secret doors, the wall tool above all over and beside doors,
// and after each one the plan's rules and every output of the format table: an edit that leaves a
// door with one room, or opening onto wall, breaks the key, the read-aloud text and the files made
// of them, which only a sanitizer build may show.

#include "../printing/popplertools.h"
#include "display/planrenderer.h"
#include "export/formats.h"
#include "export/foundrycheck.h"
#include "export/foundryscene.h"
#include "export/picturecheck.h"
#include "export/uvttcheck.h"
#include "generator/doorentry.h"
#include "generator/furnishing.h"
#include "generator/generationoptions.h"
#include "generator/rooms.h"
#include "generator/tilecodes.h"
#include "plan/planedit.h"
#include "plan/planfile.h"
#include "tests/plan/plansquares.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace Plotwright;
using namespace Plotwright::Document;
using Generator::Cell;
using Generator::TileCode;

using Testing::codeAt;
using Testing::squaresWhere;

namespace {

/** What is wrong with @p plan's doors, or nothing: one opening onto wall, one with a room on both sides, one to none.
 */
std::string doorFault(const Plan &plan)
{
    for (int level = 1; level <= plan.floorCount(); ++level) {
        const Generator::FloorRooms &rooms = plan.rooms().floor(level);
        for (const Cell &at : squaresWhere(plan, [&](Cell c) { return Generator::isDoor(codeAt(plan, level, c)); })) {
            const auto [a, b] = Generator::doorSides(at, codeAt(plan, level, at));
            const auto open = [&](Cell c) {
                return Generator::isFloor(codeAt(plan, level, c)) || Generator::isDoor(codeAt(plan, level, c));
            };
            const std::string where =
                "level " + std::to_string(level) + ", door " + std::to_string(at.x) + ", " + std::to_string(at.y);
            if (!open(a) || !open(b))
                return where + " opens onto wall";
            if (Generator::isFloor(codeAt(plan, level, a)) && Generator::isFloor(codeAt(plan, level, b)) &&
                rooms.roomAt(a.x, a.y) == rooms.roomAt(b.x, b.y))
                return where + " has room " + std::to_string(rooms.roomAt(a.x, a.y)) + " on both sides";
        }
        for (const Generator::Room &room : rooms.rooms)
            for (const Generator::RoomDoor &door : room.doors)
                if (door.to == 0)
                    return "level " + std::to_string(level) + ": room " + std::to_string(room.number) +
                           " has a door to no room";
    }
    return {};
}

/** Draws edits of one plan, most of them about its doors. */
class EditDrawer
{
public:
    explicit EditDrawer(std::uint32_t seed) : m_random(seed) {}

    int below(int bound) { return bound < 2 ? 0 : std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    template <typename T> const T &oneOf(const std::vector<T> &items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

    static constexpr int Kinds = 16;
    static constexpr std::array<const char *, Kinds> Names = {
        "a stroke at a door", "a merge",   "a split",    "add door",      "remove door",  "move door",
        "secret door",        "add piece", "move piece", "turn piece",    "remove piece", "window",
        "move entrance",      "room text", "renumber",   "furnish again",
    };

    /** One edit of @p plan of kind @p kind; nothing when there is nothing to draw it on. Throws EditRefused. */
    std::optional<Edited> edit(const Plan &plan, int kind)
    {
        const int level = 1 + below(plan.floorCount());
        const auto code = [&](Cell c) { return codeAt(plan, level, c); };
        const std::vector<Cell> doors = squaresWhere(plan, [&](Cell c) { return Generator::isDoor(code(c)); });
        const auto numbers = [&] {
            std::vector<int> all;
            for (const Generator::Room &room : plan.rooms().floor(level).rooms)
                all.push_back(room.number);
            return all;
        }();
        const auto pieceOf = [&]() -> std::optional<std::pair<int, std::size_t>> {
            std::vector<std::pair<int, std::size_t>> all;
            if (plan.furnishing().furnished())
                for (const int number : numbers)
                    for (std::size_t i = 0; i < plan.furnishing().room(number).pieces.size(); ++i)
                        all.emplace_back(number, i);
            if (all.empty())
                return std::nullopt;
            return oneOf(all);
        };
        const auto plain = [](Plan edited) { return Edited{std::move(edited), {}}; };
        switch (kind) {
        case 0: {
            // Over a door, on the squares it opens to, along its wall or at its corners.
            if (doors.empty())
                return std::nullopt;
            const Cell door = oneOf(doors);
            std::vector<Cell> around;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    around.push_back({door.x + dx, door.y + dy});
            std::vector<Cell> stroke;
            for (int n = 1 + below(3); n > 0; --n)
                stroke.push_back(oneOf(around));
            return Edit::strokeWalls(plan, level, stroke, below(2) ? WallStroke::Paint : WallStroke::Erase);
        }
        case 1: {
            // An interior wall square between two rooms, erased: they become one.
            const Generator::FloorRooms &rooms = plan.rooms().floor(level);
            const std::vector<Cell> walls = squaresWhere(plan, [&](Cell c) {
                if (code(c) != Generator::tcIntWall)
                    return false;
                for (const auto &[a, b] : {std::pair{Cell{c.x - 1, c.y}, Cell{c.x + 1, c.y}},
                                           std::pair{Cell{c.x, c.y - 1}, Cell{c.x, c.y + 1}}})
                    if (Generator::isFloor(code(a)) && Generator::isFloor(code(b)) &&
                        rooms.roomAt(a.x, a.y) != rooms.roomAt(b.x, b.y))
                        return true;
                return false;
            });
            if (walls.empty())
                return std::nullopt;
            return Edit::strokeWalls(plan, level, std::vector<Cell>{oneOf(walls)}, WallStroke::Erase);
        }
        case 2: {
            // A row or column painted across a room, through whatever doors line it.
            if (numbers.empty())
                return std::nullopt;
            const Generator::Room &room = *plan.rooms().room(oneOf(numbers));
            std::vector<Cell> line;
            if (below(2)) {
                const int x = room.box.left + below(room.box.width);
                for (int y = room.box.top - 1; y <= room.box.top + room.box.height; ++y)
                    line.push_back({x, y});
            } else {
                const int y = room.box.top + below(room.box.height);
                for (int x = room.box.left - 1; x <= room.box.left + room.box.width; ++x)
                    line.push_back({x, y});
            }
            return Edit::strokeWalls(plan, level, line, WallStroke::Paint);
        }
        case 3: {
            const std::vector<Cell> free = squaresWhere(
                plan, [&](Cell c) { return code(c) == Generator::tcIntWall && !Edit::whyNoDoor(plan, level, c); });
            if (free.empty())
                return std::nullopt;
            return plain(Edit::addDoor(plan, level, oneOf(free)).plan);
        }
        case 4:
            if (doors.empty())
                return std::nullopt;
            return plain(Edit::removeDoor(plan, level, oneOf(doors)).plan);
        case 5: {
            if (doors.empty())
                return std::nullopt;
            // Along its wall, where it can go, now and then anywhere near.
            const Cell from = oneOf(doors);
            const int by = below(2) ? 1 + below(2) : -1 - below(2);
            const bool upDown = code(from) == Generator::tcDoorV;
            const Cell to = below(4) == 0 ? Cell{from.x + below(5) - 2, from.y + below(5) - 2}
                            : upDown      ? Cell{from.x, from.y + by}
                                          : Cell{from.x + by, from.y};
            return plain(Edit::moveDoor(plan, level, from, to).plan);
        }
        case 6: {
            if (doors.empty())
                return std::nullopt;
            const Cell at = oneOf(doors);
            const std::vector<Cell> &secret = plan.furnishing().secretDoors(level);
            return plain(Edit::setDoorSecret(plan, level, at, std::ranges::find(secret, at) == secret.end()));
        }
        case 7: {
            const std::vector<Cell> floor = squaresWhere(plan, [&](Cell c) { return Generator::isFloor(code(c)); });
            if (floor.empty())
                return std::nullopt;
            const std::span<const Generator::Piece> pieces = Generator::allPieces();
            const Generator::Piece piece = pieces[static_cast<std::size_t>(below(static_cast<int>(pieces.size())))];
            return plain(Edit::addPiece(plan, level,
                                        {piece, oneOf(floor), 1 + below(2), 1 + below(2), Generator::RoomSide::South}));
        }
        case 8: {
            const auto piece = pieceOf();
            if (!piece)
                return std::nullopt;
            const std::vector<Cell> &cells = plan.rooms().room(piece->first)->cells;
            return plain(Edit::movePiece(plan, piece->first, piece->second, oneOf(cells)));
        }
        case 9: {
            const auto piece = pieceOf();
            if (!piece)
                return std::nullopt;
            return plain(Edit::turnPiece(plan, piece->first, piece->second));
        }
        case 10: {
            const auto piece = pieceOf();
            if (!piece)
                return std::nullopt;
            return plain(Edit::removePiece(plan, piece->first, piece->second));
        }
        case 11: {
            const std::vector<Generator::Window> &windows = plan.furnishing().windows(level);
            if (!windows.empty() && below(2))
                return plain(Edit::removeWindow(plan, level, oneOf(windows).at));
            const std::vector<Cell> free = squaresWhere(
                plan, [&](Cell c) { return code(c) == Generator::tcExtWall && !Edit::whyNoWindow(plan, level, c); });
            if (free.empty())
                return std::nullopt;
            return plain(Edit::addWindow(plan, level, oneOf(free)));
        }
        case 12: {
            const std::vector<Cell> entrances =
                squaresWhere(plan, [&](Cell c) { return codeAt(plan, 1, c) == Generator::tcEntrance; });
            if (entrances.empty())
                return std::nullopt;
            // Along its stretch of outline.
            const Cell from = oneOf(entrances);
            const int by = below(2) ? 1 + below(6) : -1 - below(6);
            const bool across = codeAt(plan, 1, {from.x - 1, from.y}) == Generator::tcExtWall ||
                                codeAt(plan, 1, {from.x + 1, from.y}) == Generator::tcExtWall;
            return plain(
                Edit::moveEntrance(plan, from, across ? Cell{from.x + by, from.y} : Cell{from.x, from.y + by}).plan);
        }
        case 13: {
            if (numbers.empty())
                return std::nullopt;
            const int number = oneOf(numbers);
            switch (below(3)) {
            case 0:
                return plain(Edit::renameRoom(plan, number, below(3) ? "The " + std::to_string(below(99)) : ""));
            case 1:
                return plain(Edit::setRoomNotes(plan, number, "Note " + std::to_string(below(99)) + "\nand more"));
            default:
                return plain(Edit::setRoomPurpose(plan, number, below(2) ? "storeroom" : "a den of our own"));
            }
        }
        case 14:
            return plain(Edit::renumberRooms(plan));
        default: {
            const auto kinds = Generator::optionValues<Generator::Kind>();
            const auto amounts = Generator::optionValues<Generator::SecretDoorAmount>();
            Generator::Kind kind = plan.building.options.FurnishAs;
            Generator::SecretDoorAmount amount = plan.building.options.SecretDoors;
            if (below(2))
                kind = kinds[static_cast<std::size_t>(below(static_cast<int>(kinds.size())))].value;
            else
                amount = amounts[static_cast<std::size_t>(below(static_cast<int>(amounts.size())))].value;
            if (kind == plan.building.options.FurnishAs && amount == plan.building.options.SecretDoors)
                return std::nullopt;
            return plain(Edit::furnishAs(plan, kind, amount));
        }
        }
    }

private:
    std::mt19937 m_random;
};

/** Whether @p format draws pictures or papers, which cost far more than the texts. */
bool drawn(Export::Format format)
{
    using enum Export::Format;
    return format == Png || format == Svg || format == Uvtt || format == Foundry || format == Pdf;
}

/** What a sweep made: the edits of each kind, how many of them took a door out, the files checked. */
struct Swept
{
    std::array<int, EditDrawer::Kinds> made{};
    int doorsRemoved = 0;
    int files = 0;        ///< the files made and checked
    int playersFiles = 0; ///< of them, the players' maps
    [[nodiscard]] int edits() const { return std::accumulate(made.begin(), made.end(), 0); }
};

/** The first fault of the PNG, JPEG or WebP picture @p bytes, or one of its size against @p expected (when not
 * empty).
 */
std::string pictureFault(const QByteArray &bytes, QSize expected)
{
    const Export::PictureReading read = Export::readPicture(bytes, 1 << 14);
    if (read.type.empty())
        return "not a picture";
    if (!read.fault.empty())
        return read.type + ": " + read.fault;
    if (!expected.isEmpty() && (read.width != expected.width() || read.height != expected.height()))
        return read.type + " of " + std::to_string(read.width) + " by " + std::to_string(read.height) +
               " rather than " + std::to_string(expected.width()) + " by " + std::to_string(expected.height());
    return {};
}

/** The number of pages of the PDF @p bytes, as the poppler tools read it, or -1 without them. */
int pdfPages(const QByteArray &bytes)
{
    if (!Printing::Testing::havePoppler())
        return -1;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sweep.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 0;
    file.close();
    return Printing::Testing::pageCount(path);
}

/**
 * What is wrong with the file @p bytes of @p format made with @p settings, or nothing: a picture
 * that does not decode or has another size, SVG or JSON that does not parse, a Universal VTT file
 * with an error, a Foundry scene its data model refuses, a PDF without pages; the players' SVG
 * with room numbers.
 */
std::string contentFault(const Plan &plan, Export::Format format, const Export::ExportSettings &settings,
                         const std::string &path, const QByteArray &bytes)
{
    using enum Export::Format;
    const bool players = settings.audience == Display::Audience::Players;
    const auto endsWith = [&](std::string_view end) { return path.ends_with(end); };
    if (format == Png || endsWith(".png") || endsWith(".webp"))
        // A PNG is the plan's picture at its scale, whatever the style, the grid and the audience.
        return pictureFault(bytes, format == Png
                                       ? Display::planPictureSize(plan.building.GridWidth, plan.building.GridHeight) *
                                             settings.pixelsPerGrid / Display::CellPixels
                                       : QSize());
    switch (format) {
    case Svg: {
        QXmlStreamReader xml(bytes);
        int numbers = 0;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                xml.attributes().hasAttribute(QStringLiteral("data-number")))
                ++numbers;
        if (xml.hasError())
            return "the SVG does not parse: " + xml.errorString().toStdString();
        if (players && numbers > 0)
            return "the players' SVG holds " + std::to_string(numbers) + " room numbers";
        return {};
    }
    case Uvtt:
        for (const Export::UvttFinding &finding : Export::checkUvtt(bytes, path))
            if (finding.severity == Export::UvttSeverity::Error)
                return "Universal VTT: " + finding.message;
        return {};
    case Foundry:
    case Json: {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return "the JSON does not parse: " + error.errorString().toStdString();
        // The journal beside the scene is a journal entry, which the scene's data model does not describe.
        if (format == Foundry && document.isObject() && path != Export::foundryJournalPath("sweep")) {
            const std::vector<std::string> problems = Export::checkFoundryScene(document.object());
            if (!problems.empty())
                return "the Foundry scene: " + problems.front();
        }
        return {};
    }
    case Pdf: {
        if (!bytes.startsWith("%PDF-"))
            return "not a PDF";
        const int pages = pdfPages(bytes);
        if (pages == 0)
            return "a PDF of no pages";
        return {};
    }
    default:
        return {};
    }
}

/** The portals of every Universal VTT file of @p plan made with @p settings. */
int uvttPortals(const Plan &plan, const Export::ExportSettings &settings)
{
    int portals = 0;
    for (const Export::FileJob &job :
         Export::formats()[static_cast<std::size_t>(Export::Format::Uvtt)].files(plan, settings, "sweep")) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString error;
        if (!job.produce(buffer, error))
            return -1;
        portals +=
            static_cast<int>(QJsonDocument::fromJson(bytes).object()[QStringLiteral("portals")].toArray().size());
    }
    return portals;
}

/**
 * Whether the players' Universal VTT files of @p plan lack a portal for each secret door that the
 * game master's have: a secret door is plain wall to them, and so are the doors of the rooms only
 * secret doors lead into.
 */
std::string playersPortalFault(const Plan &plan, const Export::ExportSettings &settings)
{
    Export::ExportSettings master = settings;
    master.audience = Display::Audience::GameMaster;
    std::size_t secrets = 0;
    for (int level = 1; level <= plan.floorCount(); ++level)
        secrets += plan.furnishing().secretDoors(level).size();
    const int players = uvttPortals(plan, settings);
    const int masters = uvttPortals(plan, master);
    if (players < 0 || masters < 0 || players + static_cast<int>(secrets) > masters)
        return "the players' files have " + std::to_string(players) + " portals, the game master's " +
               std::to_string(masters) + " with " + std::to_string(secrets) + " secret doors";
    return {};
}

/**
 * Every file of every format of the table made of @p plan in memory, or with @p texts only those
 * that are text (the key, the JSON, the text and the plan file, which carry the doors and the
 * descriptions), each in a style, with or without its grid, for an audience and with pictures drawn
 * from @p draw, and each checked by contentFault(); the first failure, or nothing. @p swept counts them.
 */
std::string exportFault(const Plan &plan, EditDrawer &draw, bool texts, Swept &swept)
{
    static constexpr std::array Styles = {Display::PlanStyle::Plan, Display::PlanStyle::Ink, Display::PlanStyle::Table};
    for (const Export::FormatInfo &info : Export::formats()) {
        if (texts && drawn(info.format))
            continue;
        Export::ExportSettings settings;
        settings.level = 1 + draw.below(plan.floorCount());
        // Only the formats whose row says so make a players' map; the Foundry scene hides its secret doors itself.
        const bool players = draw.below(2) != 0;
        settings.audience = info.audience && players ? Display::Audience::Players : Display::Audience::GameMaster;
        settings.roomNumbers = info.roomNumbers && draw.below(2);
        settings.windowPortals = info.windowPortals && draw.below(2);
        settings.everyLevel = draw.below(2) != 0;
        settings.layout = Export::pdfLayouts()[static_cast<std::size_t>(draw.below(3))].layout;
        if (drawn(info.format)) {
            if (info.styled)
                settings.style = Styles[static_cast<std::size_t>(draw.below(3))];
            if (const int grid = draw.below(3); grid > 0)
                settings.grid = grid == 1;
            settings.picture = draw.below(2) ? Export::PictureFormat::Webp : Export::PictureFormat::Png;
        }
        // The smallest scale: the sweep looks for faults, not for pictures.
        settings.pixelsPerGrid = Export::minPixelsPerGrid(info.format);
        const std::string what = std::string(info.name) + " (style " +
                                 std::to_string(static_cast<int>(settings.style)) + ", grid " +
                                 (settings.grid ? (*settings.grid ? "on" : "off") : "default") + ", " +
                                 (settings.audience == Display::Audience::Players ? "players" : "game master") + ", " +
                                 (settings.picture == Export::PictureFormat::Webp ? "WebP" : "PNG") + ")";
        if (const std::string why = Export::checkSettings(plan.building, info.format, settings); !why.empty())
            return what + ": the settings are refused: " + why;
        for (const Export::FileJob &job : info.files(plan, settings, "sweep")) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QString error;
            if (!job.produce(buffer, error))
                return what + ", " + job.path + ": " + error.toStdString();
            if (bytes.isEmpty())
                return what + ", " + job.path + ": empty";
            if (const std::string fault = contentFault(plan, info.format, settings, job.path, bytes); !fault.empty())
                return what + ", " + job.path + ": " + fault;
            ++swept.files;
            swept.playersFiles += settings.audience == Display::Audience::Players ? 1 : 0;
        }
        if (info.format == Export::Format::Uvtt && settings.audience == Display::Audience::Players)
            if (const std::string fault = playersPortalFault(plan, settings); !fault.empty())
                return what + ": " + fault;
    }
    return {};
}

/** The fonts of the pictures and papers want an application. */
void ensureApplication()
{
    if (QGuiApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "editsweep_test";
        static char *argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
}

// Five furnished buildings with secret doors, of one to three floors.
constexpr const char *Codes[] = {
    "PW1-61-tiny-square-normal-1e-2f-inn-s2",         "PW1-62-small-irregular-lots-2e-2f-keep-s2",
    "PW1-63-small-rectangular-normal-1e-1f-house-s1", "PW1-64-small-irregular-normal-3e-3f-temple-s2",
    "PW1-65-small-square-lots-1e-2f-manor-s2",
};

/**
 * @p editsPerPlan random edits of each of Codes, drawn from @p seed, each checked: no door with
 * one room or onto wall, the file reads back as the plan, undo and redo give the plans before and
 * after to the byte, and the outputs (every format, or with @p texts the text ones) are made
 * without a fault. Now and then an edit is undone as the desktop does; at the end, every step.
 * What it made is counted in @p swept.
 */
void sweep(int editsPerPlan, std::uint32_t seed, bool texts, Swept &swept)
{
    ensureApplication();
    EditDrawer draw(seed);
    std::array<int, EditDrawer::Kinds> &made = swept.made;
    int &doorsRemoved = swept.doorsRemoved;
    for (const char *code : Codes) {
        SCOPED_TRACE(code);
        Plan plan = makePlan(Generator::parseBuildingCode(code));
        ASSERT_EQ(doorFault(plan), "") << "the generated plan";
        struct Step
        {
            PlanChange change;
            std::string before;
            std::string after;
        };
        std::vector<Step> history;
        for (int edits = 0, tries = 0; edits < editsPerPlan && tries < 40 * editsPerPlan; ++tries) {
            // Now and then the last edit is undone, as the desktop's Undo does.
            if (!history.empty() && draw.below(8) == 0) {
                applyChange(plan, history.back().change, false);
                ASSERT_EQ(writePlan(plan), history.back().before) << "undo of a step taken back";
                history.pop_back();
                continue;
            }
            // Strokes at doors a third of the time, merges and splits often.
            const int roll = draw.below(EditDrawer::Kinds + 8);
            const int kind = roll < EditDrawer::Kinds ? roll : roll < EditDrawer::Kinds + 5 ? 0 : 1 + roll % 2;
            std::optional<Edited> edited;
            try {
                edited = draw.edit(plan, kind);
            } catch (const EditRefused &) {
                continue;
            }
            if (!edited)
                continue;
            ++made[static_cast<std::size_t>(kind)];
            ++edits;
            const std::string what =
                std::string(EditDrawer::Names[static_cast<std::size_t>(kind)]) + ", edit " + std::to_string(edits);
            if (edited->note.find("door") != std::string::npos)
                ++doorsRemoved;
            ASSERT_EQ(doorFault(edited->plan), "") << what;

            // The file reads back as the same plan and the same bytes.
            const std::string before = writePlan(plan);
            const std::string after = writePlan(edited->plan);
            try {
                const Plan read = readPlan(after);
                ASSERT_TRUE(read == edited->plan) << what << ": the plan read back differs";
                ASSERT_EQ(writePlan(read), after) << what;
            } catch (const PlanFileError &error) {
                FAIL() << what << ": the reader refuses it: " << error.what();
            }

            // Undo gives the plan before, redo the plan after, to the byte.
            const PlanChange change = planChange(plan, edited->plan);
            Plan undone = edited->plan;
            applyChange(undone, change, false);
            ASSERT_TRUE(undone == plan) << what << ": undo";
            ASSERT_EQ(writePlan(undone), before) << what << ": undo";
            applyChange(undone, change, true);
            ASSERT_TRUE(undone == edited->plan) << what << ": redo";
            ASSERT_EQ(writePlan(undone), after) << what << ": redo";

            ASSERT_EQ(exportFault(edited->plan, draw, texts, swept), "") << what;
            history.push_back({change, before, after});
            plan = std::move(edited->plan);
        }
        // Every step undone, last first, gives back the plan as generated.
        const std::string generated = writePlan(makePlan(Generator::parseBuildingCode(code)));
        for (auto step = history.rbegin(); step != history.rend(); ++step) {
            ASSERT_EQ(writePlan(plan), step->after);
            applyChange(plan, step->change, false);
        }
        EXPECT_EQ(writePlan(plan), generated);
    }
}

// Every format after every edit, each file checked: 5 plans of 12 edits, 9 formats (a file per floor
// for Universal VTT, a picture per floor for Foundry), 720 files. Over half its time is the
// PDF's room sheets filling their pages; 12 s on a busy machine.
TEST(EditSweep, EveryFormatIsMadeAfterEveryEdit)
{
    Swept swept;
    sweep(12, 20270105, false, swept);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(swept.edits(), 12 * std::ssize(Codes)) << "edits were refused until the tries ran out";
    EXPECT_GE(swept.made[0], 5) << "few strokes at doors";
    // Every format but the plan file after each edit, the picture formats a file per floor.
    RecordProperty("files", swept.files);
    EXPECT_GE(swept.files, 8 * swept.edits());
    EXPECT_GE(swept.playersFiles, swept.edits()) << "few players' maps";
}

// Many more edits, each followed by the text formats only: 5 plans of 300 edits, under 1 s.
TEST(EditSweep, RandomEditsKeepEveryDoorBetweenTwoRoomsAndUndoExactly)
{
    Swept swept;
    sweep(300, 20270106, true, swept);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(swept.edits(), 300 * std::ssize(Codes)) << "edits were refused until the tries ran out";
    // Each kind is drawn for about one edit in 24 (the strokes more); a few are refused far more often.
    for (std::size_t kind = 0; kind < swept.made.size(); ++kind)
        EXPECT_GE(swept.made[kind], 10) << EditDrawer::Names[kind] << " was nearly always refused";
    EXPECT_GE(swept.doorsRemoved, 20) << "the strokes at doors hardly ever took one out";
}

} // namespace
