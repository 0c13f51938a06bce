// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The lights of furnished rooms: where they stand, what they shed, and how the plan keeps them.
#include "generator/buildinggenerator.h"
#include "generator/furnishing.h"
#include "generator/rooms.h"
#include "plan/planedit.h"
#include "plan/planfile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

using namespace Plotwright;
using namespace Plotwright::Document;
using namespace Plotwright::Document::Edit;
using Generator::Kind;
using Generator::Piece;
using Generator::PlacedPiece;

namespace {

Plan planOfCode(const std::string &code)
{
    return makePlan(Generator::parseBuildingCode(code));
}

/** The first broken rule of @p plan's lights against its furniture, or an empty text. */
std::string brokenLightRule(const Plan &plan)
{
    const Generator::Furnishing &furnishing = plan.furnishing();
    std::size_t lightPieces = 0;
    for (const Generator::FloorRooms &floor : plan.rooms().floors)
        for (const Generator::Room &room : floor.rooms)
            for (const PlacedPiece &piece : furnishing.room(room.number).pieces) {
                if (!Generator::pieceLight(piece.piece))
                    continue;
                ++lightPieces;
                for (int x = piece.at.x; x < piece.at.x + piece.width; ++x)
                    for (int y = piece.at.y; y < piece.at.y + piece.height; ++y)
                        if (floor.roomAt(x, y) != room.number)
                            return "a " + std::string(pieceName(piece.piece)) + " of room " +
                                   std::to_string(room.number) + " stands outside it";
            }
    if (plan.lights.size() != lightPieces)
        return std::to_string(plan.lights.size()) + " lights for " + std::to_string(lightPieces) +
               " pieces that give light";
    for (const Light &light : plan.lights) {
        const std::string where = "the light at [" + std::to_string(light.at.x) + ", " + std::to_string(light.at.y) +
                                  "] of level " + std::to_string(light.level);
        const Generator::FloorRooms &floor = plan.rooms().floor(light.level);
        const int room = floor.roomAt(light.at.x, light.at.y);
        if (room == 0)
            return where + " is in no room";
        if (!light.piece)
            return where + " belongs to no piece";
        const std::vector<PlacedPiece> &pieces = furnishing.room(room).pieces;
        const auto at = std::ranges::find_if(pieces, [&](const PlacedPiece &piece) {
            return piece.piece == *light.piece && piece.lightCell() == light.at;
        });
        if (at == pieces.end())
            return where + " stands at no " + std::string(pieceName(*light.piece)) + " of room " + std::to_string(room);
        if (lightOf(*at, light.level) != light)
            return where + " has other values than the light table gives a " + std::string(pieceName(*light.piece));
    }
    return {};
}

} // namespace

TEST(Lights, EveryLightStandsInItsRoomAtItsPieceWithTheTablesValues)
{
    // Every kind, sizes from tiny to huge, one to five floors: the light pieces and their lights agree.
    const char *sizes[] = {"tiny", "small", "medium", "large", "huge"};
    const char *kinds[] = {"house", "inn", "temple", "keep", "shop", "manor"};
    int lit = 0;
    for (int seed = 1; seed <= 30; ++seed)
        for (const char *kind : kinds) {
            const std::string code = "PW1-" + std::to_string(seed * 97) + "-" + sizes[seed % 5] +
                                     (seed % 3 == 0 ? "-irregular" : "-rectangular") + "-normal-2e-" +
                                     std::to_string(1 + seed % 5) + "f-" + kind;
            SCOPED_TRACE(code);
            const Plan plan = planOfCode(code);
            EXPECT_EQ(brokenLightRule(plan), "");
            lit += plan.lights.empty() ? 0 : 1;
        }
    EXPECT_GT(lit, 150) << "most furnished buildings have a light somewhere";
}

TEST(Lights, OneTableGivesEachLightSourceItsValues)
{
    struct Case
    {
        Piece piece;
        int brightFeet;
        int dimFeet;
    };
    // A candle about 5 ft bright and 10 ft dim, a hearth about 15 and 30, as the tabletops size them.
    const Case sources[] = {{Piece::Hearth, 15, 30},     {Piece::Oven, 5, 10},        {Piece::Brazier, 10, 20},
                            {Piece::CandleStand, 5, 10}, {Piece::WallSconce, 10, 20}, {Piece::AltarCandles, 5, 10}};
    for (const Piece piece : Generator::allPieces()) {
        SCOPED_TRACE(std::string(Generator::pieceName(piece)));
        const auto source = std::ranges::find(sources, piece, &Case::piece);
        const std::optional<Generator::LightValues> light = Generator::pieceLight(piece);
        ASSERT_EQ(light.has_value(), source != std::end(sources));
        if (!light)
            continue;
        EXPECT_EQ(light->bright * 5, source->brightFeet);
        EXPECT_EQ(light->dim * 5, source->dimFeet);
        EXPECT_EQ(light->dim, 2 * light->bright) << "the importers make the bright reach half the whole";
        EXPECT_EQ(light->colour >> 24, 0xffu);
        EXPECT_GT(light->intensity, 0.0);
        EXPECT_LE(light->intensity, 1.0);
        EXPECT_TRUE(light->shadows) << "a light that walls do not stop shines into the next room";
        const std::optional<Light> placed = lightOf(PlacedPiece{piece, {5, 7}, 2, 1, Generator::RoomSide::South}, 3);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->level, 3);
        EXPECT_EQ(placed->at, (Generator::Cell{5, 7}));
        EXPECT_EQ(placed->radius, light->dim);
        EXPECT_EQ(placed->bright, light->bright);
        EXPECT_EQ(placed->colour, light->colour);
        EXPECT_EQ(placed->piece, piece);
    }
}

TEST(Lights, AnEditedPieceTakesItsLightAlongAndUndoBringsItBack)
{
    Plan plan = planOfCode("PW1-12-medium-rectangular-normal-1e-2f-keep");
    ASSERT_FALSE(plan.lights.empty());
    // The first light of a piece, given a colour of the game master's own so it can be told apart.
    plan.lights.front().colour = 0xff102030;
    const Light chosen = plan.lights.front();
    const std::optional<std::pair<int, std::size_t>> found = pieceAt(plan, chosen.level, chosen.at);
    ASSERT_TRUE(found);
    const auto [room, index] = *found;

    // Removed, its light goes and no other; the change undone gives the light back.
    const Plan removed = removePiece(plan, room, index);
    EXPECT_EQ(removed.lights.size(), plan.lights.size() - 1);
    EXPECT_EQ(std::ranges::count(removed.lights, 0xff102030u, &Light::colour), 0);
    EXPECT_EQ(brokenLightRule(removed), "");
    Plan undone = removed;
    applyChange(undone, planChange(plan, removed), false);
    EXPECT_EQ(undone.lights, plan.lights);

    // Moved, wherever it may stand in its room, the light goes with it and keeps its own values.
    const PlacedPiece piece = plan.furnishing().room(room).pieces[index];
    bool moved = false;
    for (const Generator::Cell &to : plan.rooms().room(room)->cells) {
        if (to == piece.at ||
            whyNoPiece(plan, chosen.level, PlacedPiece{piece.piece, to, piece.width, piece.height, piece.facing}, room,
                       index))
            continue;
        const Plan after = movePiece(plan, room, index, to);
        const PlacedPiece now = after.furnishing().room(room).pieces[index];
        const auto light = std::ranges::find(after.lights, now.lightCell(), &Light::at);
        ASSERT_NE(light, after.lights.end());
        EXPECT_EQ(light->colour, 0xff102030u);
        EXPECT_EQ(after.lights.size(), plan.lights.size());
        moved = true;
        break;
    }
    EXPECT_TRUE(moved) << "the piece found no square to move to";

    // A light of no piece, the game master's own, stays through piece edits.
    Plan own = plan;
    const Generator::Cell free = plan.rooms().room(room)->cells.back();
    own.lights.push_back({.level = chosen.level, .at = free, .radius = 3, .bright = 1, .piece = {}});
    const Plan edited = removePiece(own, room, index);
    EXPECT_EQ(std::ranges::count_if(edited.lights, [](const Light &light) { return !light.piece; }), 1);
}

TEST(Lights, APlanFileKeepsItsLightsAndAnOldFileOpensWithout)
{
    Plan plan = planOfCode("PW1-31-small-rectangular-normal-1e-2f-inn");
    ASSERT_FALSE(plan.lights.empty());
    plan.lights.front().intensity = 0.35;
    plan.lights.front().shadows = false;
    plan.lights.front().colour = 0xff00ff7f;
    // Lights of its own make it another building than its code's.
    plan.origin.changed = true;
    const std::string text = writePlan(plan);
    EXPECT_EQ(readPlan(text), plan);
    EXPECT_NE(text.find("\"color\": \"ff00ff7f\""), std::string::npos);

    // A file written before lights had values of their own: only the square and the reach.
    std::string old = text;
    for (std::size_t from = old.find(", \"bright\": "); from != std::string::npos;
         from = old.find(", \"bright\": ", from)) {
        const std::size_t piece = old.find("\"piece\": ", from);
        ASSERT_NE(piece, std::string::npos);
        const std::size_t value = piece + std::string_view("\"piece\": ").size();
        const std::size_t end =
            old[value] == '"' ? old.find('"', value + 1) + 1 : value + std::string_view("null").size();
        old.erase(from, end - from);
    }
    ASSERT_EQ(old.find("\"bright\""), std::string::npos);
    const Plan read = readPlan(old);
    ASSERT_EQ(read.lights.size(), plan.lights.size());
    for (std::size_t i = 0; i < read.lights.size(); ++i) {
        EXPECT_EQ(read.lights[i].at, plan.lights[i].at);
        EXPECT_EQ(read.lights[i].radius, plan.lights[i].radius);
        EXPECT_EQ(read.lights[i].bright, plan.lights[i].radius / 2);
        EXPECT_EQ(read.lights[i].colour, 0xffffffffu);
        EXPECT_FALSE(read.lights[i].piece);
    }

    // Each fault puts a new text in place of the first light's key and value.
    struct Case
    {
        const char *key;
        const char *replacement;
        const char *error;
    };
    const Case faults[] = {
        {"color", R"("color": "fff")", "is not eight hex digits AARRGGBB"},
        {"intensity", R"("intensity": 2)", "is not from 0 to 1"},
        {"piece", R"("piece": "table")", "is not a piece that gives light"},
        {"shadows", R"("shadows": "yes")", "shadows"},
        {"bright", R"("bright": 99)", "bright"},
        {"radius", R"("radius": 3, "glow": 1)", "unknown key \"glow\""},
    };
    for (const Case &fault : faults) {
        SCOPED_TRACE(fault.key);
        std::string broken = text;
        const std::size_t first = broken.find("\"lights\": [\n        {");
        ASSERT_NE(first, std::string::npos);
        const std::size_t at = broken.find('"' + std::string(fault.key) + "\": ", first);
        ASSERT_NE(at, std::string::npos);
        const std::size_t value = broken.find(": ", at) + 2;
        const std::size_t end =
            broken[value] == '"' ? broken.find('"', value + 1) + 1 : broken.find_first_of(",}", value);
        broken.replace(at, end - at, fault.replacement);
        ASSERT_NE(broken, text);
        try {
            (void)readPlan(broken);
            ADD_FAILURE() << "accepted";
        } catch (const PlanFileError &error) {
            EXPECT_NE(std::string(error.what()).find(fault.error), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("lights["), std::string::npos) << error.what();
        }
    }
}
