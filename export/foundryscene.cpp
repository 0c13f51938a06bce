// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "foundryscene.h"

#include "plan/tabletop.h"
#include "planvectors.h"
#include "roomkey.h"
#include "uvttexport.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace Plotwright::Export {

namespace {

using Tile = Display::TileSet::Tile;

// Foundry's wall restrictions (CONST.WALL_SENSE_TYPES, WALL_MOVEMENT_TYPES) and door kinds.
constexpr int SenseNone = 0;
constexpr int SenseNormal = 20;
constexpr int MoveNormal = 20;
constexpr int DoorNone = 0;
constexpr int DoorOrdinary = 1;
constexpr int DoorSecret = 2;
constexpr int DoorClosed = 0;
constexpr int GridSquare = 1; // CONST.GRID_TYPES.SQUARE

enum class WallKind
{
    Wall,
    Door,
    SecretDoor,
    Window ///< blocks movement, lets sight and light through, as the Universal VTT importer reads an open portal
};

/** Where one level stands in the scene. */
struct LevelPlace
{
    QString id;
    int elevation = 0; ///< its floor, in feet
    int pixelsPerGrid = 0;
};

/** A grid point of the picture as Foundry's whole pixels. */
int pixels(double grid, int pixelsPerGrid)
{
    return static_cast<int>(std::lround(grid * pixelsPerGrid));
}

QJsonObject wallDocument(int number, const GridPoint &from, const GridPoint &to, WallKind kind, const LevelPlace &level)
{
    const int ppg = level.pixelsPerGrid;
    const bool seeThrough = kind == WallKind::Window;
    return {
        {QStringLiteral("_id"), foundryId("wall", number)},
        {QStringLiteral("c"),
         QJsonArray{pixels(from.x, ppg), pixels(from.y, ppg), pixels(to.x, ppg), pixels(to.y, ppg)}},
        {QStringLiteral("levels"), QJsonArray{level.id}},
        {QStringLiteral("move"), MoveNormal},
        {QStringLiteral("sight"), seeThrough ? SenseNone : SenseNormal},
        {QStringLiteral("light"), seeThrough ? SenseNone : SenseNormal},
        {QStringLiteral("sound"), SenseNormal},
        {QStringLiteral("door"), kind == WallKind::Door         ? DoorOrdinary
                                 : kind == WallKind::SecretDoor ? DoorSecret
                                                                : DoorNone},
        {QStringLiteral("ds"), DoorClosed},
    };
}

/** One light of the plan as Foundry's: its dim and bright reach, its colour and whether walls stop it, a flame. */
QJsonObject lightDocument(int number, const Document::Light &light, const LevelPlace &level)
{
    const int ppg = level.pixelsPerGrid;
    const QString colour = QStringLiteral("#%1").arg(light.colour & 0xffffffu, 6, 16, QLatin1Char('0'));
    return {
        {QStringLiteral("_id"), foundryId("light", number)},
        {QStringLiteral("x"), pixels(light.at.x + MarginCells + 0.5, ppg)},
        {QStringLiteral("y"), pixels(light.at.y + MarginCells + 0.5, ppg)},
        {QStringLiteral("elevation"), level.elevation},
        {QStringLiteral("levels"), QJsonArray{level.id}},
        {QStringLiteral("walls"), light.shadows},
        {QStringLiteral("vision"), false},
        {QStringLiteral("config"),
         QJsonObject{{QStringLiteral("bright"), std::min(light.bright, light.radius) * FoundryGridFeet},
                     {QStringLiteral("dim"), light.radius * FoundryGridFeet},
                     {QStringLiteral("color"), colour},
                     {QStringLiteral("alpha"), std::clamp(0.4 * light.intensity, 0.0, 1.0)},
                     {QStringLiteral("animation"), QJsonObject{{QStringLiteral("type"), QStringLiteral("torch")},
                                                               {QStringLiteral("speed"), 2},
                                                               {QStringLiteral("intensity"), 2}}}}},
    };
}

/** The stairs: one square on every floor, through which a token is offered the other floors. */
QJsonObject stairRegion(const Generator::Cell &stair, const QJsonArray &levels, int pixelsPerGrid)
{
    return {
        {QStringLiteral("_id"), foundryId("region", 1)},
        {QStringLiteral("name"), QStringLiteral("Stairs")},
        {QStringLiteral("color"), QStringLiteral("#c08a3e")},
        {QStringLiteral("levels"), levels},
        {QStringLiteral("shapes"), QJsonArray{QJsonObject{
                                       {QStringLiteral("type"), QStringLiteral("rectangle")},
                                       {QStringLiteral("x"), (stair.x + MarginCells) * pixelsPerGrid},
                                       {QStringLiteral("y"), (stair.y + MarginCells) * pixelsPerGrid},
                                       {QStringLiteral("width"), pixelsPerGrid},
                                       {QStringLiteral("height"), pixelsPerGrid},
                                   }}},
        {QStringLiteral("behaviors"),
         QJsonArray{QJsonObject{
             {QStringLiteral("_id"), foundryId("behavior", 1)},
             {QStringLiteral("name"), QStringLiteral("Change level")},
             {QStringLiteral("type"), QStringLiteral("changeLevel")},
             // Empty: every way of moving but being displaced is offered the change.
             {QStringLiteral("system"), QJsonObject{{QStringLiteral("movementActions"), QJsonArray{}}}},
             {QStringLiteral("disabled"), false},
         }}},
    };
}

} // namespace

QString foundryId(std::string_view kind, int number)
{
    const QString digits = QString::number(number);
    const QString name = QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size()));
    return name + QString(16 - name.size() - digits.size(), QLatin1Char('0')) + digits;
}

namespace {

/** Whether @p name holds only the characters a Foundry file path keeps as they are. */
bool safeName(std::string_view name)
{
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == ' ';
    });
}

} // namespace

std::string foundryFolderProblem(std::string_view folder)
{
    const std::string shown = "the Foundry folder '" + std::string(folder) + "'";
    if (folder.empty())
        return "the Foundry folder is empty; give a folder of Foundry's user data, such as " +
               std::string(DefaultFoundryFolder);
    if (folder.front() == '/')
        return shown + " is absolute; give a folder inside Foundry's user data, such as " +
               std::string(DefaultFoundryFolder);
    std::size_t start = 0;
    while (start <= folder.size()) {
        const std::size_t slash = std::min(folder.find('/', start), folder.size());
        const std::string_view name = folder.substr(start, slash - start);
        if (name.empty() || name == "." || name == "..")
            return shown + " must be folder names joined by single '/', none of them '.' or '..'";
        if (!safeName(name))
            return shown + " may hold only letters, digits, '-', '_', '.', spaces and '/'";
        start = slash + 1;
    }
    return {};
}

std::string foundryPictureStemProblem(std::string_view stem)
{
    if (safeName(stem))
        return {};
    return "the Foundry pictures' name '" + std::string(stem) +
           "' may hold only letters, digits, '-', '_', '.' and spaces, as a folder's name, since Foundry finds them by "
           "that name";
}

Document::LevelMap foundryLevelMap(const Document::Plan &plan, int level)
{
    Document::LevelMap map = Document::levelMap(plan, level, Document::Audience::GameMaster, false);
    // Foundry marks the secret doors itself, to the game master alone.
    map.secretMarks.clear();
    return map;
}

QJsonObject foundryScene(const Document::Plan &plan, const ExportSettings &settings, const std::string &pictureStem)
{
    const Generator::Building &building = plan.building;
    const int ppg = settings.pixelsPerGrid;
    const int columns = building.GridWidth + 2 * MarginCells;
    const int rows = building.GridHeight + 2 * MarginCells;
    const QString folder = QString::fromStdString(settings.foundryFolder);
    const QString stem = QString::fromStdString(pictureStem);

    QJsonArray levels;
    QJsonArray levelIds;
    QJsonArray walls;
    QJsonArray lights;
    for (int level = 1; level <= building.floorCount(); ++level) {
        const LevelPlace place{foundryId("level", level), (level - 1) * settings.floorHeightFt, ppg};
        levelIds.append(place.id);
        levels.append(QJsonObject{
            {QStringLiteral("_id"), place.id},
            {QStringLiteral("name"), QStringLiteral("Level %1").arg(level)},
            {QStringLiteral("elevation"),
             QJsonObject{{QStringLiteral("bottom"), place.elevation},
                         {QStringLiteral("top"), place.elevation + settings.floorHeightFt}}},
            {QStringLiteral("background"),
             QJsonObject{{QStringLiteral("src"), folder + QLatin1Char('/') + stem +
                                                     QStringLiteral("-L%1.%2").arg(level).arg(
                                                         QLatin1String(pictureExtension(settings.picture)))}}},
            {QStringLiteral("sort"), level - 1},
        });

        // The walls and portals of the level's Universal VTT file, so both tabletops block the same. As
        // there, a window of a room the players cannot find stays wall, not to show where the room is.
        const Document::LevelMap map = foundryLevelMap(plan, level);
        std::vector<UvttWindow> windows;
        for (const Generator::Window &window : Document::tabletopWindows(plan, level))
            windows.push_back({window.at.x, window.at.y,
                               window.side == Generator::RoomSide::North || window.side == Generator::RoomSide::South});
        const TabletopWalls traced = tabletopWalls(PlanTiles::of(building, map, true), windows);
        for (const std::vector<GridPoint> &line : traced.lines)
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                walls.append(
                    wallDocument(static_cast<int>(walls.size()) + 1, line[i], line[i + 1], WallKind::Wall, place));
        const std::vector<Generator::Cell> secrets = building.furnishing().secretDoors(level);
        for (const TabletopPortal &portal : traced.portals) {
            const Generator::Cell cell{portal.bar.cellX, portal.bar.cellY};
            const WallKind kind = portal.window                                       ? WallKind::Window
                                  : std::ranges::find(secrets, cell) != secrets.end() ? WallKind::SecretDoor
                                                                                      : WallKind::Door;
            walls.append(wallDocument(static_cast<int>(walls.size()) + 1, portal.bar.boundsFrom, portal.bar.boundsTo,
                                      kind, place));
        }
        for (const Document::Light &light : map.lights)
            lights.append(lightDocument(static_cast<int>(lights.size()) + 1, light, place));
    }

    QJsonArray regions;
    if (building.floorCount() > 1)
        regions.append(stairRegion(building.stair, levelIds, ppg));

    // Foundry trims the name and refuses an empty one: a blank title takes the fallback too.
    const QString title = QString::fromStdString(plan.title());
    return {
        {QStringLiteral("name"),
         title.trimmed().isEmpty() ? QStringLiteral("Plotwright building %1").arg(building.seed) : title},
        {QStringLiteral("width"), columns * ppg},
        {QStringLiteral("height"), rows * ppg},
        // The pictures carry their own margin of ground: coordinates are the pictures' pixels.
        {QStringLiteral("padding"), 0},
        {QStringLiteral("grid"), QJsonObject{{QStringLiteral("type"), GridSquare},
                                             {QStringLiteral("size"), ppg},
                                             {QStringLiteral("distance"), FoundryGridFeet},
                                             {QStringLiteral("units"), QStringLiteral("ft")}}},
        {QStringLiteral("tokenVision"), true},
        {QStringLiteral("initialLevel"), levelIds.first()},
        {QStringLiteral("levels"), levels},
        {QStringLiteral("walls"), walls},
        {QStringLiteral("lights"), lights},
        {QStringLiteral("regions"), regions},
    };
}

std::string foundryJournalPath(const std::string &prefix)
{
    return prefix + "-journal.json";
}

namespace {

// Foundry's CONST.JOURNAL_ENTRY_PAGE_FORMATS.HTML and CONST.DOCUMENT_OWNERSHIP_LEVELS.NONE.
constexpr int PageFormatHtml = 1;
constexpr int OwnershipNone = 0;

/** @p text with the characters HTML reads as markup written as entities. */
QString htmlEscaped(const std::string &text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

/** "<h3>People</h3><ul><li>…</li></ul>" for a list with entries, else nothing. */
QString htmlList(std::string_view label, const std::vector<std::string> &entries)
{
    if (entries.empty())
        return {};
    QString html = QStringLiteral("<h3>") + QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())) +
                   QStringLiteral("</h3><ul>");
    for (const std::string &entry : entries)
        html += QStringLiteral("<li>") + htmlEscaped(entry) + QStringLiteral("</li>");
    return html + QStringLiteral("</ul>");
}

QJsonObject textPage(int number, const QString &name, const QString &html)
{
    return {
        {QStringLiteral("_id"), foundryId("page", number)},
        {QStringLiteral("name"), name},
        {QStringLiteral("type"), QStringLiteral("text")},
        {QStringLiteral("title"), QJsonObject{{QStringLiteral("show"), true}, {QStringLiteral("level"), 1}}},
        {QStringLiteral("text"),
         QJsonObject{{QStringLiteral("format"), PageFormatHtml}, {QStringLiteral("content"), html}}},
        {QStringLiteral("sort"), number * 100},
    };
}

} // namespace

QJsonObject foundryJournal(const Document::Plan &plan)
{
    const RoomKey key = roomKey(plan);
    QJsonArray pages;
    // The code as the key writes it, in backticks for Markdown: as code here.
    QString origin = htmlEscaped(originText(key));
    for (bool opening = true; origin.contains(QLatin1Char('`')); opening = !opening)
        origin.replace(origin.indexOf(QLatin1Char('`')), 1,
                       opening ? QStringLiteral("<code>") : QStringLiteral("</code>"));
    QString building = QStringLiteral("<p>") + origin + QStringLiteral("</p><p>") +
                       htmlEscaped(key.options + ". " + key.scale + ".") + QStringLiteral("</p>");
    std::vector<std::string> hooks;
    for (const Generator::Hook &hook : plan.inhabitants.hooks)
        hooks.push_back(hook.text + " (room " + std::to_string(hook.room) + ")");
    building += htmlList("Hooks", hooks);
    pages.append(textPage(1, QString::fromStdString(key.heading), building));
    for (const RoomKeyFloor &floor : key.floors)
        for (const RoomKeyRow &row : floor.rows) {
            const std::string name = plan.roomName(row.number);
            QString html;
            if (!row.description.empty())
                html += QStringLiteral("<blockquote><p>") + htmlEscaped(row.description) +
                        QStringLiteral("</p></blockquote>");
            html += QStringLiteral("<p>Level ") + QString::number(floor.level) + QStringLiteral(": ") +
                    htmlEscaped(row.purpose.empty() ? row.size : row.purpose) + QStringLiteral(". Exits: ") +
                    htmlEscaped(row.exits) + QStringLiteral(".</p>");
            for (const RoomKeyList &list : roomKeyLists(row))
                html += htmlList(list.label, *list.entries);
            if (!row.notes.empty())
                html += QStringLiteral("<h3>Notes</h3><p>") +
                        htmlEscaped(row.notes).replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                        QStringLiteral("</p>");
            pages.append(textPage(static_cast<int>(pages.size()) + 1,
                                  QStringLiteral("Room %1").arg(row.number) +
                                      (name.empty() ? QString() : QStringLiteral(": ") + QString::fromStdString(name)),
                                  html));
        }
    const QString title = QString::fromStdString(plan.title());
    return {
        {QStringLiteral("name"),
         title.trimmed().isEmpty() ? QStringLiteral("Plotwright building %1").arg(plan.building.seed) : title},
        {QStringLiteral("ownership"), QJsonObject{{QStringLiteral("default"), OwnershipNone}}},
        {QStringLiteral("pages"), pages},
    };
}

} // namespace Plotwright::Export
