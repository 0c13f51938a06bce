// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "buildingreport.h"
#include "cliarguments.h"
#include "generator/buildinggenerator.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

using namespace Plotwright;

int main(int argc, char **argv)
{
    Cli::CliArguments arguments;
    try {
        arguments = Cli::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Cli::CliError &error) {
        std::cerr << "plotwright-cli: " << error.message << "\n";
        if (error.showUsage)
            std::cerr << Cli::usageText();
        return 2;
    }
    if (arguments.help) {
        std::cout << Cli::usageText();
        return 0;
    }

    // One generator for every building, as in the desktop program: what one building leaves
    // behind must not change the next.
    Generator::BuildingGenerator generator;
    auto seed = static_cast<std::uint32_t>(arguments.seed);
    for (int i = 0; i < arguments.count; ++i, ++seed) {
        const auto value = static_cast<std::int32_t>(seed);
        Generator::GenerationOptions options = arguments.options;
        if (i > 0)
            options.SeedText = std::to_string(value);
        generator.seed(value);
        generator.GenerateBuilding(options);
        if (arguments.format == "text")
            std::cout << (i > 0 ? "\n" : "") << Cli::buildingText(generator, value);
        else
            std::cout << Cli::buildingJson(generator, value) << "\n";
    }
    return std::cout.good() ? 0 : 1;
}
