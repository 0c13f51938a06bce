// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers

// A desktop save ended by a signal: the program is killed while its hidden temporary exists, and
// leaves the plan's file whole and nothing else beside it.

#include "export/planfiles.h"
#include "generator/generationoptions.h"
#include "plan/plan.h"
#include "plan/planfile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Plotwright;
namespace fs = std::filesystem;

namespace {

constexpr auto Bound = std::chrono::seconds(60); // generous: the machine may be busy; nothing here is timed

std::string contents(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> entries(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    return names;
}

/** Whether @p names holds the hidden temporary of a save of @p file. */
bool holdsTemporary(const std::vector<std::string> &names, const std::string &file)
{
    const std::string start = "." + file + ".";
    for (const std::string &name : names) {
        if (name.starts_with(start) && name.ends_with(".tmp"))
            return true;
    }
    return false;
}

class SaveSignal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "plotwright-save-signal-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
};

} // namespace

TEST_F(SaveSignal, ATerminatedSaveLeavesTheOldFileWholeAndNoTemporary)
{
    const std::string name = "stag.plotwright";
    const fs::path file = folder / name;
    Generator::GenerationOptions small;
    small.SizeClass = Generator::BuildingSize::Tiny;
    const std::string original = Document::writePlan(Document::makePlan(small));
    {
        std::ofstream out(file, std::ios::binary);
        out << original;
    }
    // Three kills: each lands while a temporary is there, at whatever point of the save it is.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            // Its "saving" goes with Qt's messages, to the test's standard error.
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ::execl(PLAN_SAVE_HOST, PLAN_SAVE_HOST, file.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        bool seen = false;
        const auto deadline = std::chrono::steady_clock::now() + Bound;
        int status = 0;
        bool ended = false;
        while (!seen && std::chrono::steady_clock::now() < deadline) {
            if (holdsTemporary(entries(folder), name)) {
                seen = true;
                break;
            }
            if (::waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_FALSE(ended) << "the stand-in ended by itself with status " << status;
        ::kill(child, seen ? SIGTERM : SIGKILL);
        ASSERT_TRUE(seen) << "no save was seen under way";
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
            << "ended as SIGTERM ends a program, status " << status;
        EXPECT_EQ(entries(folder), std::vector<std::string>{name}) << "nothing but the plan's file is left";
        // The file is the old one or a whole new save, never a part of one.
        const std::string now = contents(file);
        std::string error;
        EXPECT_TRUE(now == original || Export::readPlanFile(file.string(), error).has_value()) << error;
    }
}
