// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "generationoptions.h"

#include "seedtext.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Plotwright::Generator {

namespace {

// The footer's pieces keep the blanks of the printed page, which reads "... 5 Irregular" then
// "Huge Building - ..." with no blank between them: the page is printed as it always was.
constexpr std::array<OptionValue<BuildingSize>, 5> Sizes{{
    {BuildingSize::Tiny, "tiny", "Tiny", "Tiny Building - ", "tiny"},
    {BuildingSize::Small, "small", "Small", "Small Building - ", "small"},
    {BuildingSize::Medium, "medium", "Medium", "Medium Building - ", "medium"},
    {BuildingSize::Large, "large", "Large", "Large Building - ", "large"},
    {BuildingSize::Huge, "huge", "Huge", "Huge Building - ", "huge"},
}};

constexpr std::array<OptionValue<BuildingShape>, 3> Shapes{{
    {BuildingShape::Square, "square", "Square", "  Square ", "square"},
    {BuildingShape::Rectangular, "rectangular", "Rectangular", "  Rectangular ", "rectangular"},
    {BuildingShape::Irregular, "irregular", "Irregular", " Irregular", "irregular"},
}};

constexpr std::array<OptionValue<WallAmount>, 3> Walls{{
    {WallAmount::AFew, "few", "A Few", "A Few Internal Walls", "few walls"},
    {WallAmount::Normal, "normal", "Normal", "Normal Internal Walls", "normal walls"},
    {WallAmount::Lots, "lots", "Lots", "Lots of Internal Walls", "lots of walls"},
}};

// The footer names no kind: the printed page's footer stays as it always was.
constexpr std::array<OptionValue<Kind>, 7> Kinds{{
    {Kind::None, "none", "None", "", "none"},
    {Kind::House, "house", "House", "", "a house"},
    {Kind::Inn, "inn", "Inn", "", "an inn"},
    {Kind::Temple, "temple", "Temple", "", "a temple"},
    {Kind::Keep, "keep", "Keep", "", "a keep"},
    {Kind::Shop, "shop", "Shop", "", "a shop"},
    {Kind::Manor, "manor", "Manor", "", "a manor"},
}};

// The footer and the key's option line name no secret doors: the players may see both.
constexpr std::array<OptionValue<SecretDoorAmount>, 3> SecretAmounts{{
    {SecretDoorAmount::None, "none", "None", "", ""},
    {SecretDoorAmount::Few, "few", "Few", "", ""},
    {SecretDoorAmount::Some, "some", "Some", "", ""},
}};

// The footer names no time: the printed page's footer stays as it always was.
constexpr std::array<OptionValue<TimeOfDay>, 4> Times{{
    {TimeOfDay::Morning, "morning", "Morning", "", "in the morning"},
    {TimeOfDay::Day, "day", "Day", "", "by day"},
    {TimeOfDay::Evening, "evening", "Evening", "", "in the evening"},
    {TimeOfDay::Night, "night", "Night", "", "at night"},
}};

// The building code's own words for the secret doors: short, and unlike any kind, so that either
// optional field can stand alone at the end of a code.
constexpr std::array<std::pair<SecretDoorAmount, std::string_view>, 2> SecretCodeFields{{
    {SecretDoorAmount::Few, "s1"},
    {SecretDoorAmount::Some, "s2"},
}};

std::string counted(int count, std::string_view one, std::string_view many)
{
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

template <typename Enum> void checkKnown(Enum value, std::string_view what)
{
    if (optionName(value, Vocabulary::Word).empty())
        throw std::invalid_argument("unknown " + std::string(what) + " " + std::to_string(static_cast<int>(value)));
}

// The seed field of a code: each character that is not safe in chat, file names and addresses
// has a letter of its own that no seed text uses where it stands.
constexpr std::array<std::pair<char, char>, 4> SeedEscapes{{{' ', '_'}, {'+', 'p'}, {'-', 'm'}, {'$', 'h'}}};

std::string encodeSeed(std::string_view text)
{
    std::string field;
    for (char c : text) {
        char out = c;
        for (const auto &[plain, coded] : SeedEscapes)
            if (c == plain)
                out = coded;
        field += out;
    }
    return field;
}

/** The seed text of @p field, or nothing for a character outside the code's letters and digits. */
std::optional<std::string> decodeSeed(std::string_view field)
{
    std::string text;
    for (char c : field) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!plain)
            return std::nullopt;
        char out = c;
        for (const auto &[original, coded] : SeedEscapes)
            if (c == coded)
                out = original;
        text += out;
    }
    return text;
}

std::vector<std::string_view> splitFields(std::string_view code)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = code.find('-', start);
        fields.push_back(code.substr(start, dash == std::string_view::npos ? dash : dash - start));
        if (dash == std::string_view::npos)
            return fields;
        start = dash + 1;
    }
}

/** A count field such as "6e": one digit, as formatBuildingCode() writes it, then @p letter, from @p low to @p high. */
std::optional<int> countField(std::string_view field, char letter, int low, int high)
{
    if (field.size() != 2 || field.back() != letter)
        return std::nullopt;
    field.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

template <typename Enum> Enum wordField(const std::string &bad, std::string_view field)
{
    if (const auto value = parseOption<Enum>(field, Vocabulary::Word))
        return *value;
    throw std::invalid_argument(bad + "the " + std::string(optionField<Enum>()) + " '" + echoed(field, 20) +
                                "' is not one of " + optionNames<Enum>(Vocabulary::Word, ", "));
}

constexpr std::string_view CodeBlanks = " \t\r\n";

} // namespace

template <> std::span<const OptionValue<BuildingSize>> optionValues<BuildingSize>() noexcept
{
    return Sizes;
}

template <> std::span<const OptionValue<BuildingShape>> optionValues<BuildingShape>() noexcept
{
    return Shapes;
}

template <> std::span<const OptionValue<WallAmount>> optionValues<WallAmount>() noexcept
{
    return Walls;
}

template <> std::span<const OptionValue<Kind>> optionValues<Kind>() noexcept
{
    return Kinds;
}

template <> std::span<const OptionValue<SecretDoorAmount>> optionValues<SecretDoorAmount>() noexcept
{
    return SecretAmounts;
}

template <> std::string_view optionField<BuildingSize>() noexcept
{
    return "size";
}

template <> std::string_view optionField<BuildingShape>() noexcept
{
    return "shape";
}

template <> std::string_view optionField<WallAmount>() noexcept
{
    return "walls";
}

template <> std::span<const OptionValue<TimeOfDay>> optionValues<TimeOfDay>() noexcept
{
    return Times;
}

template <> std::string_view optionField<Kind>() noexcept
{
    return "kind";
}

template <> std::string_view optionField<SecretDoorAmount>() noexcept
{
    return "secret-doors";
}

template <> std::string_view optionField<TimeOfDay>() noexcept
{
    return "time";
}

std::string footerOptionsText(const GenerationOptions &options)
{
    std::string text = "Random Seed - " + options.SeedText;
    text += " Entrances - " + std::to_string(options.EntranceCount);
    text += " Floors - " + std::to_string(options.FloorCount);
    text += optionName(options.Shape, Vocabulary::Footer);
    text += optionName(options.SizeClass, Vocabulary::Footer);
    text += optionName(options.WallDensity, Vocabulary::Footer);
    return text;
}

std::string keyOptionsText(const GenerationOptions &options)
{
    std::string text(optionName(options.SizeClass, Vocabulary::Key));
    text.append(", ").append(optionName(options.Shape, Vocabulary::Key));
    text.append(", ").append(optionName(options.WallDensity, Vocabulary::Key));
    text.append(", ").append(counted(options.EntranceCount, "entrance", "entrances"));
    text.append(", ").append(counted(options.FloorCount, "floor", "floors"));
    if (options.FurnishAs != Kind::None)
        text.append(", furnished as ").append(optionName(options.FurnishAs, Vocabulary::Key));
    return text;
}

bool isValidUtf8(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        const std::uint32_t smallest = length == 2 ? 0x80u : length == 3 ? 0x800u : 0x10000u;
        if (code < smallest || (code >= 0xD800u && code <= 0xDFFFu) || code > 0x10FFFFu)
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string echoed(std::string_view text, std::size_t limit)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        if (characters == limit)
            return std::string(text.substr(0, i)) + "\u2026";
        // A lead byte takes the continuation bytes after it along, so no character is cut in two.
        const auto lead = static_cast<unsigned char>(text[i++]);
        for (int k = 0; lead >= 0xC2 && lead <= 0xF4 && k < 3 && i < text.size() &&
                        (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u;
             ++k)
            ++i;
    }
    return std::string(text);
}

void validate(const GenerationOptions &options)
{
    checkKnown(options.SizeClass, "building size");
    checkKnown(options.Shape, "building shape");
    checkKnown(options.WallDensity, "interior wall density");
    checkKnown(options.FurnishAs, "kind");
    checkKnown(options.SecretDoors, "secret door amount");
    checkKnown(options.Time, "time of day");
    if (options.EntranceCount < MinEntrances || options.EntranceCount > MaxEntrances)
        throw std::invalid_argument("entrance count " + std::to_string(options.EntranceCount) + " is outside " +
                                    std::to_string(MinEntrances) + " to " + std::to_string(MaxEntrances));
    if (options.FloorCount < MinFloors || options.FloorCount > MaxFloors)
        throw std::invalid_argument("floor count " + std::to_string(options.FloorCount) + " is outside " +
                                    std::to_string(MinFloors) + " to " + std::to_string(MaxFloors));
    if (!parseSeedText(options.SeedText))
        throw std::invalid_argument(invalidSeedMessage(options.SeedText));
    if (!isValidUtf8(options.Title))
        throw std::invalid_argument("the title is not valid UTF-8 text");
}

std::string formatBuildingCode(const GenerationOptions &options)
{
    validate(options);
    std::string code(BuildingCodeTag);
    code.append("-").append(encodeSeed(options.SeedText));
    code.append("-").append(optionName(options.SizeClass, Vocabulary::Word));
    code.append("-").append(optionName(options.Shape, Vocabulary::Word));
    code.append("-").append(optionName(options.WallDensity, Vocabulary::Word));
    code.append("-").append(std::to_string(options.EntranceCount)).append("e");
    code.append("-").append(std::to_string(options.FloorCount)).append("f");
    if (options.FurnishAs != Kind::None)
        code.append("-").append(optionName(options.FurnishAs, Vocabulary::Word));
    for (const auto &[amount, field] : SecretCodeFields)
        if (amount == options.SecretDoors)
            code.append("-").append(field);
    if (options.Time != GenerationOptions{}.Time)
        code.append("-").append(optionName(options.Time, Vocabulary::Word));
    return code;
}

GenerationOptions parseBuildingCode(std::string_view code)
{
    const std::size_t first = code.find_first_not_of(CodeBlanks);
    code = first == std::string_view::npos ? std::string_view() : code.substr(first);
    code = code.substr(0, code.find_last_not_of(CodeBlanks) + 1);
    const std::string bad = "building code '" + echoed(code) + "': ";
    const auto quoted = [](std::string_view field) { return "'" + echoed(field, 20) + "'"; };

    const std::vector<std::string_view> fields = splitFields(code);
    // The version first: a later version may have other fields.
    if (fields[0] != BuildingCodeTag)
        throw std::invalid_argument(bad + "unknown version tag " + quoted(fields[0]) + ", this program reads " +
                                    std::string(BuildingCodeTag));
    constexpr std::size_t FieldCount = 7;
    // The kind, the secret doors and the time are the fields a code may leave out.
    if (fields.size() < FieldCount || fields.size() > FieldCount + 3)
        throw std::invalid_argument(bad + "it has " + counted(static_cast<int>(fields.size()), "field", "fields") +
                                    ", not " + std::to_string(FieldCount) +
                                    " as in PW1-605-huge-irregular-lots-6e-5f to " + std::to_string(FieldCount + 3) +
                                    " as in PW1-605-huge-irregular-lots-6e-5f-inn-s1-night");

    GenerationOptions options;
    const std::optional<std::string> seed = decodeSeed(fields[1]);
    if (!seed || !parseSeedText(*seed))
        throw std::invalid_argument(bad + "the seed " + quoted(fields[1]) +
                                    " is not a whole number from -2147483648 to 2147483647");
    options.SeedText = *seed;
    options.SizeClass = wordField<BuildingSize>(bad, fields[2]);
    options.Shape = wordField<BuildingShape>(bad, fields[3]);
    options.WallDensity = wordField<WallAmount>(bad, fields[4]);
    const auto entrances = countField(fields[5], 'e', MinEntrances, MaxEntrances);
    if (!entrances)
        throw std::invalid_argument(bad + "the entrances " + quoted(fields[5]) + " are not 1e to " +
                                    std::to_string(MaxEntrances) + "e");
    options.EntranceCount = *entrances;
    const auto floors = countField(fields[6], 'f', MinFloors, MaxFloors);
    if (!floors)
        throw std::invalid_argument(bad + "the floors " + quoted(fields[6]) + " are not 1f to " +
                                    std::to_string(MaxFloors) + "f");
    options.FloorCount = *floors;

    // "s" and digits is the secret-door field however many it names, so that "-s3" is reported
    // as an amount of secret doors, not as a kind.
    const auto secretShaped = [](std::string_view field) {
        return field.size() >= 2 && field[0] == 's' &&
               field.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
    };
    const auto secretField = [](std::string_view field) -> std::optional<SecretDoorAmount> {
        for (const auto &[amount, word] : SecretCodeFields)
            if (word == field)
                return amount;
        return std::nullopt;
    };
    const auto timeField = [](std::string_view field) { return parseOption<TimeOfDay>(field, Vocabulary::Word); };
    std::size_t next = FieldCount;
    // The kind comes first when it is there, then the secret doors, then the time.
    if (next < fields.size() && !secretShaped(fields[next]) && !timeField(fields[next])) {
        options.FurnishAs = wordField<Kind>(bad, fields[next++]);
        // A building of no kind is written without the field: one code for each building.
        if (options.FurnishAs == Kind::None) {
            GenerationOptions canonical = options;
            if (next < fields.size())
                if (const auto amount = secretField(fields[next]))
                    canonical.SecretDoors = *amount;
            throw std::invalid_argument(bad + "a building of no kind is written without '-" +
                                        std::string(optionName(Kind::None, Vocabulary::Word)) + "', as " +
                                        formatBuildingCode(canonical));
        }
    }
    if (next < fields.size() && !timeField(fields[next])) {
        const auto amount = secretField(fields[next]);
        if (!amount)
            throw std::invalid_argument(bad + "the secret doors " + quoted(fields[next]) +
                                        " are not s1 (few) or s2 (some)");
        if (next + 1 < fields.size() && !timeField(fields[next + 1]))
            throw std::invalid_argument(bad + "the secret doors " + quoted(fields[next]) +
                                        " come last, after the kind");
        options.SecretDoors = *amount;
        ++next;
    }
    if (next < fields.size()) {
        options.Time = *timeField(fields[next]);
        if (next + 1 < fields.size())
            throw std::invalid_argument(bad + "the time " + quoted(fields[next]) +
                                        " comes last, after the kind and the secret doors");
        // The evening is the time a code names by leaving it out: one code for each building.
        if (options.Time == GenerationOptions{}.Time) {
            throw std::invalid_argument(
                bad + "the " + std::string(optionName(options.Time, Vocabulary::Word)) + " is written without '-" +
                std::string(optionName(options.Time, Vocabulary::Word)) + "', as " + formatBuildingCode(options));
        }
    }
    return options;
}

bool looksLikeBuildingCode(std::string_view text) noexcept
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || text.size() - first < 2)
        return false;
    const char p = text[first];
    const char w = text[first + 1];
    return (p == 'P' || p == 'p') && (w == 'W' || w == 'w');
}

} // namespace Plotwright::Generator
