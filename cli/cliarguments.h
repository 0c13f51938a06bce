// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "generator/generationoptions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Plotwright::Cli {

/** What the command line asked for. */
struct CliArguments
{
    Generator::GenerationOptions options;
    std::int32_t seed = 68026724;
    int count = 1;
    std::string format = "json";
    std::string output;     ///< file (or file prefix) for the picture formats
    int level = 1;          ///< the level of the one-level picture formats
    int pixelsPerGrid = 16; ///< picture scale of --format uvtt
    bool help = false;
};

/** A command line that cannot be run; the program prints the message and ends with exit code 2. */
struct CliError
{
    std::string message;
    bool showUsage = true;
};

/** Reads the arguments after the program name; throws CliError for anything it cannot use. */
[[nodiscard]] CliArguments parseArguments(const std::vector<std::string> &args);

/** The usage text, ending in a newline. */
[[nodiscard]] std::string usageText();

} // namespace Plotwright::Cli
