#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = QEL_SOURCE_DIR;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The lines without the white space around them, and without empty lines, so that an example may stand indented.
std::vector<std::string> Trimmed(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        lines.push_back(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
    }
    return lines;
}

/// A fenced block of a document, and the file that the comment `<!-- example: PATH -->` on the line before it names.
struct Block {
    std::string document;
    int line = 0;
    std::string language;
    std::string example;
    std::string text;
};

std::vector<Block> BlocksOf(const fs::path& document) {
    std::vector<Block> blocks;
    std::istringstream in(ReadText(document));
    std::string previous;
    Block* open = nullptr;
    int number = 0;
    for (std::string line; std::getline(in, line); previous = line) {
        ++number;
        if (open) {
            if (line.starts_with("```")) {
                open = nullptr;
            } else {
                open->text += line + "\n";
            }
            continue;
        }
        if (!line.starts_with("```")) continue;
        Block& block = blocks.emplace_back();
        block.document = relative(document, kSource).string();
        block.line = number;
        block.language = line.substr(3);
        constexpr std::string_view kMarker = "<!-- example: ";
        if (previous.starts_with(kMarker) && previous.ends_with(" -->"))
            block.example = previous.substr(kMarker.size(), previous.size() - kMarker.size() - 4);
        open = &block;
    }
    return blocks;
}

std::vector<fs::path> Documents() {
    std::vector<fs::path> documents{kSource / "README.md", kSource / "ARCHITECTURE.md"};
    for (const auto& entry : fs::directory_iterator(kSource / "docs"))
        if (entry.path().extension() == ".md") documents.push_back(entry.path());
    return documents;
}

// The files that a block names are those that the other tests of this folder load, compile or run.
TEST(Documents, EveryCodeBlockStandsInTheFileThatItNames) {
    int examples = 0;
    for (const fs::path& document : Documents()) {
        // .ci/run takes the first of them.
        int forTheRun = 0;
        for (const Block& block : BlocksOf(document)) {
            const std::string where = block.document + ":" + std::to_string(block.line);
            if (block.example.empty()) {
                EXPECT_THAT(block.language, testing::AnyOf("", "text"))
                    << where << ": a " << block.language << " block needs <!-- example: FILE --> on the line before it";
                continue;
            }
            ++examples;
            // .ci/run takes such a block from its document, finding it by the line before it, and runs it whole.
            if (block.example == ".ci/run") {
                EXPECT_EQ(++forTheRun, 1) << where << ": .ci/run runs one block of a document";
                const std::string run = ReadText(kSource / block.example);
                EXPECT_NE(run.find("\"<!-- example: .ci/run -->\""), std::string::npos)
                    << where << ": .ci/run must find the block by its line";
                EXPECT_NE(run.find(" " + block.document + " "), std::string::npos) << where << ": .ci/run must read it";
                continue;
            }
            const std::vector<std::string> shown = Trimmed(block.text),
                                           file = Trimmed(ReadText(kSource / block.example));
            ASSERT_FALSE(shown.empty()) << where;
            const bool found = std::ranges::search(file, shown).begin() != file.end();
            EXPECT_TRUE(found) << where << ": the block is not what " << block.example << " holds";
        }
    }
    EXPECT_GT(examples, 0);
}

// What the architecture's Tests section says of tests/: a folder for each of src/ above the platform, four of the
// platform's at the top, tests/platform for the others, and the folders beside them. Nothing else.
TEST(Documents, TheTestFoldersAreThoseThatTheArchitectureNames) {
    std::set<std::string> expected{"platform", "apps", "docs", "system", "fuzz", "support"};
    for (const auto& entry : fs::directory_iterator(kSource / "src"))
        if (entry.is_directory() && entry.path().filename() != "platform") expected.insert(entry.path().filename());
    for (const char* own : {"assets", "backend", "packages", "ui"}) {
        EXPECT_TRUE(fs::is_directory(kSource / "src/platform" / own)) << own;
        expected.insert(own);
    }
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(kSource / "tests"))
        if (entry.is_directory()) folders.insert(entry.path().filename());
    EXPECT_EQ(folders, expected);
}

}  // namespace
