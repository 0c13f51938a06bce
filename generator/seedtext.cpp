// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "seedtext.h"

#include <stdexcept>

namespace Plotwright::Generator {

namespace {

// Gives -1 for anything but a hexadecimal digit, so callers test for a negative result.
int hexDigit(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The prefix picks the base: 0x, $ or x means hexadecimal, anything else decimal. Only leading
// spaces are skipped; a trailing one fails as a bad digit.
std::optional<std::int32_t> parseSeedText(std::string_view text) noexcept
{
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(pos);

    std::size_t prefix = 0;
    if (text.starts_with("0x") || text.starts_with("0X"))
        prefix = 2;
    else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        prefix = 1;

    if (prefix > 0) {
        text.remove_prefix(prefix);
        if (text.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (char c : text) {
            const int digit = hexDigit(c);
            if (digit < 0)
                return std::nullopt;
            // Checking the limit after each digit keeps the value within 32 bits before the next
            // multiplication, so the 64-bit value cannot overflow however long the text is.
            // FFFFFFFF passes and becomes -1.
            value = value * 16 + static_cast<std::uint64_t>(digit);
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // Eight hexadecimal digits fill all 32 bits, the sign bit included.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    // A sign is read for decimals only: "-0x10" loses its minus here and then fails at the x.
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Lets 2147483648 through because it is the magnitude of the lowest value; the range check
        // after the sign is applied refuses it when positive.
        if (value > std::int64_t{2147483648})
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647 || value < -std::int64_t{2147483648})
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string invalidSeedMessage(std::string_view text)
{
    // Appended in place: GCC 12 at -O3 takes "'" + std::string(...) for an overlapping copy (-Wrestrict).
    std::string message(1, '\'');
    message.append(text).append("' is not a valid integer value");
    return message;
}

// The message quotes the text as it was given, leading spaces included.
std::int32_t seedFromText(std::string_view text)
{
    if (const auto value = parseSeedText(text))
        return *value;
    throw std::invalid_argument(invalidSeedMessage(text));
}

} // namespace Plotwright::Generator
