// The variables that change nothing here carry the mark "// read by nothing: <why>" at the end of
// their table rows. The marks are held to the code: a marked variable that some source outside
// the registry names has found a reader (drop the mark), and an unmarked one that none names has
// lost its last (mark it, or give it one).

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace vistrel::renderer {
namespace {

struct Row {
    std::string name;
    bool marked = false;
};

std::vector<Row> tableRows()
{
    const std::filesystem::path tables = ::vistrel::testing::sourceDir() / "renderer" / "cvars" / "tables";
    const std::regex row(R"(^VISTREL_CVAR(?:_RANGE)?\(\w+, (\w+),|^VISTREL_CVAR_VOID\((\w+),)");
    std::vector<Row> rows;
    for (const auto& entry : std::filesystem::directory_iterator(tables)) {
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);) {
            std::smatch match;
            if (std::regex_search(line, match, row)) {
                rows.push_back({match[1].matched ? match[1].str() : match[2].str(),
                                line.find("// read by nothing: ") != std::string::npos});
            }
        }
    }
    return rows;
}

// Every identifier-like word of the sources that may read a variable: the product's folders
// without their tests and without the registry's own folder.
std::set<std::string> wordsOfTheCode()
{
    const std::filesystem::path root = ::vistrel::testing::sourceDir();
    const std::vector<std::string> extensions{".cpp", ".h", ".inc", ".rb", ".cfg", ".glsl", ".txt", ".json", ".xml"};
    std::set<std::string> words;
    for (const char* folder : {"renderer", "application", "plugin", "core", "coreservices", "CommunicationLayer",
                               "commandline", "mainjob"}) {
        for (auto it = std::filesystem::recursive_directory_iterator(root / folder);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            const std::filesystem::path& path = it->path();
            if (it->is_directory() && (path.filename() == "tests" || path == root / "renderer" / "cvars")) {
                it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file()
                || std::find(extensions.begin(), extensions.end(), path.extension().string()) == extensions.end()) {
                continue;
            }
            std::ifstream file(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::string word;
            for (const char c : text) {
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
                    word += c;
                } else if (!word.empty()) {
                    words.insert(std::move(word));
                    word.clear();
                }
            }
        }
    }
    return words;
}

TEST(UnreadVariables, EachMarkHoldsForTheCodeAndEachUnreadVariableIsMarked)
{
    const std::vector<Row> rows = tableRows();
    ASSERT_GT(rows.size(), 600u) << "the registry's tables";
    const std::set<std::string> words = wordsOfTheCode();
    for (const Row& row : rows) {
        const bool named = words.count(row.name) != 0;
        EXPECT_NE(named, row.marked) << row.name
                                     << (named ? " is read: drop its mark \"read by nothing\""
                                               : " is named by no code: mark it \"// read by nothing: <why>\"");
    }
}

} // namespace
} // namespace vistrel::renderer
