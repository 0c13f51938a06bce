// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "json.h"

#include "generator/generationoptions.h"
#include "generator/rooms.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <system_error>
#include <unordered_set>

namespace Plotwright::Document {

const JsonValue *JsonValue::member(std::string_view key) const noexcept
{
    for (const auto &[name, value] : members)
        if (name == key)
            return &value;
    return nullptr;
}

namespace {

class Parser
{
public:
    Parser(std::string_view text, std::size_t mostValues) : m_text(text), m_valuesLeft(mostValues) {}

    JsonValue document()
    {
        if (m_text.starts_with("\xEF\xBB\xBF"))
            fail("a byte-order mark is not allowed");
        skipBlanks();
        JsonValue value = parseValue(0);
        skipBlanks();
        if (m_at != m_text.size())
            fail("unexpected text after the document");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string &what) const
    {
        // Lines and columns count from 1; a column counts bytes, as editors that show them do.
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < m_at && i < m_text.size(); ++i)
            if (m_text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        throw JsonError("line " + std::to_string(line) + ", column " + std::to_string(m_at - lineStart + 1) + ": " +
                        what);
    }

    [[nodiscard]] bool atEnd() const noexcept { return m_at >= m_text.size(); }
    [[nodiscard]] char peek() const noexcept { return atEnd() ? '\0' : m_text[m_at]; }

    void skipBlanks() noexcept
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_at;
    }

    void expect(char wanted)
    {
        if (peek() != wanted) {
            if (atEnd())
                fail(std::string("the text ends where '") + wanted + "' was expected");
            fail(std::string("'") + wanted + "' expected");
        }
        ++m_at;
    }

    JsonValue parseValue(int depth)
    {
        if (atEnd())
            fail("the text ends where a value was expected");
        // Counted before the value is made, so that a list of a million zeros is refused before it fills memory.
        if (m_valuesLeft == 0)
            fail("more values than a file of this kind holds");
        --m_valuesLeft;
        switch (peek()) {
        case '{':
            return parseObject(depth + 1);
        case '[':
            return parseArray(depth + 1);
        case '"': {
            JsonValue value;
            value.type = JsonValue::Type::String;
            value.string = parseString();
            return value;
        }
        case 't':
            return literal("true", JsonValue::Type::Boolean, true);
        case 'f':
            return literal("false", JsonValue::Type::Boolean, false);
        case 'n':
            return literal("null", JsonValue::Type::Null, false);
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                return parseNumber();
            fail("a value was expected");
        }
    }

    JsonValue literal(std::string_view word, JsonValue::Type type, bool boolean)
    {
        if (m_text.substr(m_at, word.size()) != word)
            fail("a value was expected");
        m_at += word.size();
        JsonValue value;
        value.type = type;
        value.boolean = boolean;
        return value;
    }

    void checkDepth(int depth)
    {
        if (depth > MaxJsonDepth)
            fail("nested more than " + std::to_string(MaxJsonDepth) + " deep");
    }

    JsonValue parseObject(int depth)
    {
        checkDepth(depth);
        JsonValue value;
        value.type = JsonValue::Type::Object;
        ++m_at;
        skipBlanks();
        if (peek() == '}') {
            ++m_at;
            return value;
        }
        // The keys seen, once an object has more than a few: each key is then checked in constant time.
        std::unordered_set<std::string> keys;
        for (;;) {
            skipBlanks();
            if (peek() != '"')
                fail(atEnd() ? "the text ends inside an object" : "a key in double quotes was expected");
            const std::size_t keyAt = m_at;
            std::string key = parseString();
            if (value.members.size() == FewKeys)
                for (const auto &member : value.members)
                    keys.insert(member.first);
            const bool twice = value.members.size() < FewKeys ? value.member(key) != nullptr : !keys.insert(key).second;
            if (twice) {
                m_at = keyAt;
                fail("the key " + jsonQuoted(Generator::echoed(key)) + " appears twice in one object");
            }
            skipBlanks();
            expect(':');
            skipBlanks();
            JsonValue member = parseValue(depth);
            value.members.emplace_back(std::move(key), std::move(member));
            skipBlanks();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            if (peek() == '}') {
                ++m_at;
                return value;
            }
            fail(atEnd() ? "the text ends inside an object" : "',' or '}' expected");
        }
    }

    JsonValue parseArray(int depth)
    {
        checkDepth(depth);
        JsonValue value;
        value.type = JsonValue::Type::Array;
        ++m_at;
        skipBlanks();
        if (peek() == ']') {
            ++m_at;
            return value;
        }
        for (;;) {
            skipBlanks();
            value.items.push_back(parseValue(depth));
            skipBlanks();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            if (peek() == ']') {
                ++m_at;
                return value;
            }
            fail(atEnd() ? "the text ends inside an array" : "',' or ']' expected");
        }
    }

    unsigned hexDigits()
    {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                fail("four hexadecimal digits expected after \\u");
            code = code * 16 + digit;
            ++m_at;
        }
        return code;
    }

    static void appendUtf8(std::string &out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string parseString()
    {
        ++m_at;
        std::string out;
        for (;;) {
            if (atEnd())
                fail("the text ends inside a string");
            const char c = peek();
            if (c == '"') {
                ++m_at;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20)
                fail("a control character inside a string must be escaped");
            if (c != '\\') {
                const std::size_t length = utf8SequenceLength(m_text.substr(m_at));
                if (length == 0)
                    fail("not UTF-8");
                out.append(m_text.substr(m_at, length));
                m_at += length;
                continue;
            }
            ++m_at;
            const char escaped = peek();
            ++m_at;
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = hexDigits();
                if (code >= 0xDC00 && code <= 0xDFFF)
                    fail("a lone low surrogate");
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (m_text.substr(m_at, 2) != "\\u")
                        fail("a high surrogate without its low one");
                    m_at += 2;
                    const unsigned low = hexDigits();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("a high surrogate without its low one");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, code);
                break;
            }
            default:
                --m_at;
                fail("an unknown escape in a string");
            }
        }
    }

    JsonValue parseNumber()
    {
        const std::size_t start = m_at;
        bool whole = true;
        if (peek() == '-')
            ++m_at;
        const auto digits = [this] {
            const std::size_t from = m_at;
            while (peek() >= '0' && peek() <= '9')
                ++m_at;
            return m_at - from;
        };
        if (peek() == '0') {
            ++m_at;
            if (peek() >= '0' && peek() <= '9')
                fail("a number may not start with 0");
        } else if (digits() == 0) {
            fail("a digit expected");
        }
        if (peek() == '.') {
            whole = false;
            ++m_at;
            if (digits() == 0)
                fail("a digit expected after the decimal point");
        }
        if (peek() == 'e' || peek() == 'E') {
            whole = false;
            ++m_at;
            if (peek() == '+' || peek() == '-')
                ++m_at;
            if (digits() == 0)
                fail("a digit expected in the exponent");
        }
        const std::string_view written = m_text.substr(start, m_at - start);
        JsonValue value;
        if (whole) {
            const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value.integer);
            if (error == std::errc() && end == written.data() + written.size()) {
                value.type = JsonValue::Type::Integer;
                value.number = static_cast<double>(value.integer);
                return value;
            }
        }
        // from_chars reads the same in every locale, where strtod would take a comma for the decimal point.
        const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value.number);
        if (error == std::errc::result_out_of_range || !std::isfinite(value.number)) {
            m_at = start;
            fail("a number too large or too small");
        }
        if (error != std::errc() || end != written.data() + written.size()) {
            m_at = start;
            fail("not a number");
        }
        value.type = JsonValue::Type::Number;
        return value;
    }

    /** Up to this many keys an object is searched for a key; past it, the keys are hashed. */
    static constexpr std::size_t FewKeys = 16;

    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_valuesLeft;
};

} // namespace

JsonValue parseJson(std::string_view text, std::size_t mostValues)
{
    return Parser(text, mostValues).document();
}

std::string jsonQuoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    appendJsonString(out, text);
    return out;
}

void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJsonInteger(std::string &out, std::int64_t value)
{
    char digits[24];
    out.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

void appendJsonNumber(std::string &out, double value)
{
    // to_chars gives the shortest text that reads back the same, in every locale.
    char digits[32];
    out.append(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
}

void appendJsonPair(std::string &out, int a, int b)
{
    out += '[';
    appendJsonInteger(out, a);
    out += ", ";
    appendJsonInteger(out, b);
    out += ']';
}

void appendJsonCellRuns(std::string &out, const std::vector<Generator::Cell> &cells)
{
    out += '[';
    bool first = true;
    for (const Generator::CellRun &run : Generator::cellRuns(cells)) {
        out += first ? "[" : ", [";
        first = false;
        appendJsonInteger(out, run.x);
        out += ", ";
        appendJsonInteger(out, run.y);
        out += ", ";
        appendJsonInteger(out, run.length);
        out += ']';
    }
    out += ']';
}

std::size_t utf8SequenceLength(std::string_view text) noexcept
{
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const auto follows = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    const unsigned lead = byte(0);
    if (text.empty())
        return 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F))
            return 0;
        return follows(1) && follows(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
            return 0;
        return follows(1) && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

} // namespace Plotwright::Document
