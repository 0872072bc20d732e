// The scene tables of the folders' README.md files against the storyboard the app registers: every
// scene is listed once, with the class it makes and the file that declares that class, and the
// tables list no scene the app does not register.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainStoryboard.h"
#include "support/TestRuntime.h"
#include "ui/SceneRegistry.h"

namespace {

struct IndexRow {
    std::string className;
    std::string file;
    std::string readme;  // where the row stands
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string trimmed(std::string cell) {
    auto drop = [](char c) { return c == ' ' || c == '`'; };
    while (!cell.empty() && drop(cell.front())) cell.erase(cell.begin());
    while (!cell.empty() && drop(cell.back())) cell.pop_back();
    return cell;
}

// The rows "| `scene id` | `class` | `file` |" of the section "## Scenes" of a folder's README.md.
void addSceneTable(const std::string& readme, const std::string& document,
                   std::multimap<std::string, IndexRow>& rows) {
    std::istringstream lines(document);
    std::string line;
    bool inTable = false;
    while (std::getline(lines, line)) {
        if (line.rfind("## ", 0) == 0) inTable = line == "## Scenes";
        if (!inTable || line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(trimmed(cell));
        if (cells.size() >= 3) rows.emplace(cells[0], IndexRow{cells[1], cells[2], readme});
    }
}

// The scene tables of every source folder's README.md (the build's folders, VOLMA_FOLDERS).
std::multimap<std::string, IndexRow> sceneIndex() {
    std::multimap<std::string, IndexRow> rows;
    std::istringstream folders(VOLMA_FOLDER_LIST);
    for (std::string folder; std::getline(folders, folder, ',');) {
        const std::string readme = folder + "/README.md";
        addSceneTable(readme, readFile(VOLMA_SOURCE_DIR "/" + readme), rows);
    }
    return rows;
}

std::string unqualified(const std::string& name) {
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Whether the header defines the class (a forward declaration does not count).
bool definesClass(const std::string& header, const std::string& name) {
    std::istringstream lines(header);
    const std::string head = "class " + name;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(head, 0) != 0 || line.size() == head.size()) continue;
        const char next = line[head.size()];
        if ((next == ' ' || next == ':' || next == '{') && line.back() != ';') return true;
    }
    return false;
}

class SceneIndexTest : public ::testing::Test {
  protected:
    void SetUp() override { registerMainStoryboard(); }
    void TearDown() override { rt.runUntilIdle(); }

    vtest::TestRuntime rt;
};

TEST_F(SceneIndexTest, ListsEveryRegisteredSceneWithItsClassAndFile) {
    const auto index = sceneIndex();
    ASSERT_FALSE(index.empty()) << "no scene table in the folders' README.md files";
    auto board = ui::SceneRegistry::named("Main");
    const auto ids = board->sceneIds();
    ASSERT_FALSE(ids.empty());

    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        auto page = board->instantiateViewControllerWithIdentifier(id);
        ASSERT_TRUE(page);
        const std::string made = page->className();
        const auto found = index.find(id);
        if (found == index.end()) {
            ADD_FAILURE() << "in no README.md's \"## Scenes\" table; its row: | `" << id << "` | `" << made
                          << "` | |";
            continue;
        }
        EXPECT_EQ(index.count(id), 1u) << "listed more than once";
        SCOPED_TRACE(found->second.readme);
        EXPECT_EQ(found->second.className, made);
        const std::string header = readFile(VOLMA_SOURCE_DIR "/" + found->second.file);
        EXPECT_TRUE(definesClass(header, unqualified(made)))
            << found->second.file << " does not define " << made;
    }
    for (const auto& [id, row] : index)
        EXPECT_TRUE(board->hasScene(id)) << row.readme << " lists a scene not registered: " << id;
}

}  // namespace
