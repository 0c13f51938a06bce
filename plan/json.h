// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/building.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Plotwright::Document {

/**
 * One value of a JSON document, as read by parseJson(). Whole numbers keep their exact value;
 * objects keep their members in the order the text gives them.
 */
struct JsonValue
{
    enum class Type
    {
        Null,
        Boolean,
        Integer, ///< a number written without fraction or exponent that fits 64 bits
        Number,  ///< any other finite number
        String,
        Array,
        Object
    };

    Type type = Type::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    double number = 0.0;
    std::string string;
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    /** The member called @p key, or null when the object has none. */
    [[nodiscard]] const JsonValue *member(std::string_view key) const noexcept;
};

/** Why a text is not a JSON document this reader accepts: "line 3, column 7: ..." */
class JsonError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** How deep arrays and objects may nest: far more than any file of ours needs, far less than the stack holds. */
inline constexpr int MaxJsonDepth = 64;

/**
 * Reads @p text as one JSON document (RFC 8259), strictly: UTF-8 without a byte-order mark, no
 * comments, no trailing commas, no NaN or infinities, no number too large for a double, no key
 * twice in one object, nesting at most MaxJsonDepth deep, at most @p mostValues values (every
 * number, string, list and object counts one, keys apart). Numbers read the same in every locale.
 * Time and memory grow in proportion to the text. Throws JsonError naming the line and column
 * of the first fault; a quoted key is cut to 60 characters and "…".
 */
[[nodiscard]] JsonValue parseJson(std::string_view text,
                                  std::size_t mostValues = std::numeric_limits<std::size_t>::max());

/*
 * Writing. The plan file and the JSON export lay their text out themselves (the plan file one row
 * of squares to a line, the export one building to a line); the values in it are written here, once:
 * numbers the same in every locale, strings quoted the one way, pairs and runs of cells as both write them.
 */

/**
 * @p text as a JSON string literal, quotes included: the quotation mark and the backslash escaped,
 * a line feed as \n and a tab as \t, every other control character and DEL as \u00XX (JSON needs
 * no escape for DEL, but it is a control character all the same, kept out of terminals and diffs).
 */
[[nodiscard]] std::string jsonQuoted(std::string_view text);

/** Appends jsonQuoted() of @p text to @p out. */
void appendJsonString(std::string &out, std::string_view text);

/** Appends @p value in decimal. */
void appendJsonInteger(std::string &out, std::int64_t value);

/** Appends @p value, which is finite, in the shortest form that reads back as the same double ("0.5", "1"). */
void appendJsonNumber(std::string &out, double value);

/** Appends "[a, b]": a square, a size or two room numbers. */
void appendJsonPair(std::string &out, int a, int b);

/** Appends @p cells (in reading order, as a room keeps them) as their runs along the rows: "[[x, y, length], ...]". */
void appendJsonCellRuns(std::string &out, const std::vector<Generator::Cell> &cells);

/** The length of the well-formed UTF-8 sequence at the start of @p text (no overlong forms, no surrogates), 0 when
 * there is none. */
[[nodiscard]] std::size_t utf8SequenceLength(std::string_view text) noexcept;

} // namespace Plotwright::Document
