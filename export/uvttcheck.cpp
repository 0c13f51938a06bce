// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "uvttcheck.h"

#include "picturecheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace Plotwright::Export {

namespace {

/** Every rule, in the order they are reported: errors first. */
enum class Rule
{
    NotJson,
    NotObject,
    Format,
    Resolution,
    PixelsPerGrid,
    MapSize,
    MapOrigin,
    Arrays,
    Walls,
    PortalBounds,
    PortalClosed,
    PortalPlacement,
    Lights,
    WallAcrossDoor,
    OutsideMap,
    Image,
    PictureType,
    PictureData,
    PictureSize,
    SideLimit,
    OriginShift,
    FoundryGrid,
    FoundryMinimumGrid,
    NameDot,
    SideWarning,
    OwlbearShrink,
    PillowLimit,
    PictureUndecoded,
};

struct RuleText
{
    Rule rule;
    UvttSeverity severity;
    /** Which importers it matters to, and what they do. */
    const char *consequence;
};

constexpr UvttSeverity Error = UvttSeverity::Error;
constexpr UvttSeverity Warning = UvttSeverity::Warning;

const RuleText Rules[] = {
    {Rule::NotJson, Error, "every importer reads the file as JSON first"},
    {Rule::NotObject, Error, "every importer reads the file as one JSON object"},
    {Rule::Format, Error,
     "MapTool imports only formats 0.2 and 0.3, Roll20's script 0.2 and above, Owlbear Rodeo's importer a number"},
    {Rule::Resolution, Error, "every importer scales the map by its resolution"},
    {Rule::PixelsPerGrid, Error, "MapTool, Foundry and Owlbear Rodeo set the grid from a whole pixels_per_grid"},
    {Rule::MapSize, Error, "Foundry sizes the scene by map_size, Roll20 and Fantasy Grounds place the walls by it"},
    {Rule::MapOrigin, Error, "the Fantasy Grounds converter stops without map_origin"},
    {Rule::Arrays, Error,
     "Foundry's importer stops on a missing line_of_sight, portals or lights array, so does the Fantasy Grounds "
     "converter, and Owlbear Rodeo's importer needs line_of_sight"},
    {Rule::Walls, Error, "Foundry reads each wall's first and last point, MapTool the x and y of every point"},
    {Rule::PortalBounds, Error, "Foundry, MapTool, Roll20 and Owlbear Rodeo take a portal's two ends from its bounds"},
    {Rule::PortalClosed, Error,
     "the Fantasy Grounds converter stops without closed, and Foundry and Roll20 take a portal without it for open"},
    {Rule::PortalPlacement, Error,
     "Foundry's importer moves each portal's position, the Fantasy Grounds converter turns it by its rotation"},
    {Rule::Lights, Error,
     "Foundry, Roll20 and the Fantasy Grounds converter read each light's position, range, intensity and colour, "
     "MapTool also shadows"},
    {Rule::WallAcrossDoor, Error, "the door opens but the wall across it still blocks sight and passage"},
    {Rule::OutsideMap, Error, "Roll20 and Fantasy Grounds place the geometry by map_size, so it lies off the picture"},
    {Rule::Image, Error, "MapTool, Foundry, Owlbear Rodeo and the Fantasy Grounds converter take the picture from it"},
    {Rule::PictureType, Error, "Foundry and Owlbear Rodeo take PNG, WebP or JPEG pictures"},
    {Rule::PictureData, Error, "importers show no picture, or a part of it, or stop"},
    {Rule::PictureSize, Error, "the importers lay the walls over the picture by pixels_per_grid, so they miss it"},
    {Rule::SideLimit, Error, "Fantasy Grounds (Unity) and Direct3D load no texture over 16384 pixels a side"},
    {Rule::OriginShift, Warning, "Foundry ignores map_origin, so its walls shift against the picture"},
    {Rule::FoundryGrid, Warning, "Foundry's importer 6.0.1 makes a 100-pixel grid"},
    {Rule::FoundryMinimumGrid, Warning,
     "Foundry's importer 5.0.1 makes a 20-pixel grid of a file under 20 pixels per grid, Foundry's smallest"},
    {Rule::NameDot, Warning,
     "Foundry's importer names the picture after the text before the first dot, so the pictures of files named "
     "alike overwrite each other"},
    {Rule::SideWarning, Warning, "browser tabletops on graphics hardware that stops at 8192 pixels show no picture"},
    {Rule::OwlbearShrink, Warning,
     "Owlbear Rodeo's importer shrinks it in its default mode but keeps the grid, so the walls miss the picture"},
    {Rule::PillowLimit, Warning, "the Fantasy Grounds converter's JPEG step (Pillow) refuses it"},
    {Rule::PictureUndecoded, Warning, "a fault in its pixels would go unseen here"},
};

/** The pieces one after the other, appended in place (GCC 12 at -O3 warns falsely on "text" + string). */
template <typename... Pieces> std::string joined(const Pieces &...pieces)
{
    std::string text;
    ((text += pieces), ...);
    return text;
}

/** The shortest text that reads back as @p value: 0.30000000000000004 is not shown as 0.3. */
std::string number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

/** A JSON value as a message shows it: numbers and short text as they stand, anything else by kind. */
std::string described(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return number(value.toDouble());
    case QJsonValue::String: {
        std::string text = "\"";
        text += value.toString().left(40).toStdString();
        text += "\"";
        return text;
    }
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Array:
        return "an array";
    case QJsonValue::Object:
        return "an object";
    default:
        return "null";
    }
}

std::string indexed(const char *key, qsizetype index)
{
    std::string text = key;
    text += "[";
    text += std::to_string(index);
    text += "]";
    return text;
}

/** The findings of one file: each rule once, with its first place and how often it is broken. */
class Findings
{
public:
    void add(Rule rule, std::string first)
    {
        auto [entry, added] = m_entries.try_emplace(rule, Entry{std::move(first), 0});
        ++entry->second.count;
    }

    [[nodiscard]] bool has(Rule rule) const { return m_entries.contains(rule); }

    [[nodiscard]] std::vector<UvttFinding> list() const
    {
        std::vector<UvttFinding> result;
        for (const RuleText &text : Rules) {
            const auto found = m_entries.find(text.rule);
            if (found == m_entries.end())
                continue;
            std::string message = found->second.first;
            if (found->second.count > 1) {
                message += " (and ";
                message += std::to_string(found->second.count - 1);
                message += " more)";
            }
            message += "; ";
            message += text.consequence;
            result.push_back({text.severity, std::move(message)});
        }
        return result;
    }

private:
    struct Entry
    {
        std::string first;
        int count = 0;
    };
    std::map<Rule, Entry> m_entries;
};

struct Point
{
    double x = 0;
    double y = 0;
};

std::string shown(const Point &point)
{
    std::string text = "(";
    text += number(point.x);
    text += ", ";
    text += number(point.y);
    text += ")";
    return text;
}

std::optional<Point> pointOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue x = object.value(QStringLiteral("x"));
    const QJsonValue y = object.value(QStringLiteral("y"));
    if (!value.isObject() || !x.isDouble() || !y.isDouble() || !std::isfinite(x.toDouble()) ||
        !std::isfinite(y.toDouble()))
        return std::nullopt;
    return Point{x.toDouble(), y.toDouble()};
}

/** What the resolution says, as far as it can be read. */
struct Frame
{
    std::optional<Point> origin;
    std::optional<Point> size; ///< in grid cells
    std::optional<int> pixelsPerGrid;

    [[nodiscard]] bool contains(const Point &point) const
    {
        // Coordinates are often written rounded; a hair beyond the edge is still on the map.
        constexpr double Slack = 1e-6;
        const Point from = origin.value_or(Point{});
        return !size || (point.x >= from.x - Slack && point.y >= from.y - Slack &&
                         point.x <= from.x + size->x + Slack && point.y <= from.y + size->y + Slack);
    }

    [[nodiscard]] std::string bounds() const
    {
        const Point from = origin.value_or(Point{});
        std::string text = "the map from ";
        text += shown(from);
        text += " to ";
        text += shown(Point{from.x + size->x, from.y + size->y});
        return text;
    }
};

Frame readResolution(const QJsonObject &document, Findings &findings)
{
    Frame frame;
    const QJsonValue resolution = document.value(QStringLiteral("resolution"));
    if (!resolution.isObject()) {
        findings.add(Rule::Resolution, resolution.isUndefined() ? "there is no resolution"
                                                                : joined("resolution is ", described(resolution)));
        return frame;
    }
    const QJsonObject fields = resolution.toObject();

    const QJsonValue ppg = fields.value(QStringLiteral("pixels_per_grid"));
    if (ppg.isDouble() && ppg.toDouble() >= 1 && ppg.toDouble() <= std::numeric_limits<int>::max() &&
        ppg.toDouble() == std::floor(ppg.toDouble())) {
        frame.pixelsPerGrid = static_cast<int>(ppg.toDouble());
        if (*frame.pixelsPerGrid != 100)
            findings.add(Rule::FoundryGrid, joined("pixels_per_grid is ", described(ppg)));
        if (*frame.pixelsPerGrid < FoundryMinGridPixels)
            findings.add(Rule::FoundryMinimumGrid, joined("pixels_per_grid is ", described(ppg)));
    } else
        findings.add(Rule::PixelsPerGrid, ppg.isUndefined() ? "resolution has no pixels_per_grid"
                                                            : joined("pixels_per_grid is ", described(ppg)));

    const QJsonValue size = fields.value(QStringLiteral("map_size"));
    if (const auto cells = pointOf(size); cells && cells->x > 0 && cells->y > 0)
        frame.size = cells;
    else
        findings.add(Rule::MapSize,
                     size.isUndefined() ? "resolution has no map_size" : "map_size is not a positive x and y");

    const QJsonValue origin = fields.value(QStringLiteral("map_origin"));
    frame.origin = pointOf(origin);
    if (!frame.origin)
        findings.add(Rule::MapOrigin,
                     origin.isUndefined() ? "resolution has no map_origin" : "map_origin is not an x and y");
    else if (frame.origin->x != 0 || frame.origin->y != 0)
        findings.add(Rule::OriginShift, joined("map_origin is ", shown(*frame.origin)));
    return frame;
}

void checkFormat(const QJsonObject &document, const std::optional<std::string> &written, Findings &findings)
{
    const QJsonValue format = document.value(QStringLiteral("format"));
    if (format.isUndefined())
        findings.add(Rule::Format, "there is no format");
    else if (!format.isDouble())
        findings.add(Rule::Format, joined("format is ", described(format), ", not a number"));
    else if (format.toDouble() != 0.2 && format.toDouble() != 0.3)
        findings.add(Rule::Format, joined("format is ", written.value_or(number(format.toDouble()))));
}

void checkArrays(const QJsonObject &document, Findings &findings)
{
    std::vector<std::string> missing;
    for (const char *key : {"line_of_sight", "portals", "lights"}) {
        const QJsonValue value = document.value(QLatin1String(key));
        if (value.isUndefined())
            missing.emplace_back(key);
        else if (!value.isArray())
            findings.add(Rule::Arrays, joined(key, " is ", described(value), ", not an array"));
    }
    if (!missing.empty()) {
        std::string text = missing.size() == 1 ? "there is no " : "there are no ";
        for (std::size_t i = 0; i < missing.size(); ++i) {
            text += i == 0 ? "" : (i + 1 == missing.size() ? " and " : ", ");
            text += missing[i];
        }
        text += missing.size() == 1 ? " array" : " arrays";
        findings.add(Rule::Arrays, std::move(text));
    }
    const QJsonValue objects = document.value(QStringLiteral("objects_line_of_sight"));
    if (!objects.isUndefined() && !objects.isArray())
        findings.add(Rule::Arrays, joined("objects_line_of_sight is ", described(objects), ", not an array"));
}

struct Segment
{
    Point from;
    Point to;
    std::string name; ///< where it comes from, for a message
};

/** The walls of line_of_sight and objects_line_of_sight as segments; broken polylines are reported. */
std::vector<Segment> readWalls(const QJsonObject &document, const Frame &frame, Findings &findings)
{
    std::vector<Segment> segments;
    for (const char *key : {"line_of_sight", "objects_line_of_sight"}) {
        const QJsonArray lines = document.value(QLatin1String(key)).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonArray points = lines.at(i).toArray();
            if (!lines.at(i).isArray() || points.size() < 2) {
                findings.add(Rule::Walls, joined(indexed(key, i), " is not a line of two points or more"));
                continue;
            }
            std::vector<Point> line;
            for (const QJsonValue &value : points)
                if (const auto point = pointOf(value))
                    line.push_back(*point);
            if (line.size() != static_cast<std::size_t>(points.size())) {
                findings.add(Rule::Walls, joined(indexed(key, i), " has a point without a numeric x and y"));
                continue;
            }
            for (std::size_t j = 0; j < line.size(); ++j) {
                if (!frame.contains(line[j]))
                    findings.add(Rule::OutsideMap,
                                 joined(indexed(key, i), " reaches ", shown(line[j]), ", outside ", frame.bounds()));
                if (j + 1 < line.size())
                    segments.push_back({line[j], line[j + 1], indexed(key, i)});
            }
        }
    }
    return segments;
}

/** Reads the portals; returns the bars of the closed ones. */
std::vector<Segment> readPortals(const QJsonObject &document, const Frame &frame, Findings &findings)
{
    std::vector<Segment> closedBars;
    const QJsonArray portals = document.value(QStringLiteral("portals")).toArray();
    for (qsizetype i = 0; i < portals.size(); ++i) {
        const std::string name = indexed("portals", i);
        const QJsonObject portal = portals.at(i).toObject();
        const QJsonArray bounds = portal.value(QStringLiteral("bounds")).toArray();
        std::optional<Point> from, to;
        if (bounds.size() == 2) {
            from = pointOf(bounds.at(0));
            to = pointOf(bounds.at(1));
        }
        if (!from || !to) {
            findings.add(Rule::PortalBounds, joined(name, " has no bounds of two points"));
        } else {
            for (const Point &end : {*from, *to})
                if (!frame.contains(end))
                    findings.add(Rule::OutsideMap, joined(name, " reaches ", shown(end), ", outside ", frame.bounds()));
        }

        // A window is a portal left open: legal, and never a door a wall may not cross.
        const QJsonValue closed = portal.value(QStringLiteral("closed"));
        if (!closed.isBool())
            findings.add(Rule::PortalClosed, closed.isUndefined()
                                                 ? joined(name, " has no closed")
                                                 : joined(name, " has a closed of ", described(closed)));
        else if (closed.toBool() && from && to)
            closedBars.push_back({*from, *to, name});

        const auto position = pointOf(portal.value(QStringLiteral("position")));
        if (!position)
            findings.add(Rule::PortalPlacement, joined(name, " has no position of an x and y"));
        else if (!frame.contains(*position))
            findings.add(Rule::OutsideMap, joined(name, " sits at ", shown(*position), ", outside ", frame.bounds()));
        if (!portal.value(QStringLiteral("rotation")).isDouble())
            findings.add(Rule::PortalPlacement, joined(name, " has no numeric rotation"));
    }
    return closedBars;
}

void checkLights(const QJsonObject &document, const Frame &frame, Findings &findings)
{
    const QJsonArray lights = document.value(QStringLiteral("lights")).toArray();
    for (qsizetype i = 0; i < lights.size(); ++i) {
        const std::string name = indexed("lights", i);
        const QJsonObject light = lights.at(i).toObject();
        const auto position = pointOf(light.value(QStringLiteral("position")));
        if (!position || !light.value(QStringLiteral("range")).isDouble() ||
            !light.value(QStringLiteral("intensity")).isDouble() || !light.value(QStringLiteral("color")).isString() ||
            !light.value(QStringLiteral("shadows")).isBool())
            findings.add(Rule::Lights, joined(name, " lacks a position, range, intensity, color or shadows"));
        else if (!frame.contains(*position))
            findings.add(Rule::OutsideMap, joined(name, " sits at ", shown(*position), ", outside ", frame.bounds()));
    }
}

/** Twice the signed area of (a, b, c): which side of a → b the point c lies on. */
double turn(const Point &a, const Point &b, const Point &c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/**
 * Whether @p wall crosses @p bar: their insides meet at one point, or they run along each other
 * for a length. A wall that only ends on a bar, or that a bar ends on, seals a door's side and
 * leaves the door free to open.
 */
bool crosses(const Segment &wall, const Segment &bar)
{
    constexpr double Epsilon = 1e-9;
    const auto side = [](double value) { return value > Epsilon ? 1 : (value < -Epsilon ? -1 : 0); };
    const int a = side(turn(wall.from, wall.to, bar.from)), b = side(turn(wall.from, wall.to, bar.to));
    const int c = side(turn(bar.from, bar.to, wall.from)), d = side(turn(bar.from, bar.to, wall.to));
    if (a * b < 0 && c * d < 0)
        return true;
    if (a != 0 || b != 0 || c != 0 || d != 0)
        return false;
    // In line: the overlap along the bar's direction.
    const double dx = bar.to.x - bar.from.x, dy = bar.to.y - bar.from.y;
    const double length = std::hypot(dx, dy);
    if (length < Epsilon)
        return false;
    const auto along = [&](const Point &p) { return ((p.x - bar.from.x) * dx + (p.y - bar.from.y) * dy) / length; };
    const double low = std::max(0.0, std::min(along(wall.from), along(wall.to)));
    const double high = std::min(length, std::max(along(wall.from), along(wall.to)));
    return high - low > Epsilon;
}

/**
 * The closed doors in a grid of buckets over the area they cover, so that a wall is tried against
 * the doors near it only: 60,000 walls against 20,000 doors would otherwise be 1.2 billion tries.
 */
class DoorIndex
{
public:
    explicit DoorIndex(const std::vector<Segment> &bars)
    {
        if (bars.empty())
            return;
        m_low = m_high = bars.front().from;
        for (const Segment &bar : bars)
            for (const Point &end : {bar.from, bar.to}) {
                m_low = {std::min(m_low.x, end.x), std::min(m_low.y, end.y)};
                m_high = {std::max(m_high.x, end.x), std::max(m_high.y, end.y)};
            }
        // About one door a bucket on either side of a square; a line of doors gets a line of buckets.
        const auto side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(bars.size()))));
        m_columns = m_high.x > m_low.x ? side : 1;
        m_rows = m_high.y > m_low.y ? side : 1;
        m_cellWidth = std::max((m_high.x - m_low.x) / m_columns, 1e-9);
        m_cellHeight = std::max((m_high.y - m_low.y) / m_rows, 1e-9);
        m_cells.resize(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows));
        for (std::size_t i = 0; i < bars.size(); ++i)
            visitCells(bars[i], [&](std::size_t cell) { m_cells[cell].push_back(i); });
    }

    /** The indices of the doors that may meet @p wall, each once, in order. */
    [[nodiscard]] std::vector<std::size_t> near(const Segment &wall) const
    {
        std::vector<std::size_t> found;
        if (m_cells.empty())
            return found;
        visitCells(wall,
                   [&](std::size_t cell) { found.insert(found.end(), m_cells[cell].begin(), m_cells[cell].end()); });
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    /**
     * Calls @p visit with the index of every bucket that @p segment passes through, and for its neighbours, so
     * that a point a hair off a bucket's edge is still found. A row of buckets at a time: the part of
     * the segment within the row's height gives the columns.
     */
    template <typename Visit> void visitCells(const Segment &segment, Visit visit) const
    {
        const auto clampedCell = [](double at, int count) {
            return static_cast<int>(std::clamp(std::floor(at), -1.0, static_cast<double>(count)));
        };
        const double minY = std::min(segment.from.y, segment.to.y), maxY = std::max(segment.from.y, segment.to.y);
        const int firstRow = std::max(clampedCell((minY - m_low.y) / m_cellHeight, m_rows) - 1, 0);
        const int lastRow = std::min(clampedCell((maxY - m_low.y) / m_cellHeight, m_rows) + 1, m_rows - 1);
        const double dy = segment.to.y - segment.from.y;
        for (int row = firstRow; row <= lastRow; ++row) {
            // The x range of the segment within this row's band of y.
            double fromX = std::min(segment.from.x, segment.to.x), toX = std::max(segment.from.x, segment.to.x);
            if (dy != 0) {
                const double bandLow = m_low.y + row * m_cellHeight, bandHigh = bandLow + m_cellHeight;
                const double t0 = std::clamp((bandLow - segment.from.y) / dy, 0.0, 1.0);
                const double t1 = std::clamp((bandHigh - segment.from.y) / dy, 0.0, 1.0);
                const double x0 = segment.from.x + (segment.to.x - segment.from.x) * t0;
                const double x1 = segment.from.x + (segment.to.x - segment.from.x) * t1;
                fromX = std::min(x0, x1);
                toX = std::max(x0, x1);
            }
            const int firstColumn = std::max(clampedCell((fromX - m_low.x) / m_cellWidth, m_columns) - 1, 0);
            const int lastColumn = std::min(clampedCell((toX - m_low.x) / m_cellWidth, m_columns) + 1, m_columns - 1);
            for (int column = firstColumn; column <= lastColumn; ++column)
                visit(static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                      static_cast<std::size_t>(column));
        }
    }

    Point m_low, m_high;
    int m_columns = 0, m_rows = 0;
    double m_cellWidth = 1, m_cellHeight = 1;
    std::vector<std::vector<std::size_t>> m_cells;
};

void checkDoorsFree(const std::vector<Segment> &walls, const std::vector<Segment> &closedBars, Findings &findings)
{
    const DoorIndex index(closedBars);
    for (const Segment &wall : walls)
        for (const std::size_t bar : index.near(wall))
            if (crosses(wall, closedBars[bar]))
                findings.add(Rule::WallAcrossDoor, joined(wall.name, " crosses the closed ", closedBars[bar].name));
}

/** A side in pixels as a message shows it: a whole number while it is one exactly. */
std::string sideText(double pixels)
{
    constexpr double Exact = 9007199254740992.0; // 2^53
    return pixels < Exact ? std::to_string(std::llround(pixels)) : number(pixels);
}

std::string pixelsText(double width, double height)
{
    std::string text = sideText(width);
    text += " × ";
    text += sideText(height);
    text += " pixels";
    return text;
}

/** ", at most N pixels per grid fits" for a message, when the map's size is known. */
std::string largestText(const Frame &frame, std::int64_t side, std::int64_t area, const char *what)
{
    if (!frame.size)
        return {};
    std::string text = "; at most ";
    text += std::to_string(largestPixelsPerGrid(frame.size->x, frame.size->y, side, area));
    text += " pixels per grid ";
    text += what;
    return text;
}

void checkPicture(const QJsonObject &document, const Frame &frame, UvttPictureCheck depth, Findings &findings)
{
    const QJsonValue image = document.value(QStringLiteral("image"));
    if (!image.isString() || image.toString().isEmpty()) {
        findings.add(Rule::Image, image.isUndefined() ? "there is no image" : joined("image is ", described(image)));
        return;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(image.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        findings.add(Rule::Image, "image is not base64 text");
        return;
    }
    // Past the largest side any importer loads, the header alone decides: the file is refused anyway,
    // and decoding billions of pixels would take minutes.
    const PictureReading picture =
        readPicture(*decoded, depth == UvttPictureCheck::Whole ? std::int64_t{UvttMaxPictureSide} : 0);
    if (picture.type.empty() || (picture.fault.empty() && (picture.width <= 0 || picture.height <= 0))) {
        findings.add(Rule::PictureType, "image holds no picture that can be read");
        return;
    }
    if (picture.type != "png" && picture.type != "jpeg" && picture.type != "webp") {
        findings.add(Rule::PictureType, joined("image is a ", picture.type, " picture"));
        return;
    }
    if (!picture.fault.empty()) {
        findings.add(Rule::PictureData, picture.fault);
        if (picture.width <= 0 || picture.height <= 0)
            return;
    }
    if (!picture.undecoded.empty())
        findings.add(Rule::PictureUndecoded, joined("the picture was not decoded to its end: ", picture.undecoded));

    const auto width = static_cast<double>(picture.width), height = static_cast<double>(picture.height);
    if (frame.size && frame.pixelsPerGrid) {
        // In floating point: a map of billions of cells, or a scale near 2^31, has no int to wrap into.
        const double expectedWidth = std::round(frame.size->x * *frame.pixelsPerGrid);
        const double expectedHeight = std::round(frame.size->y * *frame.pixelsPerGrid);
        if (expectedWidth != width || expectedHeight != height)
            findings.add(Rule::PictureSize,
                         joined("the picture is ", pixelsText(width, height),
                                ", but map_size at pixels_per_grid makes ", pixelsText(expectedWidth, expectedHeight)));
    }
    const std::int64_t side = std::max(picture.width, picture.height);
    const std::int64_t area = picture.width * picture.height;
    constexpr std::int64_t Any = std::numeric_limits<std::int64_t>::max();
    if (side > UvttMaxPictureSide)
        findings.add(Rule::SideLimit, joined("the picture is ", pixelsText(width, height),
                                             largestText(frame, UvttMaxPictureSide, Any, "keeps it within 16384")));
    else if (side > UvttSafePictureSide)
        findings.add(Rule::SideWarning, joined("the picture is ", pixelsText(width, height),
                                               largestText(frame, UvttSafePictureSide, Any, "keeps it within 8192")));
    if (area > OwlbearShrinkPixels)
        findings.add(Rule::OwlbearShrink,
                     joined("the picture has ", std::to_string(area), " pixels, over 67 × 2^20",
                            largestText(frame, Any, OwlbearShrinkPixels, "stays below Owlbear Rodeo's limit")));
    if (area > PillowRefusedPixels)
        findings.add(Rule::PillowLimit,
                     joined("the picture has ", std::to_string(area), " pixels, over 178956970",
                            largestText(frame, Any, PillowRefusedPixels, "stays below Pillow's limit")));
}

/**
 * The text of the number that the top-level member @p key has in the JSON @p bytes, exactly as
 * written; nothing when it is no number. For a key written twice, the last, which the parser keeps.
 */
std::optional<std::string> writtenNumber(const QByteArray &bytes, const QString &key)
{
    const auto skipBlanks = [&](qsizetype at) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        return at;
    };
    std::optional<std::string> found;
    int depth = 0;
    bool keyNext = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"') {
            qsizetype end = i + 1;
            while (end < bytes.size() && bytes[end] != '"')
                end += bytes[end] == '\\' ? 2 : 1;
            if (end >= bytes.size())
                break;
            if (depth == 1 && keyNext) {
                keyNext = false;
                // The key through the parser, so that an escaped letter still names it.
                const QByteArray quoted = bytes.mid(i, end + 1 - i);
                const QJsonArray name = QJsonDocument::fromJson("[" + quoted + "]").array();
                qsizetype value = skipBlanks(end + 1);
                if (name.at(0).toString() == key && value < bytes.size() && bytes[value] == ':') {
                    value = skipBlanks(value + 1);
                    qsizetype stop = value;
                    while (stop < bytes.size() && std::strchr("+-0123456789.eE", bytes[stop]) != nullptr &&
                           bytes[stop] != '\0')
                        ++stop;
                    found = stop > value ? std::optional(bytes.mid(value, stop - value).toStdString()) : std::nullopt;
                }
            }
            i = end;
        } else if (c == '{' || c == '[') {
            ++depth;
            keyNext = c == '{' && depth == 1;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            keyNext = true;
        }
    }
    return found;
}

/** A name with a dot before its extension: "st.mary-L1.dd2vtt". */
void checkName(const std::string &path, Findings &findings)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t extension = name.find_last_of('.');
    if (extension != std::string::npos && name.find('.') < extension)
        findings.add(Rule::NameDot, joined("the file name \"", name, "\" has a dot before its extension"));
}

std::vector<UvttFinding> checkDocument(const QJsonObject &document, const std::optional<std::string> &formatText,
                                       UvttPictureCheck picture, Findings findings = {})
{
    checkFormat(document, formatText, findings);
    const Frame frame = readResolution(document, findings);
    checkArrays(document, findings);
    const std::vector<Segment> walls = readWalls(document, frame, findings);
    const std::vector<Segment> closedBars = readPortals(document, frame, findings);
    checkDoorsFree(walls, closedBars, findings);
    checkLights(document, frame, findings);
    checkPicture(document, frame, picture, findings);
    return findings.list();
}

} // namespace

std::vector<UvttFinding> checkUvttDocument(const QJsonObject &document, UvttPictureCheck picture)
{
    return checkDocument(document, std::nullopt, picture);
}

std::vector<UvttFinding> checkUvtt(const QByteArray &bytes, const std::string &path)
{
    Findings findings;
    checkName(path, findings);
    // Qt's parser skips a byte-order mark; JSON.parse and Python's json.load stop at it.
    if (bytes.startsWith("\xef\xbb\xbf")) {
        findings.add(Rule::NotJson, "the file begins with a UTF-8 byte-order mark, which JSON does not allow");
        return findings.list();
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        std::string where = "the file is not JSON: ";
        where += error.errorString().toStdString();
        where += " at byte ";
        where += std::to_string(error.offset);
        findings.add(Rule::NotJson, std::move(where));
        return findings.list();
    }
    if (!document.isObject()) {
        findings.add(Rule::NotObject, "the file holds a JSON array, not an object");
        return findings.list();
    }
    return checkDocument(document.object(), writtenNumber(bytes, QStringLiteral("format")), UvttPictureCheck::Whole,
                         std::move(findings));
}

int largestPixelsPerGrid(double columns, double rows, std::int64_t side, std::int64_t area)
{
    if (!(columns > 0) || !(rows > 0))
        return 0;
    const auto fits = [&](double ppg) {
        const double width = std::ceil(columns * ppg), height = std::ceil(rows * ppg);
        return width <= static_cast<double>(side) && height <= static_cast<double>(side) &&
               width * height <= static_cast<double>(area);
    };
    // Both sides only grow with the scale, so the largest that fits is found by halving: a map of
    // 1e-12 × 1 cells under an area limit is 31 steps, not a count down from 2^31.
    std::int64_t low = 0, high = std::numeric_limits<int>::max() - 1;
    if (fits(static_cast<double>(high)))
        return static_cast<int>(high);
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (fits(static_cast<double>(middle)) ? low : high) = middle;
    }
    return static_cast<int>(low);
}

std::string uvttPictureProblem(int columns, int rows, int pixelsPerGrid, std::string_view picture)
{
    const std::int64_t width = std::int64_t{columns} * pixelsPerGrid, height = std::int64_t{rows} * pixelsPerGrid;
    if (std::max(width, height) <= UvttMaxPictureSide)
        return {};
    std::string reason(picture);
    reason += " of ";
    reason += std::to_string(width);
    reason += " × ";
    reason += std::to_string(height);
    reason += " pixels is over the ";
    reason += std::to_string(UvttMaxPictureSide);
    reason += " pixels a side that virtual tabletops load; at most ";
    reason += std::to_string(
        largestPixelsPerGrid(columns, rows, UvttMaxPictureSide, std::numeric_limits<std::int64_t>::max()));
    reason += " pixels per grid fits this building";
    return reason;
}

} // namespace Plotwright::Export
