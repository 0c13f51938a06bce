// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Plotwright::Generator {

/**
 * Reads @p text as a signed 32-bit integer: leading blanks, then either an optional sign and
 * decimal digits, or a hexadecimal number after "$", "x", "X", "0x" or "0X" (no sign). Nothing
 * may follow the digits. Returns nothing for any other text, the empty text included.
 */
[[nodiscard]] std::optional<std::int32_t> parseSeedText(std::string_view text) noexcept;

/** The message for a text that parseSeedText() refuses: "'TEXT' is not a valid integer value". */
[[nodiscard]] std::string invalidSeedMessage(std::string_view text);

/** parseSeedText(), throwing std::invalid_argument with invalidSeedMessage() when @p text is refused. */
[[nodiscard]] std::int32_t seedFromText(std::string_view text);

} // namespace Plotwright::Generator
