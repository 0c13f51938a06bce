// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: Plotwright developers
// Plan files damaged on purpose, deterministically: whatever the reader accepts, every output of
// the format table must finish with output or a clean refusal. Run under the sanitizers, this is
// where a mutant that slips past the reader shows as a fault in an export.
#include "export/formats.h"
#include "generator/generationoptions.h"
#include "plan/planfile.h"

#include <QBuffer>
#include <QGuiApplication>

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace Plotwright;

namespace {

/** One way of damaging a file, applied at a place the random source picks. */
class Mutator
{
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    std::string mutate(const std::string &good)
    {
        std::string text = good;
        // A share of the mutants are marked changed first, so that edits of squares are not only read as another
        // building's: the reader must then check them in full.
        if (below(2) == 0)
            replaceOne(text, "\"changed\": false", "\"changed\": true");
        const int changes = 1 + below(3);
        for (int i = 0; i < changes; ++i)
            mutateOnce(text);
        return text;
    }

private:
    int below(int n) { return static_cast<int>(m_random() % static_cast<std::uint32_t>(n)); }

    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &items)
    {
        return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

    /** Where @p needle occurs in @p text, one of them at random; npos when nowhere. */
    std::size_t somewhere(const std::string &text, std::string_view needle)
    {
        std::vector<std::size_t> found;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            found.push_back(at);
        return found.empty() ? std::string::npos
                             : found[static_cast<std::size_t>(below(static_cast<int>(found.size())))];
    }

    void replaceOne(std::string &text, std::string_view needle, std::string_view replacement)
    {
        if (const std::size_t at = somewhere(text, needle); at != std::string::npos)
            text.replace(at, needle.size(), replacement);
    }

    /** Replaces the value that follows a random @p key (a number, a word in quotes, a pair) with @p value. */
    void replaceValue(std::string &text, std::string_view key, const std::string &value)
    {
        const std::size_t at = somewhere(text, key);
        if (at == std::string::npos)
            return;
        const std::size_t from = at + key.size();
        std::size_t to = from;
        if (to < text.size() && text[to] == '"') {
            to = text.find('"', to + 1);
            to = to == std::string::npos ? text.size() : to + 1;
        } else if (to < text.size() && text[to] == '[') {
            to = text.find(']', to);
            to = to == std::string::npos ? text.size() : to + 1;
        } else {
            while (to < text.size() && text[to] != ',' && text[to] != '}' && text[to] != ']' && text[to] != '\n')
                ++to;
        }
        text.replace(from, to - from, value);
    }

    std::string number()
    {
        static constexpr std::array<std::string_view, 14> numbers{
            "0", "1", "-1", "2", "3", "9", "57", "58", "59", "99999", "100000", "2147483648", "0.5", "-0.0"};
        return std::string(pick(numbers));
    }

    static void replaceAll(std::string &text, const std::string &from, const std::string &to)
    {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }

    /** A room given another number everywhere the file names it, as an edit that keeps numbers would leave it. */
    void renumberRoom(std::string &text)
    {
        const std::size_t at = somewhere(text, "\"number\": ");
        if (at == std::string::npos)
            return;
        const std::size_t from = at + std::string_view("\"number\": ").size();
        const std::size_t end = text.find(',', from);
        if (end == std::string::npos)
            return;
        const std::string old = text.substr(from, end - from);
        const std::string renumbered = std::string(pick(std::array<std::string_view, 4>{"77", "99999", "40", "5"}));
        text.replace(from, end - from, renumbered);
        replaceAll(text, "\"rooms\": [" + old + ", ", "\"rooms\": [" + renumbered + ", ");
        replaceAll(text, ", " + old + "], \"secret\"", ", " + renumbered + "], \"secret\"");
        replaceAll(text, "\"room\": " + old + "}", "\"room\": " + renumbered + "}");
    }

    void mutateOnce(std::string &text)
    {
        static constexpr std::array<char, 18> bytes{'0', '9',  '-', '"', '[', ']',  '{', '}', ',',
                                                    ':', '\\', 'e', '.', ' ', '\n', 'w', '|', '\x80'};
        static constexpr std::array<std::string_view, 13> keys{
            "\"at\": ",     "\"size\": ",  "\"rooms\": ",  "\"room\": ",  "\"number\": ", "\"level\": ", "\"radius\": ",
            "\"bright\": ", "\"width\": ", "\"height\": ", "\"stair\": ", "\"entry\": ",  "\"draws\": "};
        static constexpr std::array<std::string_view, 9> cells{"r", "#", ".", "w", "E", "|", "-", "S", "~"};
        static constexpr std::array<std::string_view, 9> texts{"\"\"",
                                                               "\"a\\tb\"",
                                                               "\"\\r\\n\"",
                                                               "\"\\u0007\"",
                                                               "\"caf\\u00e9 | <img onerror=x> [x](javascript:y)\"",
                                                               "\"storeroom\"",
                                                               "\"bed\"",
                                                               "null",
                                                               "\"\\ud83d\\ude00\""};
        switch (below(13)) {
        case 0: // a byte changed
            text[static_cast<std::size_t>(below(static_cast<int>(text.size())))] = pick(bytes);
            break;
        case 1: // the file cut short
            text.resize(static_cast<std::size_t>(below(static_cast<int>(text.size()))));
            break;
        case 2: { // a stretch repeated elsewhere
            const auto from = static_cast<std::size_t>(below(static_cast<int>(text.size())));
            const auto to = static_cast<std::size_t>(below(static_cast<int>(text.size())));
            text.insert(to, text.substr(from, static_cast<std::size_t>(1 + below(60))));
            break;
        }
        case 3: // a number
            replaceValue(text, pick(keys), below(3) == 0 ? "[" + number() + ", " + number() + "]" : number());
            break;
        case 4: { // a square of a row
            const std::size_t rows = text.find("\"rows\": [");
            if (rows == std::string::npos)
                break;
            const std::size_t at = rows + 20 + static_cast<std::size_t>(below(1500));
            if (at < text.size() && text[at] != '"' && text[at] != '\n' && text[at] != ' ' && text[at] != ',')
                text.replace(at, 1, pick(cells));
            break;
        }
        case 5: // a door
            switch (below(3)) {
            case 0:
                replaceOne(text, "\"secret\": false", "\"secret\": true");
                break;
            case 1:
                replaceValue(text, "\"opens\": ", below(2) ? "\"left-right\"" : "\"up-down\"");
                break;
            default:
                replaceOne(text, "\"secret\": true", "\"secret\": false");
            }
            break;
        case 6: // a piece
            replaceValue(text, below(2) ? "\"facing\": " : "\"piece\": ",
                         below(2) ? "\"" + std::string(pick(std::array<std::string_view, 4>{"N", "E", "S", "W"})) + "\""
                                  : std::string(pick(texts)));
            break;
        case 7: // a light
            replaceValue(
                text, below(2) ? "\"intensity\": " : "\"color\": ", below(2) ? number() : std::string("\"FF00aa7F\""));
            break;
        case 8: // a window
            replaceValue(text, "\"side\": ",
                         "\"" + std::string(pick(std::array<std::string_view, 5>{"N", "E", "S", "W", "X"})) + "\"");
            break;
        case 9: // a text of the game master's
            replaceValue(
                text,
                pick(std::array<std::string_view, 4>{"\"name\": ", "\"notes\": ", "\"purpose\": ", "\"title\": "}),
                std::string(pick(texts)));
            break;
        case 10: { // a key renamed or dropped
            const std::size_t at = text.find("\": ", static_cast<std::size_t>(below(static_cast<int>(text.size()))));
            if (at == std::string::npos)
                break;
            const std::size_t start = text.rfind('"', at - 1);
            if (start != std::string::npos)
                text.replace(start, at + 1 - start, below(2) ? "\"rooms\"" : "\"x\"");
            break;
        }
        case 11:
            renumberRoom(text);
            break;
        default: { // an object of a list repeated, or dropped
            const std::size_t at = somewhere(
                text, pick(std::array<std::string_view, 4>{"{\"at\": ", "{\"piece\": ", "        {\n", "    {\n"}));
            if (at == std::string::npos)
                break;
            const std::size_t end = text.find('}', at);
            if (end == std::string::npos)
                break;
            if (below(2))
                text.insert(at, text.substr(at, end + 1 - at) + ", ");
            else
                text.erase(at, end + 1 - at);
        }
        }
    }

    std::mt19937 m_random;
};

/** Fonts and pictures of the PDF and PNG writers need an application; the command line makes one too. */
void ensureApplication()
{
    if (QGuiApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "planmutation_test";
        static char *argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
}

/** Runs every format of the table on @p plan, as @p round picks its settings; fails on a fault or empty output. */
void exportEverything(const Document::Plan &plan, int round, const std::string &what)
{
    for (const Export::FormatInfo &info : Export::formats()) {
        Export::ExportSettings settings;
        settings.level = 1 + round % plan.floorCount();
        settings.everyLevel = round % 3 == 0;
        settings.layout = static_cast<Export::PdfLayout>(round % 3);
        settings.audience = round % 2 ? Display::Audience::Players : Display::Audience::GameMaster;
        settings.roomNumbers = round % 4 == 1;
        settings.windowPortals = round % 5 == 2;
        // The smallest scale of each: the sweep looks for faults, not for pictures.
        if (info.scalable())
            settings.pixelsPerGrid = Export::minPixelsPerGrid(info.format);
        if (!Export::checkSettings(plan.building, info.format, settings).empty())
            continue;
        try {
            for (const Export::FileJob &job : info.files(plan, settings, "mutant")) {
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                QString error;
                if (!job.produce(buffer, error)) {
                    // A refusal with its reason is sound; a silent failure is not.
                    EXPECT_FALSE(error.isEmpty()) << what << ", " << info.name << ": failed without a reason";
                    continue;
                }
                EXPECT_FALSE(bytes.isEmpty()) << what << ", " << info.name << " wrote " << job.path << " empty";
            }
        } catch (const std::exception &error) {
            ADD_FAILURE() << what << ", " << info.name << ": " << typeid(error).name() << ": " << error.what();
        }
    }
}

TEST(PlanMutation, EveryOutputOfEveryMutantTheReaderAcceptsFinishes)
{
    ensureApplication();
    // Small buildings, so that every output of every mutant stays cheap: furnished with secret doors on several
    // floors, and a bare one on one floor. Numbers edited in a mutant marked changed leave gaps in the rooms' numbers.
    const char *codes[] = {"PW1-77-small-irregular-lots-3e-3f-inn-s1", "PW1-12-tiny-square-few-2e-2f-keep-s2",
                           "PW1-4242-tiny-rectangular-normal-1e-1f"};
    // Sized to take about three seconds in the normal build: 86 of the 540 mutants are accepted and exported, 16 of
    // them with a gap in the rooms' numbers.
    constexpr int MutantsPerBuilding = 180;
    int accepted = 0;
    int refused = 0;
    int gapped = 0; ///< accepted with a gap in the rooms' numbers, which the room descriptions must bear
    for (const char *code : codes) {
        Generator::GenerationOptions options = Generator::parseBuildingCode(code);
        options.Title = "Mutant \"inn\" | <b>";
        const std::string good = Document::writePlan(Document::makePlan(options));
        Mutator mutator(20270105);
        for (int round = 0; round < MutantsPerBuilding; ++round) {
            const std::string text = mutator.mutate(good);
            const std::string what = std::string(code) + ", mutant " + std::to_string(round);
            Document::Plan plan;
            try {
                plan = Document::readPlan(text);
            } catch (const Document::PlanFileError &error) {
                ++refused;
                EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos) << what;
                continue;
            } catch (const std::exception &error) {
                ADD_FAILURE() << what << ": the reader threw " << typeid(error).name() << ": " << error.what();
                continue;
            }
            ++accepted;
            if (plan.rooms().largestNumber() > plan.rooms().count())
                ++gapped;
            // Whatever is accepted can be written and read back as it was.
            const std::string written = Document::writePlan(plan);
            EXPECT_LT(written.size(), Document::MaxPlanFileBytes) << what;
            EXPECT_NO_THROW(EXPECT_TRUE(Document::readPlan(written) == plan) << what) << what;
            exportEverything(plan, round, what);
        }
    }
    // The sweep means something only when both happen often.
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, 200);
    EXPECT_GT(gapped, 0);
    std::printf("%d mutants accepted and exported (%d with a gap in the rooms' numbers), %d refused\n", accepted,
                gapped, refused);
}

} // namespace
