// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "foundrycheck.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace Plotwright::Export {

namespace {

using enum FoundryField;

// Stands for "no limit" in the rule table. The range test runs on finite values only, so -Huge to
// Huge lets every finite number through, and 1 to Huge sets a lower bound alone.
constexpr double Huge = std::numeric_limits<double>::max();

// The pages the rules come from; docs/foundry-facts.md names each with its address.
constexpr std::string_view Scene = "SceneData, BaseScene schema";
// Like the other page names here, this text is carried by the rules as their source and closes a
// message in parentheses, so a failed check says where its rule comes from.
constexpr std::string_view Grid = "GridData, Scene grid schema";
constexpr std::string_view Level = "LevelData, BaseLevel schema";
constexpr std::string_view Wall = "WallData, BaseWall schema, CONST.WALL_* enums";
constexpr std::string_view Light = "AmbientLightData, LightData schema";
constexpr std::string_view Region = "RegionData, RectangleShapeData";
constexpr std::string_view Behavior = "RegionBehaviorData, ChangeLevelRegionBehaviorType";

std::string number(double value)
{
    std::string text = std::to_string(value);
    // The decimal point stops the trimming, so the zeros of a whole number survive: "100.000000"
    // becomes "100." and not "1".
    text.erase(text.find_last_not_of('0') + 1);
    // A whole number is left with a bare point at its end, which goes too: "20." becomes "20".
    if (text.back() == '.')
        text.pop_back();
    return text;
}

bool isId(const QJsonValue &value)
{
    // Static, so the pattern is compiled once and not for each id of a scene with many walls.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{16}$"));
    return value.isString() && pattern.match(value.toString()).hasMatch();
}

bool isWhole(double value)
{
    // The finite test is needed because truncating infinity gives infinity again, which would pass
    // as whole. 3.0 is whole, 3.5 is not.
    return std::isfinite(value) && std::trunc(value) == value;
}

/** Checks one scene, remembering what it meets for the checks across fields. */
class SceneCheck
{
public:
    // The whole check runs here: index the rules by path, collect the level ids, then walk the
    // scene from its root. Afterwards problems() only hands out what was found.
    explicit SceneCheck(const QJsonObject &scene)
    {
        // The map keeps pointers to the rows, which stay valid because foundryFieldRules() returns
        // a static table.
        for (const FoundryFieldRule &rule : foundryFieldRules())
            m_rules.emplace(rule.path, &rule);
        // Collected before the walk because references can come ahead of the levels themselves:
        // QJsonObject iterates its keys in sorted order, so "initialLevel" is visited before
        // "levels".
        for (const QJsonValue &level : scene.value(QStringLiteral("levels")).toArray())
            m_levelIds.insert(level.toObject().value(QStringLiteral("_id")).toString());
        // The root has the empty path, which is also the parent of rules without a dot, such as
        // "name".
        visitObject(scene, "");
        if (m_levelIds.empty())
            problem("levels", "a scene needs at least one level");
    }

    [[nodiscard]] std::vector<std::string> problems() const { return m_problems; }

private:
    void problem(const std::string &path, const std::string &what) { m_problems.push_back(path + ": " + what); }

    // Checks one object in three steps: required fields that are absent, then each field present,
    // then the rules that tie fields together. It calls visit(), which calls back here for nested
    // objects, with the path growing on the way down.
    void visitObject(const QJsonObject &object, const std::string &path)
    {
        const std::string prefix = path.empty() ? "" : path + ".";
        // Each rule path is split at its last dot into the object it belongs to and the key in it:
        // "levels[].elevation.top" gives "levels[].elevation" and "top". The rule applies here
        // only if that parent is the path of this object.
        for (const auto &[fieldPath, rule] : m_rules) {
            const std::string_view field = fieldPath;
            const std::size_t dot = field.rfind('.');
            const std::string_view parent = dot == std::string_view::npos ? "" : field.substr(0, dot);
            const std::string_view key = dot == std::string_view::npos ? field : field.substr(dot + 1);
            if (rule->required && parent == path && !object.contains(QLatin1String(key.data(), key.size())))
                problem(prefix + std::string(key), "required by " + std::string(rule->source) + ", missing");
        }
        for (auto it = object.begin(); it != object.end(); ++it)
            visit(it.value(), prefix + it.key().toStdString());
        // A light's elevation is a plain number, while a level's is an object with bottom and top;
        // only the latter has an order to check. Equal values pass.
        if (object.contains(QStringLiteral("elevation")) && object.value(QStringLiteral("elevation")).isObject()) {
            const QJsonObject elevation = object.value(QStringLiteral("elevation")).toObject();
            if (elevation.value(QStringLiteral("top")).toDouble() <
                elevation.value(QStringLiteral("bottom")).toDouble())
                problem(prefix + "elevation", "top is below bottom");
        }
        // One set serves the whole scene, so a wall and a light with the same id are reported just
        // as two walls would be.
        if (object.contains(QStringLiteral("_id"))) {
            const QString id = object.value(QStringLiteral("_id")).toString();
            if (!m_ids.insert(id).second)
                problem(prefix + "_id", "the id " + id.toStdString() + " is given twice");
        }
    }

    // Finds the rule for a value by its path, or descends until one applies. A wall's coordinates
    // are reached as "walls", "walls[]", "walls[].c".
    void visit(const QJsonValue &value, const std::string &path)
    {
        // Looked up before the value's type is considered, so a list with a rule of its own, such
        // as "walls[].c" or "walls[].levels", is checked as a whole and not element by element.
        if (const auto found = m_rules.find(path); found != m_rules.end()) {
            checkValue(value, path, *found->second);
            return;
        }
        if (value.isObject()) {
            visitObject(value.toObject(), path);
            return;
        }
        if (value.isArray()) {
            // The brackets hold no index, so one rule covers every element of the list; a message
            // therefore names the field but not which element it was found in.
            for (const QJsonValue &element : value.toArray())
                visit(element, path + "[]");
            return;
        }
        // A plain value that no rule covers is a problem in itself, so a field newly written to
        // the scene needs a row in foundryFieldRules() as well.
        problem(path, "not a field this check knows");
    }

    void checkValue(const QJsonValue &value, const std::string &path, const FoundryFieldRule &rule)
    {
        const std::string where = " (" + std::string(rule.source) + ")";
        // Both ends are allowed. With limits 0 and 1, an alpha of 1 passes and 1.5 gives "1.5 is
        // outside 0 to 1" followed by the source.
        const auto inRange = [&](double x) {
            if (x < rule.min || x > rule.max)
                problem(path, number(x) + " is outside " + number(rule.min) + " to " + number(rule.max) + where);
        };
        switch (rule.kind) {
        case Text:
            if (!value.isString() || value.toString().trimmed().isEmpty())
                problem(path, "must be a string that is not blank" + where);
            return;
        case Id:
            if (!isId(value))
                problem(path, "must be an id of 16 letters and digits" + where);
            return;
        case LevelRef:
            if (!m_levelIds.contains(value.toString()))
                problem(path, "names no level of the scene" + where);
            return;
        case LevelRefs:
            if (!value.isArray())
                problem(path, "must be a list of level ids" + where);
            for (const QJsonValue &id : value.toArray())
                if (!m_levelIds.contains(id.toString()))
                    problem(path, "names no level of the scene" + where);
            if (value.toArray().isEmpty())
                problem(path, "an empty list would put it on every level" + where);
            return;
        case Integer:
            if (!value.isDouble() || !isWhole(value.toDouble()))
                problem(path, "must be a whole number" + where);
            else
                inRange(value.toDouble());
            return;
        case Number:
            if (!value.isDouble() || !std::isfinite(value.toDouble()))
                problem(path, "must be a finite number" + where);
            else
                inRange(value.toDouble());
            return;
        case Boolean:
            if (!value.isBool())
                problem(path, "must be true or false" + where);
            return;
        case Choice:
            // Compared exactly, so the value must be the same double as the one in the table: a
            // padding written as 0.3 matches, but 0.1 + 0.2 computed in doubles does not.
            if (!value.isDouble() || std::ranges::find(rule.choices, value.toDouble()) == rule.choices.end())
                problem(path, "is not one of the values allowed" + where);
            return;
        case TextChoice:
            if (!value.isString() || std::ranges::find(rule.words, value.toString().toStdString()) == rule.words.end())
                problem(path, "is not one of the names allowed" + where);
            return;
        case Colour: {
            // Six digits in either case; the short form "#fff" is refused.
            static const QRegularExpression colour(QStringLiteral("^#[0-9a-fA-F]{6}$"));
            if (!value.isString() || !colour.match(value.toString()).hasMatch())
                problem(path, "must be a colour \"#rrggbb\"" + where);
            return;
        }
        case FilePath: {
            const QString file = value.toString();
            // Split into parts so that ".." counts only as a whole folder name: "a/../b.png" is
            // refused, "a..b.png" is not.
            const QStringList parts = file.split(QLatin1Char('/'));
            if (!value.isString() || file.isEmpty() || file.startsWith(QLatin1Char('/')) ||
                parts.contains(QStringLiteral("..")) || file.contains(QLatin1Char('\\')))
                problem(path, "must be a relative path of the user data" + where);
            return;
        }
        case Coordinates: {
            const QJsonArray c = value.toArray();
            if (!value.isArray() || c.size() != 4 ||
                !std::ranges::all_of(c, [](const QJsonValue &x) { return x.isDouble() && isWhole(x.toDouble()); }))
                problem(path, "must be four whole numbers" + where);
            return;
        }
        case TextList:
            // An empty list passes, since there is no element to fail the test.
            if (!value.isArray() ||
                !std::ranges::all_of(value.toArray(), [](const QJsonValue &x) { return x.isString(); }))
                problem(path, "must be a list of strings" + where);
            return;
        }
    }

    std::map<std::string, const FoundryFieldRule *, std::less<>> m_rules;
    // Kept apart from m_ids: it is filled before the walk, so sharing one set would make every
    // level's id look like a duplicate when the walk reaches it.
    std::set<QString> m_levelIds;
    std::set<QString> m_ids;
    std::vector<std::string> m_problems;
};

} // namespace

// A row gives path, kind, whether it is required, lowest and highest value, allowed numbers,
// allowed words and source. The limits are read for Integer and Number only, the lists for Choice
// and TextChoice; elsewhere 0 and {} just fill the place.
const std::vector<FoundryFieldRule> &foundryFieldRules()
{
    // Wall senses: CONST.WALL_SENSE_TYPES NONE 0, LIMITED 10, NORMAL 20, PROXIMITY 30, DISTANCE 40.
    const std::vector<double> senses{0, 10, 20, 30, 40};
    static const std::vector<FoundryFieldRule> rules{
        {"name", Text, true, 0, 0, {}, {}, Scene},
        {"width", Integer, true, 1, Huge, {}, {}, Scene},
        {"height", Integer, true, 1, Huge, {}, {}, Scene},
        {"padding", Choice, false, 0, 0, {0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5}, {}, Scene},
        {"tokenVision", Boolean, false, 0, 0, {}, {}, Scene},
        {"initialLevel", LevelRef, false, 0, 0, {}, {}, Scene},
        // CONST.GRID_TYPES: GRIDLESS 0, SQUARE 1, hexagonal 2 to 5; CONST.GRID_MIN_SIZE 20.
        {"grid.type", Choice, true, 0, 0, {0, 1, 2, 3, 4, 5}, {}, Grid},
        {"grid.size", Integer, true, 20, Huge, {}, {}, Grid},
        {"grid.distance", Number, true, 1e-9, Huge, {}, {}, Grid},
        {"grid.units", Text, false, 0, 0, {}, {}, Grid},
        {"levels[]._id", Id, true, 0, 0, {}, {}, Level},
        {"levels[].name", Text, true, 0, 0, {}, {}, Level},
        {"levels[].elevation.bottom", Number, true, -Huge, Huge, {}, {}, Level},
        {"levels[].elevation.top", Number, true, -Huge, Huge, {}, {}, Level},
        {"levels[].background.src", FilePath, false, 0, 0, {}, {}, Level},
        {"levels[].sort", Integer, false, -Huge, Huge, {}, {}, Level},
        {"walls[]._id", Id, true, 0, 0, {}, {}, Wall},
        {"walls[].c", Coordinates, true, 0, 0, {}, {}, Wall},
        {"walls[].levels", LevelRefs, true, 0, 0, {}, {}, Wall},
        {"walls[].move", Choice, false, 0, 0, {0, 20}, {}, Wall},
        {"walls[].sight", Choice, false, 0, 0, senses, {}, Wall},
        {"walls[].light", Choice, false, 0, 0, senses, {}, Wall},
        {"walls[].sound", Choice, false, 0, 0, senses, {}, Wall},
        // CONST.WALL_DOOR_TYPES NONE 0, DOOR 1, SECRET 2; WALL_DOOR_STATES CLOSED 0, OPEN 1, LOCKED 2.
        {"walls[].door", Choice, false, 0, 0, {0, 1, 2}, {}, Wall},
        {"walls[].ds", Choice, false, 0, 0, {0, 1, 2}, {}, Wall},
        {"lights[]._id", Id, true, 0, 0, {}, {}, Light},
        {"lights[].x", Number, true, -Huge, Huge, {}, {}, Light},
        {"lights[].y", Number, true, -Huge, Huge, {}, {}, Light},
        {"lights[].elevation", Number, false, -Huge, Huge, {}, {}, Light},
        {"lights[].levels", LevelRefs, true, 0, 0, {}, {}, Light},
        {"lights[].walls", Boolean, false, 0, 0, {}, {}, Light},
        {"lights[].vision", Boolean, false, 0, 0, {}, {}, Light},
        {"lights[].config.bright", Number, false, 0, Huge, {}, {}, Light},
        {"lights[].config.dim", Number, false, 0, Huge, {}, {}, Light},
        {"lights[].config.color", Colour, false, 0, 0, {}, {}, Light},
        {"lights[].config.alpha", Number, false, 0, 1, {}, {}, Light},
        {"lights[].config.animation.type", Text, false, 0, 0, {}, {}, Light},
        {"lights[].config.animation.speed", Integer, false, 0, 10, {}, {}, Light},
        {"lights[].config.animation.intensity", Integer, false, 1, 10, {}, {}, Light},
        {"regions[]._id", Id, true, 0, 0, {}, {}, Region},
        {"regions[].name", Text, true, 0, 0, {}, {}, Region},
        {"regions[].color", Colour, false, 0, 0, {}, {}, Region},
        {"regions[].levels", LevelRefs, true, 0, 0, {}, {}, Region},
        {"regions[].shapes[].type", TextChoice, true, 0, 0, {}, {"rectangle", "circle", "ellipse", "polygon"}, Region},
        {"regions[].shapes[].x", Number, true, -Huge, Huge, {}, {}, Region},
        {"regions[].shapes[].y", Number, true, -Huge, Huge, {}, {}, Region},
        {"regions[].shapes[].width", Number, true, 0, Huge, {}, {}, Region},
        {"regions[].shapes[].height", Number, true, 0, Huge, {}, {}, Region},
        {"regions[].behaviors[]._id", Id, true, 0, 0, {}, {}, Behavior},
        {"regions[].behaviors[].name", Text, false, 0, 0, {}, {}, Behavior},
        {"regions[].behaviors[].type", TextChoice, true, 0, 0, {}, {"changeLevel"}, Behavior},
        {"regions[].behaviors[].system.movementActions", TextList, false, 0, 0, {}, {}, Behavior},
        {"regions[].behaviors[].disabled", Boolean, false, 0, 0, {}, {}, Behavior},
    };
    return rules;
}

std::vector<std::string> checkFoundryScene(const QJsonObject &scene)
{
    // An empty list means no rule was broken. problems() returns a copy, so the result outlives
    // the temporary checker.
    return SceneCheck(scene).problems();
}

} // namespace Plotwright::Export
