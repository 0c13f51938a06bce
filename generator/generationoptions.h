// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Plotwright::Generator {

enum class BuildingSize
{
    Tiny,
    Small,
    Medium,
    Large,
    Huge
};

enum class BuildingShape
{
    Square,
    Rectangular,
    Irregular
};

enum class WallAmount
{
    AFew,
    Normal,
    Lots
};

/** What a building is furnished as: None leaves today's bare plan. */
enum class Kind
{
    None,
    House,
    Inn,
    Temple,
    Keep,
    Shop,
    Manor
};

/** How many doors are hidden as secret doors, all of them into rooms that have no other way in. */
enum class SecretDoorAmount
{
    None,
    Few, ///< at most one a floor
    Some ///< about a third of the doors that could be
};

/** The time of day a furnished building's people are shown at. */
enum class TimeOfDay
{
    Morning,
    Day,
    Evening,
    Night
};

/** The limits of the counts; the lists of the options window and the Floor menu run from Min to Max. */
inline constexpr int MinEntrances = 1;
inline constexpr int MaxEntrances = 6;
inline constexpr int MinFloors = 1;
inline constexpr int MaxFloors = 5;

/** The user's choices for one building. */
struct GenerationOptions
{
    BuildingSize SizeClass = BuildingSize::Medium;
    BuildingShape Shape = BuildingShape::Rectangular;
    WallAmount WallDensity = WallAmount::Normal;
    int EntranceCount = 1; ///< MinEntrances to MaxEntrances
    int FloorCount = 1;    ///< MinFloors to MaxFloors
    /** The seed as the user wrote it (decimal, or hexadecimal after "$", "x" or "0x"): the one source of the seed. */
    std::string SeedText = "68026724";
    std::string Title;
    /** What the rooms are furnished as; it never changes the walls, doors or draws of the building. */
    Kind FurnishAs = Kind::None;
    /** Which doors are secret; chosen like the furniture, so the walls, doors and draws stay as they are. */
    SecretDoorAmount SecretDoors = SecretDoorAmount::None;
    /** When the people of a furnished building are shown; chosen like the furniture, from draws of its own. */
    TimeOfDay Time = TimeOfDay::Evening;

    friend bool operator==(const GenerationOptions &, const GenerationOptions &) = default;
};

/** The places an option's value is named in, each with its own words. */
enum class Vocabulary
{
    Word,   ///< the command line's values, the JSON "options" and the building code: "huge", "few"
    Window, ///< the options window's buttons: "Huge", "A Few"
    Footer, ///< the printed page's footer pieces, blanks included: "Huge Building - ", " Irregular"
    Key,    ///< the key's and the text format's option line: "huge", "lots of walls"
};

/** One value of a chosen option with its name in every vocabulary. */
template <typename Enum> struct OptionValue
{
    Enum value;
    std::string_view word;
    std::string_view window;
    std::string_view footer;
    std::string_view key;

    [[nodiscard]] constexpr std::string_view name(Vocabulary vocabulary) const noexcept
    {
        switch (vocabulary) {
        case Vocabulary::Word:
            return word;
        case Vocabulary::Window:
            return window;
        case Vocabulary::Footer:
            return footer;
        case Vocabulary::Key:
            return key;
        }
        return word;
    }
};

/** Every value of @p Enum in the order of the enum, with its names. */
template <typename Enum> [[nodiscard]] std::span<const OptionValue<Enum>> optionValues() noexcept;
template <> [[nodiscard]] std::span<const OptionValue<BuildingSize>> optionValues<BuildingSize>() noexcept;
template <> [[nodiscard]] std::span<const OptionValue<BuildingShape>> optionValues<BuildingShape>() noexcept;
template <> [[nodiscard]] std::span<const OptionValue<WallAmount>> optionValues<WallAmount>() noexcept;
template <> [[nodiscard]] std::span<const OptionValue<Kind>> optionValues<Kind>() noexcept;
template <> [[nodiscard]] std::span<const OptionValue<SecretDoorAmount>> optionValues<SecretDoorAmount>() noexcept;
template <> [[nodiscard]] std::span<const OptionValue<TimeOfDay>> optionValues<TimeOfDay>() noexcept;

/** What the command line's flag, the JSON key and the building code's field call the option: "size", "shape", "walls".
 */
template <typename Enum> [[nodiscard]] std::string_view optionField() noexcept;
template <> [[nodiscard]] std::string_view optionField<BuildingSize>() noexcept;
template <> [[nodiscard]] std::string_view optionField<BuildingShape>() noexcept;
template <> [[nodiscard]] std::string_view optionField<WallAmount>() noexcept;
template <> [[nodiscard]] std::string_view optionField<Kind>() noexcept;
template <> [[nodiscard]] std::string_view optionField<SecretDoorAmount>() noexcept;
template <> [[nodiscard]] std::string_view optionField<TimeOfDay>() noexcept;

/** The name of @p value in @p vocabulary; empty for a value outside the enum. */
template <typename Enum> [[nodiscard]] std::string_view optionName(Enum value, Vocabulary vocabulary) noexcept
{
    for (const OptionValue<Enum> &known : optionValues<Enum>())
        if (known.value == value)
            return known.name(vocabulary);
    return {};
}

/** The value that @p vocabulary calls @p name, matched exactly. */
template <typename Enum> [[nodiscard]] std::optional<Enum> parseOption(std::string_view name, Vocabulary vocabulary)
{
    for (const OptionValue<Enum> &known : optionValues<Enum>())
        if (known.name(vocabulary) == name)
            return known.value;
    return std::nullopt;
}

/** The names of every value in @p vocabulary joined by @p separator: "tiny|small|medium|large|huge". */
template <typename Enum> [[nodiscard]] std::string optionNames(Vocabulary vocabulary, std::string_view separator)
{
    std::string names;
    for (const OptionValue<Enum> &known : optionValues<Enum>()) {
        if (!names.empty())
            names += separator;
        names += known.name(vocabulary);
    }
    return names;
}

/**
 * The options as the printed page's footer words them, up to and without the credit and the date:
 * "Random Seed - 605 Entrances - 6 Floors - 5 Irregular" + "Huge Building - Lots of Internal Walls".
 */
[[nodiscard]] std::string footerOptionsText(const GenerationOptions &options);

/**
 * The options as the key and the text format word them: "huge, irregular, lots of walls, 6 entrances, 5 floors",
 * then ", furnished as an inn" for a building with a kind.
 */
[[nodiscard]] std::string keyOptionsText(const GenerationOptions &options);

/** Whether @p text is well-formed UTF-8. */
[[nodiscard]] bool isValidUtf8(std::string_view text) noexcept;

/**
 * Throws std::invalid_argument naming the first field of @p options that cannot make a building:
 * a value out of range, a seed text that is no integer, a title that is not UTF-8.
 */
void validate(const GenerationOptions &options);

/**
 * @p text as a message quotes it: its first @p limit characters and "…" when it is longer, so that
 * a pasted page does not bury the message. A byte that is not UTF-8 counts as one character.
 */
[[nodiscard]] std::string echoed(std::string_view text, std::size_t limit = 60);

/** The version tag that begins every building code this program writes. */
inline constexpr std::string_view BuildingCodeTag = "PW1";

/**
 * The building code of @p options: one line that names the building exactly and is safe in chat,
 * file names and addresses, "PW1-<seed>-<size>-<shape>-<walls>-<entrances>e-<floors>f", such as
 * "PW1-605-huge-irregular-lots-6e-5f", then "-inn" for a building furnished as an inn, then "-s1" for a few
 * secret doors or "-s2" for some, then the time of day when it is not the evening ("-night"). The seed field is the
 * seed text as written, its blanks as
 * "_", "+" as "p", "-" as "m" and "$" as "h" ("-42" gives "m42", "$2A" gives "h2A"). The title is
 * not part of it. Throws std::invalid_argument for options that validate() refuses.
 */
[[nodiscard]] std::string formatBuildingCode(const GenerationOptions &options);

/**
 * The options that @p code names, with an empty title; blanks around the code are ignored, a
 * code without a kind is furnished as None, one without the secret-door field has none and one
 * without a time shows the evening.
 * Throws std::invalid_argument naming the field that is wrong (an unknown version tag included).
 */
[[nodiscard]] GenerationOptions parseBuildingCode(std::string_view code);

/**
 * Whether @p text is meant as a building code rather than a seed text: after leading blanks it
 * begins with "PW" in either case, which no seed text does.
 */
[[nodiscard]] bool looksLikeBuildingCode(std::string_view text) noexcept;

} // namespace Plotwright::Generator
