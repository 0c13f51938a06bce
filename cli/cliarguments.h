// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#pragma once

#include "export/formats.h"
#include "generator/generationoptions.h"

#include <string>
#include <vector>

namespace Plotwright::Cli {

/** What the command line asked for. */
struct CliArguments
{
    /** The options of the first building; its SeedText is the seed as given. */
    Generator::GenerationOptions options;
    int count = 1;
    Export::Format format = Export::Format::Json;
    std::string output; ///< file (or file prefix) for the formats that write files, byte for byte
    Export::ExportSettings settings;
    bool help = false;
    /** The plan file --open reads in place of generating a building; empty when none. */
    std::string open;
    /** The Universal VTT files --check-uvtt checks; nothing is generated then. */
    std::vector<std::string> checkFiles;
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
