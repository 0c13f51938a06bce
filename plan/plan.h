// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"
#include "generator/furnishing.h"
#include "generator/inhabitants.h"
#include "roomtext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Plotwright::Document {

/** What the game master wrote of one room: a name of their own (empty keeps its purpose) and notes. */
struct RoomText
{
    std::string name;
    std::string notes; ///< several lines, "\n" between them
    friend bool operator==(const RoomText &, const RoomText &) = default;
};

/**
 * A light on a floor square: where it stands, how far it lights in squares (radius, its dim reach;
 * bright, its bright reach), how strongly (0 to 1), its colour as 0xAARRGGBB, whether walls stop
 * it, and the piece of furniture that gives it, if any: a light of a piece goes with the piece.
 */
struct Light
{
    int level = 1;
    Generator::Cell at;
    int radius = 1;
    int bright = 0;
    double intensity = 1.0;
    std::uint32_t colour = 0xffffffff;
    bool shadows = true;
    std::optional<Generator::Piece> piece;
    friend bool operator==(const Light &, const Light &) = default;
};

/** A light's colour as eight lower-case hex digits, AARRGGBB, as the plan file and every export write it. */
[[nodiscard]] std::string colourText(std::uint32_t colour);

/** The light of @p piece standing on @p level, with the values of the light table; nothing for a piece that gives none.
 */
[[nodiscard]] std::optional<Light> lightOf(const Generator::PlacedPiece &piece, int level);

/**
 * @p lights made to agree with the furniture of @p building: the lights of no piece stay; every
 * piece that gives light has one light, the one of its kind already on its squares where there is
 * one (its values kept), else one of its kind its room lost (a piece moved within its room), else
 * a new one from the light table; a light of a piece no longer there goes. Level by level in reading order.
 */
[[nodiscard]] std::vector<Light> lightsOfPieces(const Generator::Building &building, std::vector<Light> lights);

/** Where a plan came from: the building code that made it, and whether it has been changed since. */
struct Origin
{
    std::string code; ///< empty for a plan no code made
    bool changed = false;
    friend bool operator==(const Origin &, const Origin &) = default;
};

/**
 * The purposes of the game master's own that a plan's rooms go by, each text held once. A room
 * keeps its purpose as a view (Generator::RoomFurnishing::purpose): a kind's own purposes live in
 * its table for as long as the program runs; these live here, each shared by every copy of the
 * plan and every change that names it, so a view into one stays good while any of them lives. A
 * text is let go once an edit, an undo or a redo leaves no room going by it. A building or a
 * furnishing copied out of a plan views these texts too: it is read while the plan lives.
 */
class OwnPurposes
{
public:
    /**
     * @p purpose as a room furnished as @p kind keeps it: the kind's own name where it is one, else
     * the text held equal to it, taken in when none is. Texts no room of @p named goes by are let go first.
     */
    [[nodiscard]] std::string_view keep(Generator::Kind kind, std::string_view purpose,
                                        const Generator::Furnishing &named);
    /** Takes in the text that @p other holds for @p purpose, shared with it (nothing when it holds none). */
    void share(const OwnPurposes &other, std::string_view purpose);
    /** Lets go every text that no room of @p named goes by. */
    void keepOnly(const Generator::Furnishing &named);
    /** The held text @p purpose views, or null when it views none of them. */
    [[nodiscard]] std::shared_ptr<const std::string> holding(std::string_view purpose) const noexcept;
    /** How many texts are held. */
    [[nodiscard]] std::size_t size() const noexcept { return m_texts.size(); }

private:
    std::vector<std::shared_ptr<const std::string>> m_texts;
};

/**
 * A building as the game master keeps it: every level's cells, doors, entrances and stairs (the
 * building), what stands in its rooms and which doors are secret (its furnishing, kept with the
 * building), each room's name and notes, the lights, the title and where it came from. Every
 * output reads a plan; only makePlan() runs the generator.
 */
class Plan
{
public:
    /** The cells, doors, entry and stair of every level, with the furnishing kept on it. */
    Generator::Building building;
    /** By room number: roomTexts[n - 1] is room n's; rooms past its end have no text. */
    std::vector<RoomText> roomTexts;
    /** Every light, level by level in reading order. */
    std::vector<Light> lights;
    /** Who and what is in the rooms at the plan's time of day, as the game master keeps them. */
    Generator::Inhabitants inhabitants;
    Origin origin;
    /** The purposes of the game master's own its rooms go by; no part of what the plan is (operator== passes it by). */
    OwnPurposes ownPurposes;

    [[nodiscard]] const std::string &title() const noexcept { return building.title(); }
    [[nodiscard]] int floorCount() const noexcept { return building.floorCount(); }
    [[nodiscard]] const Generator::Furnishing &furnishing() const { return building.furnishing(); }
    [[nodiscard]] const Generator::BuildingRooms &rooms() const { return building.rooms(); }
    /** Room @p number's text; an empty one for a number the plan does not have. */
    [[nodiscard]] const RoomText &roomText(int number) const noexcept;
    /** The name a room goes by: its own name, else its purpose as a title ("Kitchen"), else empty. */
    [[nodiscard]] std::string roomName(int number) const;

    friend bool operator==(const Plan &a, const Plan &b);
};

/**
 * The plan of @p building: its furnishing (as its options ask) kept with it, empty room texts,
 * the lights of its furniture, its people and things at the options' time of day, and its
 * building code as the origin.
 */
[[nodiscard]] Plan planOf(Generator::Building building);

/** Generates the building @p options name and makes its plan; throws std::invalid_argument as makeBuilding() does. */
[[nodiscard]] Plan makePlan(const Generator::GenerationOptions &options);

} // namespace Plotwright::Document
