// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "plan.h"

#include "generator/rooms.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace Plotwright::Document {

const RoomText &Plan::roomText(int number) const noexcept
{
    static const RoomText none;
    if (number < 1 || static_cast<std::size_t>(number) > roomTexts.size())
        return none;
    return roomTexts[static_cast<std::size_t>(number - 1)];
}

std::string Plan::roomName(int number) const
{
    if (const RoomText &text = roomText(number); !text.name.empty())
        return text.name;
    const Generator::Furnishing &kept = furnishing();
    if (kept.furnished() && number >= 1 && static_cast<std::size_t>(number) <= kept.rooms.size())
        return Generator::purposeTitle(kept.room(number).purpose);
    return {};
}

bool operator==(const Plan &a, const Plan &b)
{
    // A room with no text and a room past the end of the list are the same.
    const std::size_t rooms = std::max(a.roomTexts.size(), b.roomTexts.size());
    for (std::size_t n = 1; n <= rooms; ++n)
        if (a.roomText(static_cast<int>(n)) != b.roomText(static_cast<int>(n)))
            return false;
    return a.building == b.building && a.furnishing() == b.furnishing() && a.lights == b.lights &&
           a.inhabitants == b.inhabitants && a.origin == b.origin;
}

namespace {

/** Whether @p purpose is a view into the characters of @p text, not only equal to them. */
bool views(std::string_view purpose, const std::string &text) noexcept
{
    return purpose.data() == text.data() && purpose.size() == text.size();
}

bool namedIn(const Generator::Furnishing &furnishing, const std::string &text) noexcept
{
    return std::ranges::any_of(furnishing.rooms,
                               [&](const Generator::RoomFurnishing &room) { return views(room.purpose, text); });
}

} // namespace

std::string_view OwnPurposes::keep(Generator::Kind kind, std::string_view purpose, const Generator::Furnishing &named)
{
    for (const Generator::PurposeRule &rule : Generator::purposeRules(kind))
        if (rule.name == purpose)
            return rule.name;
    keepOnly(named);
    for (const auto &text : m_texts)
        if (*text == purpose)
            return *text;
    return *m_texts.emplace_back(std::make_shared<const std::string>(purpose));
}

void OwnPurposes::share(const OwnPurposes &other, std::string_view purpose)
{
    if (holding(purpose))
        return;
    if (std::shared_ptr<const std::string> text = other.holding(purpose))
        m_texts.push_back(std::move(text));
}

void OwnPurposes::keepOnly(const Generator::Furnishing &named)
{
    std::erase_if(m_texts, [&](const auto &text) { return !namedIn(named, *text); });
}

std::shared_ptr<const std::string> OwnPurposes::holding(std::string_view purpose) const noexcept
{
    for (const auto &text : m_texts)
        if (views(purpose, *text))
            return text;
    return nullptr;
}

std::string colourText(std::uint32_t colour)
{
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", colour);
    return digits;
}

std::optional<Light> lightOf(const Generator::PlacedPiece &piece, int level)
{
    const std::optional<Generator::LightValues> values = Generator::pieceLight(piece.piece);
    if (!values)
        return std::nullopt;
    return Light{level,          piece.lightCell(), values->dim, values->bright, values->intensity,
                 values->colour, values->shadows,   piece.piece};
}

std::vector<Light> lightsOfPieces(const Generator::Building &building, std::vector<Light> lights)
{
    using Generator::PlacedPiece;
    const Generator::Furnishing &furnishing = building.furnishing();
    std::vector<Light> result;
    std::vector<bool> used(lights.size(), false);
    for (std::size_t i = 0; i < lights.size(); ++i)
        if (!lights[i].piece) {
            result.push_back(lights[i]);
            used[i] = true;
        }
    if (furnishing.furnished()) {
        const Generator::BuildingRooms &rooms = building.rooms();
        for (const Generator::FloorRooms &floor : rooms.floors) {
            // The pieces that keep a light of their own first, so that one moved cannot take another's.
            std::vector<const PlacedPiece *> unlit;
            for (const Generator::Room &room : floor.rooms) {
                if (static_cast<std::size_t>(room.number) > furnishing.rooms.size())
                    continue;
                for (const PlacedPiece &piece : furnishing.room(room.number).pieces) {
                    if (!Generator::pieceLight(piece.piece))
                        continue;
                    bool kept = false;
                    for (std::size_t i = 0; i < lights.size() && !kept; ++i)
                        if (!used[i] && lights[i].piece == piece.piece && lights[i].level == floor.level &&
                            piece.covers(lights[i].at.x, lights[i].at.y)) {
                            used[i] = kept = true;
                            result.push_back(lights[i]);
                        }
                    if (!kept)
                        unlit.push_back(&piece);
                }
            }
            for (const PlacedPiece *piece : unlit) {
                const Generator::Cell at = piece->lightCell();
                const int room = floor.roomAt(at.x, at.y);
                std::optional<Light> light;
                for (std::size_t i = 0; i < lights.size() && !light; ++i)
                    if (!used[i] && lights[i].piece == piece->piece && lights[i].level == floor.level &&
                        floor.roomAt(lights[i].at.x, lights[i].at.y) == room) {
                        used[i] = true;
                        light = lights[i];
                        light->at = at;
                    }
                result.push_back(light ? *light : *lightOf(*piece, floor.level));
            }
        }
    }
    std::ranges::stable_sort(result, [](const Light &a, const Light &b) {
        return std::tuple(a.level, a.at.y, a.at.x) < std::tuple(b.level, b.at.y, b.at.x);
    });
    return result;
}

Plan planOf(Generator::Building building)
{
    Plan plan;
    // Furnished once here and kept: from now on it is the plan's, whatever the seed would give.
    Generator::Furnishing furnishing = building.furnishing();
    plan.building = std::move(building);
    plan.building.setFurnishing(std::move(furnishing));
    plan.lights = lightsOfPieces(plan.building, {});
    // From draws of their own: the rooms, furniture and secret doors stay as the seed gives them.
    plan.inhabitants = Generator::inhabit(plan.building, plan.furnishing(), plan.building.options.Time);
    plan.inhabitants.time = plan.building.options.Time;
    plan.origin.code = Generator::formatBuildingCode(plan.building.options);
    return plan;
}

Plan makePlan(const Generator::GenerationOptions &options)
{
    return planOf(Generator::makeBuilding(options));
}

} // namespace Plotwright::Document
