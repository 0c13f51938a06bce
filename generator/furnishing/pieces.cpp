// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// The piece catalogue: every piece's names and letter, and the light each light source sheds.
#include "generator/furnishing.h"

#include <array>

namespace Plotwright::Generator::FurnishingParts {

namespace {

struct PieceNames
{
    Piece piece;
    std::string_view name;
    std::string_view plural;
    char letter;
};

// The letters stay clear of the text format's own cell letters (r # . w E | - S ~).
constexpr std::array<PieceNames, 27> PieceTable{{
    {Piece::Bed, "bed", "beds", 'B'},
    {Piece::Table, "table", "tables", 'T'},
    {Piece::Chair, "chair", "chairs", 'h'},
    {Piece::Bench, "bench", "benches", 'n'},
    {Piece::Hearth, "hearth", "hearths", 'F'},
    {Piece::Barrel, "barrel", "barrels", 'O'},
    {Piece::Crate, "crate", "crates", 'X'},
    {Piece::Shelf, "shelf", "shelves", 's'},
    {Piece::Bookcase, "bookcase", "bookcases", 'K'},
    {Piece::Chest, "chest", "chests", 'C'},
    {Piece::Desk, "desk", "desks", 'D'},
    {Piece::Counter, "counter", "counters", 'Q'},
    {Piece::Altar, "altar", "altars", 'A'},
    {Piece::Pew, "pew", "pews", 'P'},
    {Piece::Oven, "oven", "ovens", 'V'},
    {Piece::Wardrobe, "wardrobe", "wardrobes", 'W'},
    {Piece::WeaponRack, "weapon rack", "weapon racks", 'R'},
    {Piece::Rug, "rug", "rugs", 'u'},
    {Piece::Statue, "statue", "statues", 'I'},
    {Piece::Throne, "throne", "thrones", 'Y'},
    {Piece::PrivySeat, "privy seat", "privy seats", 'p'},
    {Piece::Workbench, "workbench", "workbenches", 'k'},
    {Piece::Anvil, "anvil", "anvils", 'N'},
    {Piece::Brazier, "brazier", "braziers", 'z'},
    {Piece::CandleStand, "candle stand", "candle stands", 'c'},
    {Piece::WallSconce, "wall sconce", "wall sconces", 'l'},
    {Piece::AltarCandles, "altar candles", "altar candles", 'a'},
}};

constexpr std::array<Piece, 27> Pieces = [] {
    std::array<Piece, 27> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = PieceTable[i].piece;
    return all;
}();

const PieceNames &names(Piece piece)
{
    const auto index = static_cast<std::size_t>(piece);
    return PieceTable[index < PieceTable.size() ? index : 0];
}

struct PieceLight
{
    Piece piece;
    LightValues light;
};

// Every light source and what it sheds, in squares of 5 ft: a candle lights 5 ft brightly and 10 ft dimly, a
// hearth 15 and 30. The tabletops make the bright reach half the whole one, so every row keeps to that.
constexpr std::array<PieceLight, 6> LightTable{{
    {Piece::Hearth, {3, 6, 1.0, 0xffffa040, true}},
    {Piece::Oven, {1, 2, 1.0, 0xffff8030, true}},
    {Piece::Brazier, {2, 4, 1.0, 0xffff9a3c, true}},
    {Piece::CandleStand, {1, 2, 1.0, 0xffffd890, true}},
    {Piece::WallSconce, {2, 4, 1.0, 0xffffb868, true}},
    {Piece::AltarCandles, {1, 2, 1.0, 0xffffe0a8, true}},
}};

} // namespace

} // namespace Plotwright::Generator::FurnishingParts

namespace Plotwright::Generator {

using namespace FurnishingParts;

std::span<const Piece> allPieces() noexcept
{
    return Pieces;
}

std::optional<LightValues> pieceLight(Piece piece) noexcept
{
    for (const PieceLight &row : LightTable)
        if (row.piece == piece)
            return row.light;
    return std::nullopt;
}

std::string_view pieceName(Piece piece) noexcept
{
    return names(piece).name;
}

std::string_view piecePlural(Piece piece) noexcept
{
    return names(piece).plural;
}

char pieceLetter(Piece piece) noexcept
{
    return names(piece).letter;
}

} // namespace Plotwright::Generator
