// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
#include "cliarguments.h"
#include "export/buildingreport.h"
#include "export/filereading.h"
#include "export/formats.h"
#include "export/planfiles.h"
#include "export/roomkey.h"
#include "export/safefile.h"
#include "export/uvttcheck.h"
#include "generator/building.h"
#include "generator/buildinggenerator.h"
#include "generator/seedtext.h"
#include "plan/planfile.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Plotwright;

namespace {

/**
 * A runtime folder for Qt where the environment gives none that is the user's own (cron, ssh, su):
 * without one Qt warns on standard error and leaves /tmp/runtime-<user> behind. This one is
 * private and removed again when the program ends, also by a signal.
 */
class RuntimeFolder
{
public:
    RuntimeFolder()
    {
        if (usable(qgetenv("XDG_RUNTIME_DIR").toStdString()))
            return;
        std::error_code noTemp;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
        if (noTemp)
            return;
        m_made = Export::makeTemporaryFolder((temp / "plotwright-cli-XXXXXX").string());
        if (!m_made.empty())
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_made));
    }
    ~RuntimeFolder()
    {
        if (!m_made.empty())
            Export::removeTemporaryFolder(m_made);
    }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

private:
    /** Whether @p folder is a folder of the user's own that only they may enter, as Qt asks. */
    static bool usable(const std::string &folder)
    {
        struct stat status
        {
        };
        return !folder.empty() && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
               status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
    }

    std::string m_made;
};

/**
 * A message as the terminal should show it: paths and seed texts in it are the user's bytes, and a
 * newline or an escape sequence among them must not forge a line or reach the terminal.
 */
std::string shown(const std::string &message)
{
    return Export::printableText(message);
}

/** Warns on standard error of each file just written at @p path that is larger than a tabletop takes. */
void warnOfLargeFiles(const Generator::Building &building, Export::Format format,
                      const Export::ExportSettings &settings, const std::string &path)
{
    for (const std::string &file : Export::exportPaths(building, format, settings, path)) {
        std::error_code failure;
        const std::uintmax_t bytes = std::filesystem::file_size(file, failure);
        if (failure)
            continue;
        if (const std::string warning = Export::fileSizeWarning(bytes, format); !warning.empty())
            std::cerr << "plotwright-cli: warning: " << shown(file) << ": " << shown(warning) << "\n";
    }
}

/**
 * --check-uvtt: each file's findings on standard output, as they come. Returns 2 when a file
 * cannot be read, else 1 when one breaks an importer's rule, else 0; warnings alone leave it 0.
 */
int checkUvttFiles(const std::vector<std::string> &files)
{
    // A picture that cannot be read is a finding of its file; Qt's image readers would say so
    // again on standard error ("Corrupt JPEG data"), with no file named.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    int exitCode = 0;
    for (const std::string &file : files) {
        // A FIFO or a device is refused without waiting on it, and a file too large without reading it.
        std::string bytes, reason;
        if (!Export::readRegularFile(file, Export::UvttMaxFileBytes, bytes, reason)) {
            std::cerr << "plotwright-cli: cannot read " << shown(file) << ": " << shown(reason) << "\n";
            exitCode = 2;
            continue;
        }
        std::string report;
        const std::vector<Export::UvttFinding> findings = Export::checkUvtt(QByteArray::fromStdString(bytes), file);
        bytes = std::string();
        for (const Export::UvttFinding &finding : findings) {
            const bool error = finding.severity == Export::UvttSeverity::Error;
            report += shown(file);
            report += error ? ": error: " : ": warning: ";
            report += shown(finding.message);
            report += "\n";
            if (error && exitCode == 0)
                exitCode = 1;
        }
        if (findings.empty()) {
            report += shown(file);
            report += ": ok\n";
        }
        if (std::string error; !Export::writeStandardOutput(report, error)) {
            std::cerr << "plotwright-cli: " << shown(error) << "\n";
            return std::max(exitCode, 1);
        }
    }
    return exitCode;
}

} // namespace

int main(int argc, char **argv)
{
    Cli::CliArguments arguments;
    try {
        arguments = Cli::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Cli::CliError &error) {
        std::cerr << "plotwright-cli: " << shown(error.message) << "\n";
        if (error.showUsage)
            std::cerr << Cli::usageText();
        return 2;
    }
    // A closed pipe, or a file over the size limit (ulimit -f), is reported as a write error and
    // ends the run with a message, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl-C, a hang-up, kill or timeout in a long export leaves no hidden file or runtime folder behind.
    Export::removeTemporariesOnSignals();
    if (arguments.help) {
        std::string error;
        if (!Export::writeStandardOutput(Cli::usageText(), error)) {
            std::cerr << "plotwright-cli: " << shown(error) << "\n";
            return 1;
        }
        return 0;
    }
    if (!arguments.checkFiles.empty())
        return checkUvttFiles(arguments.checkFiles);

    // A PDF lays out text, and Qt finds fonts only inside a GUI application. The command line
    // never shows a window, so it takes the offscreen platform and runs without a display.
    const RuntimeFolder runtime;
    std::unique_ptr<QGuiApplication> fonts;
    if (arguments.format == Export::Format::Pdf) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        fonts = std::make_unique<QGuiApplication>(argc, argv);
        // Without a single font Qt writes every word of the PDF as a black bar, and says nothing;
        // fontconfig's aliases are still listed then, but no face stands behind "Arial".
        if (QFontInfo(QFont(QStringLiteral("Arial"))).family().isEmpty()) {
            std::cerr << "plotwright-cli: no font can be used for the PDF's text; install fonts-liberation\n";
            return 1;
        }
    }

    // A plan read from a file stands in for the seed and options; a bad one writes nothing.
    std::optional<Document::Plan> opened;
    if (!arguments.open.empty()) {
        std::string error;
        opened = Export::readPlanFile(arguments.open, error);
        if (!opened) {
            std::cerr << "plotwright-cli: " << shown(error) << "\n";
            return 2;
        }
    }

    // One generator for every building of a batch, so none pays for setting one up; what one
    // building leaves behind never changes the next.
    Generator::BuildingGenerator generator;
    const Export::FormatInfo &format = Export::formatInfo(arguments.format);
    auto seed = static_cast<std::uint32_t>(Generator::seedFromText(arguments.options.SeedText));
    for (int i = 0; i < arguments.count; ++i, ++seed) {
        const auto value = static_cast<std::int32_t>(seed);
        Generator::GenerationOptions options = arguments.options;
        if (i > 0)
            options.SeedText = std::to_string(value);
        const Document::Plan plan = opened ? *opened : Document::planOf(Generator::makeBuilding(generator, options));
        const Generator::Building &building = plan.building;

        std::string error;
        bool written = true;
        const bool toStandardOutput = arguments.output.empty() && format.destination != Export::Destination::File &&
                                      format.destination != Export::Destination::Prefix;
        if (arguments.format == Export::Format::Json) {
            written = Export::writeStandardOutput(Export::buildingJson(plan) + "\n", error);
        } else if (arguments.format == Export::Format::Text) {
            written = Export::writeStandardOutput((i > 0 ? "\n" : "") + Export::buildingText(plan), error);
        } else if (arguments.format == Export::Format::Key && toStandardOutput) {
            written = Export::writeStandardOutput((i > 0 ? "\n" : "") + Export::roomKeyMarkdown(plan), error);
        } else if (arguments.format == Export::Format::Plan && toStandardOutput) {
            written = Export::writeStandardOutput(Document::writePlan(plan), error);
        } else {
            // Settings that no building of these options could take were refused with the arguments;
            // what depends on the building's own size (a level's pages) is known only now.
            if (const std::string reason = Export::checkSettings(building, format.format, arguments.settings);
                !reason.empty()) {
                std::cerr << "plotwright-cli: " << shown(reason) << "\n";
                return 2;
            }
            const bool prefix = Export::formatInfo(format.format).destination == Export::Destination::Prefix;
            const std::string path =
                arguments.count > 1 ? Export::seriesOutputPath(arguments.output, value, prefix) : arguments.output;
            if (const std::string warning = Export::pictureSizeWarning(building, format.format, arguments.settings);
                !warning.empty())
                std::cerr << "plotwright-cli: warning: " << shown(warning) << "\n";
            written = Export::exportPlan(plan, format.format, arguments.settings, path, error);
            if (written)
                warnOfLargeFiles(building, format.format, arguments.settings, path);
        }
        if (!written) {
            std::cerr << "plotwright-cli: " << shown(error) << "\n";
            return 1;
        }
    }
    return 0;
}
