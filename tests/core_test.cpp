// The random generator, and the layering: who may include what, no circles of includes or of
// calls, SDL in the host alone, libmikmod in its sound alone, no C library rand in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "core/random.h"

TEST(Random, MatchesTheHandheldGenerator) {
    // state = state * 214013 + 2531011; value = (state >> 16) & 0x7FFF
    const std::pair<uint32_t, std::vector<int>> cases[] = {
        {0, {38, 7719, 21238, 2437, 8855}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
        {4294967295u, {35}},  // the top of the range wraps like any other state
    };
    for (const auto& [seed, values] : cases) {
        Srand(seed);
        for (int value : values) EXPECT_EQ(Rand(), value) << "seed " << seed;
    }
}

namespace {

// The folders each code folder may include from: the game's layers in order (core, gfx, game,
// screens, then the shell, which alone reaches the host); the host and the tools stand apart; the
// server stands on all of the game, and nothing of the game includes it.
const std::map<std::string, std::set<std::string>> MayInclude = {
    {"core", {"core"}},
    {"gfx", {"core", "gfx"}},
    {"game", {"core", "gfx", "game"}},
    {"screens", {"core", "gfx", "game", "screens"}},
    {"app", {"core", "gfx", "game", "screens", "app", "platform"}},
    {"platform", {"core", "platform"}},
    {"tools", {"core", "tools"}},
    {"server", {"core", "gfx", "game", "screens", "app", "platform", "server"}},
};

// The shell's rooms, each with the rooms whose headers it may include: the loop (app itself)
// uses them all; the run's keeping, the picture out and the settings stand below the race and the
// world table's client, and none of them reaches up to those.
const std::map<std::string, std::set<std::string>> RoomMayInclude = {
    {"app", {"app", "app/keeping", "app/picture", "app/race", "app/settings", "app/table"}},
    {"app/keeping", {"app", "app/keeping", "app/settings"}},
    {"app/picture", {"app", "app/picture", "app/settings"}},
    {"app/settings", {"app", "app/settings", "app/keeping", "app/picture", "app/table"}},
    {"app/race", {"app", "app/race", "app/keeping", "app/picture", "app/settings", "app/table"}},
    {"app/table", {"app", "app/table", "app/keeping", "app/settings"}},
};

// A unit's room: the folder it stands in ("app/keeping/suspend": "app/keeping").
std::string RoomOf(const std::string& unit) { return unit.substr(0, unit.rfind('/')); }

using Graph = std::map<std::string, std::set<std::string>>;  // each unit to the units it uses

// Every include of the code folders' files, as "folder/name" units (a .h and its .cpp are one),
// checking each line against the folder's rules on the way; and in *calls, the units whose
// functions each .cpp calls (a name defined in more than one, such as main, counts for none).
Graph IncludeGraph(Graph* calls) {
    namespace fs = std::filesystem;
    const std::regex include(R"re(^\s*#\s*include\s*"(([a-z_]+)/[a-z_/]+)\.h")re");
    const std::regex sdl(R"re(^\s*#\s*include\s*[<"]SDL)re"),
        mikmod(R"re(^\s*#\s*include\s*[<"]mikmod)re");
    const std::regex hostRand(R"re((^|[^A-Za-z0-9_])s?rand\s*\()re");
    const std::regex definition(
        R"re(^(?!static|constexpr|return)[A-Za-z][\w:<>,*& ]*[ *&](\w+)\((?:[^;]*|.*\{.*)$)re");
    const std::regex call(R"re(\b\w+(?=\s*\())re");
    Graph graph, called, definers;  // called: each unit's names called; definers: by name
    for (const auto& [folder, allowed] : MayInclude) {
        const fs::path root = fs::path(MURKO_SOURCE_DIR) / folder;
        const bool game = !allowed.count("platform") && folder != "tools";
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string unit = folder + "/" + fs::relative(entry.path(), root).string();
            unit = unit.substr(0, unit.rfind('.'));
            std::ifstream in(entry.path());
            std::smatch match;
            const bool source = entry.path().extension() == ".cpp";
            for (std::string line; std::getline(in, line);) {
                if (source && std::regex_search(line, match, definition))
                    definers[match[1]].insert(unit);
                for (std::sregex_iterator m(line.begin(), line.end(), call), end;
                     source && m != end; ++m)
                    called[unit].insert(m->str());
                EXPECT_FALSE(folder != "platform" && std::regex_search(line, sdl)) << unit;
                EXPECT_FALSE(unit != "platform/sound_mikmod" && regex_search(line, mikmod)) << unit;
                EXPECT_FALSE(game && std::regex_search(line, hostRand)) << unit << " calls rand";
                if (!std::regex_search(line, match, include)) continue;
                EXPECT_TRUE(allowed.count(match[2])) << entry.path() << " includes " << match[1];
                const auto room = RoomMayInclude.find(RoomOf(unit));
                EXPECT_TRUE(folder != "app" || room != RoomMayInclude.end()) << unit << ": no room";
                const bool roomed =
                    folder == "app" && match[2] == "app" && room != RoomMayInclude.end();
                EXPECT_TRUE(!roomed || room->second.count(RoomOf(match[1])))
                    << unit << " may not include " << match[1];
                if (match[1] != unit) graph[unit].insert(match[1]);
            }
        }
    }
    for (const auto& [unit, names] : called)
        for (const std::string& name : names)
            if (definers[name].size() == 1 && !definers[name].count(unit))
                (*calls)[unit].insert(*definers[name].begin());
    return graph;
}

// The units on a circle, or leading into one: those left once every unit that reaches none of
// the others left is taken away; "" when none is left.
std::string FindCircle(Graph graph) {
    for (size_t before = 0; before != graph.size();) {
        before = graph.size();
        std::erase_if(graph, [&](const auto& unit) {
            return std::none_of(unit.second.begin(), unit.second.end(),
                                [&](const std::string& next) { return graph.count(next); });
        });
    }
    std::string left;
    for (const auto& [unit, edges] : graph) left += unit + " ";
    return left;
}

}  // namespace

TEST(Layout, FoldersIncludeOnlyWhatTheyMayAndNoFilesInACircle) {
    Graph calls;
    const Graph graph = IncludeGraph(&calls);
    EXPECT_GT(graph.size(), 40u);
    EXPECT_EQ(FindCircle(graph), "");
    EXPECT_GT(calls.size(), 40u);
    EXPECT_EQ(FindCircle(calls), "") << "files that call each other";
}
