// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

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

/** @p text as a JSON string literal, quotes included; control characters as \n, \t or \u00XX. */
[[nodiscard]] std::string jsonQuoted(std::string_view text);

/** The length of the well-formed UTF-8 sequence at the start of @p text (no overlong forms, no surrogates), 0 when
 * there is none. */
[[nodiscard]] std::size_t utf8SequenceLength(std::string_view text) noexcept;

} // namespace Plotwright::Document
