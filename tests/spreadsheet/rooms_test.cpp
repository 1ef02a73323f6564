// The workbook code lives in rooms that include only downward: formula/ reads the cells,
// xlsx/ and xls/ read formula/ and the cells, and nothing in a room reaches up to the
// session or across to the other file format. The compiler does not notice a wrong
// include (all rooms share one include path), so the sources are read here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quvela::test {
namespace {

const std::filesystem::path kRoot = std::filesystem::path(QUVELA_SOURCE_DIR) / "src/spreadsheet";
const std::set<std::string> kRooms = {"formula", "xlsx", "xls"};

struct Include
{
    std::string from; // path below src/spreadsheet
    std::string to;   // path below src/spreadsheet
};

std::vector<Include> spreadsheetIncludes()
{
    const std::regex include(R"re(^\s*#\s*include\s*"spreadsheet/([^"]+)")re");
    std::vector<Include> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(kRoot)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (std::regex_search(line, match, include))
                found.push_back({entry.path().lexically_relative(kRoot).generic_string(), match[1].str()});
        }
    }
    return found;
}

// "formula", "xlsx", "xls", or "" for the top.
std::string roomOf(const std::string &path)
{
    const auto slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string stem(const std::string &path)
{
    return std::filesystem::path(path).replace_extension().generic_string();
}

TEST(SpreadsheetRooms, EveryRoomIncludesOnlyDownward)
{
    const auto includes = spreadsheetIncludes();
    ASSERT_GT(includes.size(), 50u) << "the sources were not found under " << kRoot;

    // A top-level file whose header or source reaches into a room stands above the rooms
    // (the session and what the tools open through it); no room may include it.
    std::set<std::string> aboveRooms;
    for (const auto &i : includes)
        if (roomOf(i.from).empty() && kRooms.count(roomOf(i.to)))
            aboveRooms.insert(stem(i.from) + ".h");

    // What each room may include besides the top's cell model.
    const std::map<std::string, std::set<std::string>> allowed = {
        {"formula", {"formula"}},
        {"xlsx", {"xlsx", "formula"}},
        {"xls", {"xls", "formula"}},
    };
    std::ostringstream wrong;
    for (const auto &i : includes) {
        const auto from = roomOf(i.from);
        if (from.empty())
            continue;
        const auto to = roomOf(i.to);
        if (to.empty() ? aboveRooms.count(i.to) > 0 : allowed.at(from).count(to) == 0)
            wrong << i.from << " includes " << i.to << '\n';
    }
    EXPECT_EQ(wrong.str(), "");
    EXPECT_TRUE(aboveRooms.count("spreadsheet_session.h")) << "the session no longer opens the formats?";
}

} // namespace
} // namespace quvela::test
