// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include <QJsonObject>

#include <string>
#include <string_view>
#include <vector>

namespace Plotwright::Export {

/** What a field of a Foundry scene must hold, as its data model declares it. */
enum class FoundryField
{
    Text,        ///< a string, not blank
    Id,          ///< a document id: 16 letters and digits
    LevelRef,    ///< the id of one of the scene's levels
    LevelRefs,   ///< an array of such ids
    Integer,     ///< a whole number from min to max
    Number,      ///< a finite number from min to max
    Boolean,     ///< true or false
    Choice,      ///< one of the numbers listed
    TextChoice,  ///< one of the strings listed
    Colour,      ///< "#rrggbb"
    FilePath,    ///< a relative path of Foundry's user data: no "..", not absolute
    Coordinates, ///< four whole numbers
    TextList,    ///< an array of strings
};

/** One row of the check: a field by its path ("walls[].c"), what it must hold, and where that is declared. */
struct FoundryFieldRule
{
    std::string_view path;
    FoundryField kind;
    bool required = false;
    double min = 0;
    double max = 0;
    std::vector<double> choices;
    std::vector<std::string_view> words;
    std::string_view source; ///< the documentation page or data model declaration
};

/** Every field a Plotwright scene writes, with its type and range. */
[[nodiscard]] const std::vector<FoundryFieldRule> &foundryFieldRules();

/**
 * The problems of @p scene against the rules: a field of the wrong type or out of range, a field
 * no rule knows, a required field missing, an id given twice, a level named that the scene lacks,
 * a level whose top is below its bottom. Each reads "<path>: <problem>"; none for a good scene.
 */
[[nodiscard]] std::vector<std::string> checkFoundryScene(const QJsonObject &scene);

} // namespace Plotwright::Export
