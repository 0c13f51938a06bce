// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Running plotwright-cli through the shell, as a user runs it.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace Plotwright::Cli::Testing {

struct CliRun
{
    int exitCode = -1;
    std::string out; ///< standard output and standard error
};

/** A folder of the test's own, removed with what it holds when the object goes. */
struct TempFolder
{
    std::string path;
    TempFolder()
    {
        char name[] = "/tmp/plotwright-cli-test-XXXXXX";
        if (const char *made = mkdtemp(name))
            path = made;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
};

/** The bytes of the file at @p path; nothing for a file that cannot be read. */
inline std::string contents(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/** Runs @p command in the shell with the program's path in $CLI; its standard error joins the output. */
inline CliRun runShell(const std::string &command)
{
    CliRun run;
    const std::string full = "CLI='" + std::string(PLAN_CLI_PATH) + "'; { " + command + "; } 2>&1";
    FILE *pipe = popen(full.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/** Runs plotwright-cli with @p arguments (already quoted for the shell). */
inline CliRun runCli(const std::string &arguments)
{
    return runShell("\"$CLI\" " + arguments);
}

} // namespace Plotwright::Cli::Testing
