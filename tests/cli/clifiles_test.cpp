// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// plotwright-cli's files and standard output when writing fails: full file systems, devices,
// FIFOs, multi-file exports and names that are not UTF-8. Every node and mount is the test's own.
#include "clirun.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace Plotwright::Cli::Testing;

namespace {

void put(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/** The names in @p folder, hidden ones included. */
std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/**
 * Starts plotwright-cli with @p arguments and @p environment (an empty value unsets the name),
 * with every signal at its default and unblocked, as a terminal would start it, and no core file.
 * Returns its process id, or -1.
 */
pid_t startCli(const std::vector<std::string> &arguments,
               const std::vector<std::pair<std::string, std::string>> &environment = {})
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    for (const auto &[name, value] : environment) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // A shell's background job would ignore SIGINT and SIGQUIT; this one takes every signal.
    for (int signal = 1; signal < NSIG; ++signal)
        std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::vector<char *> argv{const_cast<char *>(PLAN_CLI_PATH)};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    execv(PLAN_CLI_PATH, argv.data());
    _exit(127);
}

/** The wait status of @p child once it has ended. */
int waitForChild(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

/** Polls @p done every 5 ms for up to 60 s (a bound against a hang, not a timing); whether it came true. */
bool waitUntil(const std::function<bool()> &done)
{
    for (int wait = 0; wait < 12000; ++wait) {
        if (done())
            return true;
        usleep(5000);
    }
    return false;
}

class CliFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "plotwright-clifiles-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        if (mounted)
            umount2(mountPoint.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    /** Mounts a tmpfs of @p kib KiB at folder/small, or skips when that cannot be done. */
    bool mountSmall(int kib)
    {
        mountPoint = folder / "small";
        fs::create_directory(mountPoint);
        const std::string options = "size=" + std::to_string(kib) + "k";
        if (geteuid() != 0 || mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return false;
        mounted = true;
        return true;
    }

    fs::path folder;
    fs::path mountPoint;
    bool mounted = false;
};

TEST_F(CliFiles, AFullFileSystemKeepsTheOldFileAndSaysWhy)
{
    if (!mountSmall(64))
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    const fs::path target = mountPoint / "plan.svg";
    const std::string old(4096, 'o');
    put(target, old);
    // Fill what is left, so the new file has no room at all.
    runShell("head -c 1M /dev/zero > '" + (mountPoint / "filler").string() + "'");
    for (const char *format : {"svg", "png"}) {
        SCOPED_TRACE(format);
        const CliRun run =
            runShell("\"$CLI\" --size huge --format " + std::string(format) + " --output '" + target.string() + "'");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "plotwright-cli: cannot write " + target.string() + ": No space left on device\n");
        EXPECT_EQ(contents(target), old);
        EXPECT_EQ(namesIn(mountPoint), (std::vector<std::string>{"filler", "plan.svg"}));
    }
}

TEST_F(CliFiles, DevicesAndFifosAreWrittenThroughAndStayWhatTheyAre)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make device nodes";
    const fs::path sink = folder / "sink";
    const fs::path full = folder / "full";
    ASSERT_EQ(mknod(sink.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);

    const CliRun toSink = runShell("\"$CLI\" --format svg --output '" + sink.string() + "'");
    EXPECT_EQ(toSink.exitCode, 0) << toSink.out;
    const CliRun toFull = runShell("\"$CLI\" --format png --output '" + full.string() + "'");
    EXPECT_EQ(toFull.exitCode, 1);
    EXPECT_EQ(toFull.out, "plotwright-cli: cannot write " + full.string() + ": No space left on device\n");
    // Standard output on a full device: the first building's failure ends the run.
    const CliRun json = runShell("\"$CLI\" --count 100000 > '" + full.string() + "'");
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out, "plotwright-cli: cannot write standard output: No space left on device\n");
    for (const fs::path &node : {sink, full}) {
        struct stat info
        {
        };
        ASSERT_EQ(stat(node.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << node;
    }

    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The shell holds the FIFO open for reading and writing first, so a reader is there whenever
    // the program opens it; cat sees the end once both the program and the shell have closed it.
    const CliRun throughFifo = runShell("exec 3<>'" + fifo.string() + "'; cat '" + fifo.string() + "' > '" +
                                        (folder / "read").string() + "' 3>&- & \"$CLI\" --format svg --output '" +
                                        fifo.string() + "'; status=$?; exec 3>&-; wait; exit $status");
    EXPECT_EQ(throughFifo.exitCode, 0) << throughFifo.out;
    EXPECT_NE(contents(folder / "read").find("<svg"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(CliFiles, AFifoWithNoReaderFailsAtOnceAndStaysAFifo)
{
    const fs::path fifo = folder / "f";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Without a reader the open used to wait for ever; the timeout only keeps a fault from hanging the suite.
    const CliRun run = runShell("cd '" + folder.string() + "' && timeout 60 \"$CLI\" --format png --output f");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "plotwright-cli: cannot write f: no process is reading this pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"f"});
}

TEST_F(CliFiles, OurOwnStandardOutputByAnyNameKeepsTheShellsAppend)
{
    // ">>" opens the file for appending; reopening it by name would truncate what it held.
    // Our own links to the process's streams, as /dev/stdout and /dev/stderr are, and "-".
    const fs::path notes = folder / "notes.md";
    const fs::path out = folder / "out";
    const fs::path err = folder / "err";
    fs::create_symlink("/proc/self/fd/1", out);
    fs::create_symlink("/proc/self/fd/2", err);
    for (const std::string &name : {out.string(), std::string("-")}) {
        SCOPED_TRACE(name);
        put(notes, "notes\n");
        const CliRun run =
            runShell("\"$CLI\" --size tiny --format key --output '" + name + "' >> '" + notes.string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.out;
        const std::string kept = contents(notes);
        EXPECT_EQ(kept.rfind("notes\n# Untitled\n", 0), 0U) << kept.substr(0, 40);
        EXPECT_NE(kept.find("| 1 |"), std::string::npos);
    }
    // Standard error by name goes where the shell sent it, appended too.
    put(notes, "notes\n");
    const CliRun toError =
        runShell("\"$CLI\" --size tiny --format key --output '" + err.string() + "' 2>> '" + notes.string() + "'");
    EXPECT_EQ(toError.exitCode, 0) << toError.out;
    EXPECT_EQ(contents(notes).rfind("notes\n# Untitled\n", 0), 0U);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"err", "notes.md", "out"}));
    EXPECT_TRUE(fs::is_symlink(out) && fs::is_symlink(err));
}

TEST_F(CliFiles, AFileTheUserMayNotWriteIsKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    // Root may write anything; the case is a normal user's, who may rename over a read-only file.
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (runShell(asNobody + "\"$CLI\" --help > /dev/null").exitCode != 0 &&
        runShell("runuser -u nobody -- \"$CLI\" --help > /dev/null").exitCode != 0)
        GTEST_SKIP() << "neither setpriv nor runuser can run the program as nobody here";
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const fs::path keep = folder / "keep.png";
    put(keep, "PRECIOUS\n");
    ASSERT_EQ(chmod(keep.c_str(), 0444), 0);
    const CliRun run =
        runShell("cd '" + folder.string() + "' && " + asNobody + "\"$CLI\" --format png --output keep.png");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "plotwright-cli: cannot write keep.png: Permission denied\n");
    EXPECT_EQ(contents(keep), "PRECIOUS\n");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"keep.png"});
}

TEST_F(CliFiles, ASignalDuringAWriteLeavesNoHiddenFileNorRuntimeFolder)
{
    // Every signal whose default ends the program and that a user, kill, timeout or a limit sends.
    const fs::path temp = folder / "temp";
    const fs::path out = folder / "out";
    fs::create_directory(temp);
    fs::create_directory(out);
    const std::vector<std::pair<std::string, std::string>> noRuntime = {{"XDG_RUNTIME_DIR", ""},
                                                                        {"TMPDIR", temp.string()}};
    for (const int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGPROF, SIGVTALRM, SIGXCPU, SIGPWR}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = startCli({"--size", "huge", "--walls", "lots", "--shape", "irregular", "--count", "20",
                                      "--format", "png", "--ppg", "256", "--output", (out / "p.png").string()},
                                     noRuntime);
        ASSERT_GE(child, 0);
        // The signal goes in as soon as a hidden temporary is there: the moment it was made.
        const bool writing = waitUntil([&] {
            return std::ranges::any_of(namesIn(out), [](const std::string &name) { return name.ends_with(".tmp"); });
        });
        EXPECT_TRUE(writing) << "no temporary appeared";
        const std::vector<std::string> runtime = namesIn(temp);
        kill(child, signal);
        const int status = waitForChild(child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        ASSERT_EQ(runtime.size(), 1U);
        EXPECT_TRUE(runtime.front().starts_with("plotwright-cli-")) << runtime.front();
        EXPECT_EQ(namesIn(temp), std::vector<std::string>{});
        for (const std::string &name : namesIn(out)) {
            EXPECT_NE(name.front(), '.') << name;
            fs::remove(out / name);
        }
    }
}

TEST_F(CliFiles, AFileOverTheSizeLimitFailsWithAMessage)
{
    // ulimit -f raises SIGXFSZ at the write that passes it; the run says so and leaves no temporary.
    const fs::path target = folder / "big.png";
    const CliRun run =
        runShell("ulimit -f 64 && \"$CLI\" --size huge --format png --ppg 64 --output '" + target.string() + "'");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "plotwright-cli: cannot write " + target.string() + ": File too large\n");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{});
}

TEST_F(CliFiles, APathAsLongAsTheSystemTakesIsWrittenWithItsHiddenTemporary)
{
    // Folders of 200 characters down to a path of 4,081, the longest the shell can still write
    // beside a hidden name 18 characters longer than the file's own.
    std::string path = folder.string();
    while (path.size() + 201 + 20 < 4081) {
        path += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path.size();
    }
    path += "/" + std::string(4081 - path.size() - 1 - 4, 'k') + ".svg";
    ASSERT_EQ(path.size(), 4081U);
    const CliRun run = runShell("\"$CLI\" --size tiny --format svg --output '" + path + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(contents(path).rfind("<?xml", 0), 0U);
    const fs::path last = fs::path(path).parent_path();
    EXPECT_EQ(namesIn(last).size(), 1U) << "no hidden temporary left beside it";
}

TEST_F(CliFiles, StandardOutputByNameIsWrittenThrough)
{
    // Our own link to the process's standard output, as /dev/stdout is: never renamed over.
    const fs::path link = folder / "stdout";
    fs::create_symlink("/proc/self/fd/1", link);
    const fs::path redirected = folder / "redirected.svg";
    const CliRun run =
        runShell("\"$CLI\" --format svg --output '" + link.string() + "' > '" + redirected.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(contents(redirected).rfind("<?xml", 0), 0U);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "/proc/self/fd/1");
}

TEST_F(CliFiles, AClosedPipeStopsTheRunWithAMessage)
{
    const CliRun run = runShell("{ \"$CLI\" --count 100000 --size huge; echo \"exit $?\" >&2; } | head -c 10 > '" +
                                (folder / "head").string() + "'");
    EXPECT_NE(run.out.find("plotwright-cli: cannot write standard output: Broken pipe\nexit 1\n"), std::string::npos)
        << run.out;
}

TEST_F(CliFiles, EveryFloorOrNone)
{
    const fs::path prefix = folder / "keep";
    put(folder / "keep-L1.dd2vtt", "old 1");
    put(folder / "keep-L2.dd2vtt", "old 2");
    fs::create_directory(folder / "keep-L3.dd2vtt");
    const std::string command = "\"$CLI\" --floors 3 --format uvtt --output '" + prefix.string() + "'";
    const CliRun failed = runShell(command);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.out.find("cannot write " + prefix.string() + "-L3.dd2vtt: Is a directory"), std::string::npos)
        << failed.out;
    EXPECT_EQ(contents(folder / "keep-L1.dd2vtt"), "old 1");
    EXPECT_EQ(contents(folder / "keep-L2.dd2vtt"), "old 2");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"keep-L1.dd2vtt", "keep-L2.dd2vtt", "keep-L3.dd2vtt"}));

    fs::remove(folder / "keep-L3.dd2vtt");
    const CliRun written = runShell(command);
    EXPECT_EQ(written.exitCode, 0) << written.out;
    for (int level = 1; level <= 3; ++level)
        EXPECT_NE(contents(folder / ("keep-L" + std::to_string(level) + ".dd2vtt")).find("\"format\":0.3"),
                  std::string::npos);
}

/** The floors of a three-floor Universal VTT set of @p seed, as a run with nothing else going on writes them. */
std::vector<std::string> referenceFloors(const fs::path &folder, const std::string &seed)
{
    const fs::path prefix = folder / ("reference-" + seed);
    const CliRun run = runCli("--floors 3 --seed " + seed + " --format uvtt --output '" + prefix.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    std::vector<std::string> floors;
    for (int level = 1; level <= 3; ++level)
        floors.push_back(contents(prefix.string() + "-L" + std::to_string(level) + ".dd2vtt"));
    return floors;
}

using FloorSets = std::vector<std::pair<std::string, std::vector<std::string>>>;

/**
 * Whose floor each of the three at @p prefix is, as "A A B": the name of the set in @p sets whose
 * bytes it holds, "?" for none of them, "-" where there is no file.
 */
std::string floorOwners(const fs::path &prefix, const FloorSets &sets)
{
    std::string owners;
    for (std::size_t floor = 0; floor < 3; ++floor) {
        const fs::path file = prefix.string() + "-L" + std::to_string(floor + 1) + ".dd2vtt";
        std::string owner = fs::exists(file) ? "?" : "-";
        for (const auto &[name, floors] : sets) {
            if (fs::exists(file) && contents(file) == floors[floor])
                owner = name;
        }
        owners += (floor > 0 ? " " : "") + owner;
    }
    return owners;
}

const std::vector<std::string> SetNames = {"keep-L1.dd2vtt", "keep-L2.dd2vtt", "keep-L3.dd2vtt"};

TEST_F(CliFiles, ASignalWhileTheFloorsArePutInPlaceStillLeavesEveryFloorNew)
{
    // The writer's own pause between renames holds the set half in place long enough for the signal.
    const fs::path references = folder / "references";
    fs::create_directory(references);
    const std::vector<std::string> expected = referenceFloors(references, "1");
    const FloorSets sets = {{"new", expected}, {"old", {"old 1", "old 2", ""}}};
    const fs::path set = folder / "set";
    fs::create_directory(set);
    const fs::path prefix = set / "keep";
    for (const int signal : {SIGTERM, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        // Floors 1 and 2 are there already, floor 3 is new.
        put(set / "keep-L1.dd2vtt", "old 1");
        put(set / "keep-L2.dd2vtt", "old 2");
        const pid_t child = startCli({"--floors", "3", "--seed", "1", "--format", "uvtt", "--output", prefix.string()},
                                     {{"PLOTWRIGHT_TEST_RENAME_PAUSE_MS", "1000"}});
        ASSERT_GE(child, 0);
        EXPECT_TRUE(waitUntil([&] { return contents(set / "keep-L1.dd2vtt") == expected[0]; }));
        const std::string second = contents(set / "keep-L2.dd2vtt");
        kill(child, signal);
        const int status = waitForChild(child);
        EXPECT_EQ(second, "old 2") << "the signal came after the second floor was in place";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(floorOwners(prefix, sets), "new new new");
        EXPECT_EQ(namesIn(set), SetNames);
        for (const std::string &name : namesIn(set))
            fs::remove(set / name);
    }
}

TEST_F(CliFiles, TwoExportsToOnePrefixTakeTurns)
{
    const fs::path references = folder / "references";
    fs::create_directory(references);
    const std::vector<std::string> first = referenceFloors(references, "1");
    const std::vector<std::string> second = referenceFloors(references, "2");
    const FloorSets sets = {{"first", first}, {"second", second}};
    struct Case
    {
        std::string name;
        std::string firstPause; // between the first writer's renames
        int firstSignal;        // sent to the first writer once the second is waiting; 0 for none
        int secondExit;
        std::string secondOut;
    };
    const fs::path set = folder / "set";
    const fs::path prefix = set / "keep";
    const std::vector<Case> cases = {
        {"the first writer holds the set longer than the second waits", "4000", 0, 1,
         "plotwright-cli: cannot write " + prefix.string() +
             ": another export is writing these files; try again once it has finished\n"},
        {"the first writer ends while the second waits", "500", 0, 0, ""},
        {"the first writer is ended by a signal while the second waits", "1000", SIGTERM, 0, ""},
    };
    fs::create_directory(set);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t writer = startCli({"--floors", "3", "--seed", "1", "--format", "uvtt", "--output", prefix.string()},
                                      {{"PLOTWRIGHT_TEST_RENAME_PAUSE_MS", c.firstPause}});
        ASSERT_GE(writer, 0);
        // Its first floor in place: it is putting the set in place, and holds it.
        EXPECT_TRUE(waitUntil([&] { return contents(set / "keep-L1.dd2vtt") == first[0]; }));
        EXPECT_TRUE(fs::exists(set / ".keep.lock"));
        // The second writer, a different building, through the shell as a user starts it; the
        // signal reaches the first while the second waits for the set.
        std::string signalFirst;
        if (c.firstSignal != 0)
            signalFirst = "(sleep 0.3; kill -" + std::to_string(c.firstSignal) + " " + std::to_string(writer) + ") & ";
        const CliRun run =
            runShell(signalFirst + "\"$CLI\" --floors 3 --seed 2 --format uvtt --output '" + prefix.string() + "'");
        const int status = waitForChild(writer);
        EXPECT_EQ(run.exitCode, c.secondExit);
        EXPECT_EQ(run.out, c.secondOut);
        if (c.firstSignal != 0)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.firstSignal) << "status " << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(floorOwners(prefix, sets), c.secondExit == 0 ? "second second second" : "first first first");
        // The lock file goes with the writer that held it last.
        EXPECT_EQ(namesIn(set), SetNames);
        for (const std::string &name : namesIn(set))
            fs::remove(set / name);
    }
}

TEST_F(CliFiles, NamesAreUsedByteForByte)
{
    // Two names that are not UTF-8 and differ only in the byte that is not.
    const std::string first = (folder / "plan-\xff.svg").string();
    const std::string second = (folder / "plan-\xfe.svg").string();
    EXPECT_EQ(
        runShell("\"$CLI\" --format svg --output \"$(printf '" + folder.string() + "/plan-\\377.svg')\"").exitCode, 0);
    EXPECT_EQ(runShell("\"$CLI\" --seed 5 --format svg --output \"$(printf '" + folder.string() + "/plan-\\376.svg')\"")
                  .exitCode,
              0);
    ASSERT_TRUE(fs::exists(first));
    ASSERT_TRUE(fs::exists(second));
    EXPECT_NE(contents(first), contents(second));
}

} // namespace
