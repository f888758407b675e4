#include <cstdio>
#include <fstream>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <sys/wait.h>

#include "platform/base/Files.h"
#include "serialization/ZipHelper.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using QelEngine::ZipHelper;
using QelEngine::ZipWriter;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Paths = ZipHelper::Paths;

/// Runs a command of the shell, and answers what it printed. Fails the test when the command fails, or warns beyond
/// the exit status allowed.
std::string Shell(const std::string& command, int allowed = 0) {
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string output;
    std::array<char, 4096> block;
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), pipe)) > 0;)
        output.append(block.data(), got);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= allowed) << command << "\n" << output;
    return output;
}

bool HaveDebianZip() {
    return std::system("command -v zip >/dev/null && command -v unzip >/dev/null && command -v zipinfo >/dev/null") ==
           0;
}

#define SKIP_WITHOUT_DEBIAN_ZIP() \
    if (!HaveDebianZip()) GTEST_SKIP() << "Debian's zip, unzip and zipinfo are needed: apt-get install zip unzip"

/// Debian's unzip, which warns, with status 1, about the backslashes that it takes for folder separators.
void DebianUnzip(const fs::path& archive, const fs::path& into) {
    const std::string output = Shell(fmt::format("unzip -q -o {} -d {}", archive.string(), into.string()), 1);
    EXPECT_THAT(output, testing::Not(HasSubstr("error"))) << output;
}

/// Bytes that deflate does not shrink, and more of them than one block of any copy.
std::string Noise(std::size_t size) {
    std::string noise(size, 0);
    std::uint32_t state = 12345;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    return noise;
}

class ZipHelperTest : public testing::Test {
protected:
    Testing::TempFolder folder;
    const std::string noise = Noise(10000);

    /// A tree with a file on top and two levels of folders.
    fs::path Tree(const fs::path& at = "tree") {
        folder.Write(at / "a.txt", "alpha");
        folder.Write(at / "sub/b.txt", "beta");
        folder.Write(at / "sub/deeper/c.bin", noise);
        return folder / at;
    }

    void ExpectTree(const fs::path& at) {
        EXPECT_EQ(folder.Read(at / "a.txt"), "alpha");
        EXPECT_EQ(folder.Read(at / "sub/b.txt"), "beta");
        EXPECT_EQ(folder.Read(at / "sub/deeper/c.bin"), noise);
    }

    /// An archive of hand-picked entry names, each holding its own name.
    fs::path ArchiveOf(const Paths& names) {
        const fs::path archive = folder / "names.zip";
        ZipWriter writer(archive);
        for (const std::string& name : names) writer.PutBytes(name, Platform::ToBytes(name), std::time(nullptr));
        writer.Finish();
        return archive;
    }

    /// The entries below a folder, as paths relative to it.
    std::vector<std::string> Listing(const fs::path& at) {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder / at))
            found.push_back(entry.path().lexically_relative(folder / at).string() + (entry.is_directory() ? "/" : ""));
        return found;
    }
};

TEST_F(ZipHelperTest, AFolderGoesToDebianUnzipWithItsBackslashesAsFolders) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    const fs::path tree = Tree();
    ZipHelper::ZipFileDirectory(tree, folder / "tree.zip", "");
    EXPECT_THAT(ZipHelper::GetFiles(folder / "tree.zip"),
                UnorderedElementsAre("a.txt", "sub\\b.txt", "sub\\deeper\\c.bin"));

    DebianUnzip(folder / "tree.zip", folder / "out");
    ExpectTree("out");
    EXPECT_THAT(Shell("zipinfo " + (folder / "tree.zip").string()), HasSubstr(" fat "));

    ZipHelper::ZipFileDirectory(tree, folder / "prefixed.zip", "top\\");
    DebianUnzip(folder / "prefixed.zip", folder / "prefixed");
    ExpectTree("prefixed/top");
}

TEST_F(ZipHelperTest, AnArchiveOfDebianZipExtracts) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    Tree();
    Shell(fmt::format("cd {} && zip -q -r ../plain.zip .", (folder / "tree").string()));
    ZipHelper::UnZip(folder / "plain.zip", folder / "out");
    ExpectTree("out");
    EXPECT_THAT(ZipHelper::GetFiles(folder / "plain.zip"),
                UnorderedElementsAre("a.txt", "sub/b.txt", "sub/deeper/c.bin"));
}

TEST_F(ZipHelperTest, AnArchiveWithAPasswordNeedsTheRightOne) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    Tree();
    Shell(fmt::format("cd {} && zip -q -P 'open sesame' -r ../locked.zip .", (folder / "tree").string()));
    const fs::path locked = folder / "locked.zip";
    EXPECT_THROW(ZipHelper::UnZip(locked, folder / "none"), QelEngine::ZipError);
    EXPECT_THROW(ZipHelper::UnZip(locked, folder / "wrong", true, "open"), QelEngine::ZipError);
    ZipHelper::UnZip(locked, folder / "out", true, "open sesame");
    ExpectTree("out");
}

TEST_F(ZipHelperTest, OneFileIsNamedByTheTextBehindItsLastBackslash) {
    const std::pair<fs::path, std::string> cases[] = {
        {folder.Write("C:\\data\\first.txt", "1"), "first.txt"},
        {folder.Write("second.txt", "2"), "second.txt"},  // Rooted, so named by its file name.
        {folder.Write("third.txt", "3").lexically_relative(fs::current_path()), "third.txt"},
    };
    for (const auto& [file, entry] : cases) {
        SCOPED_TRACE(file.string());
        ZipHelper::ZipFile(file, folder / "one.zip");
        EXPECT_THAT(ZipHelper::GetFiles(folder / "one.zip"), ElementsAre(entry));
    }

    const fs::path working = fs::current_path();
    fs::current_path(folder.path());
    folder.Write("inner/fourth.txt", "4");
    ZipHelper::ZipFile("inner/fourth.txt", "one.zip", 9, 3);
    EXPECT_THAT(ZipHelper::GetFiles("one.zip"), ElementsAre("inner/fourth.txt"));
    fs::remove_all("inner");
    ZipHelper::UnZip("one.zip", "");
    fs::current_path(working);
    EXPECT_EQ(folder.Read("inner/fourth.txt"), "4");
}

TEST_F(ZipHelperTest, EveryLevelAndBlockSizeKeepsTheBytes) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    const fs::path file = folder.Write("noise.bin", noise + std::string(5000, 'z'));
    for (const auto& [level, blockSize, method] :
         {std::tuple{0, 1, "Stored"}, {1, 7, "Defl:S"}, {2, 7, "Defl:F"}, {9, 4096, "Defl:X"}}) {
        SCOPED_TRACE(level);
        ZipHelper::ZipFile(file, folder / "noise.zip", level, blockSize);
        EXPECT_THAT(Shell("unzip -v " + (folder / "noise.zip").string()), HasSubstr(method));
        DebianUnzip(folder / "noise.zip", folder / "out");
        EXPECT_EQ(folder.Read("out/noise.bin"), folder.Read("noise.bin"));
    }
}

TEST_F(ZipHelperTest, OneFileThatCannotBeZippedLeavesNoArchive) {
    const fs::path file = folder.Write("file.txt", "x");
    const fs::path archive = folder / "file.zip";
    const fs::path missing = folder / "missing.txt";
    try {
        ZipHelper::ZipFile(missing, archive);
        ADD_FAILURE();
    } catch (const QelEngine::FileNotFoundError& error) {
        EXPECT_EQ(error.what(), "指定要压缩的文件: " + missing.string() + " 不存在!");
        EXPECT_EQ(error.path(), missing);
    }
    EXPECT_THROW(ZipHelper::ZipFile(missing, archive, 5, 10), QelEngine::FileNotFoundError);
    EXPECT_THROW(ZipHelper::ZipFile(folder.path(), archive), QelEngine::FileNotFoundError);
    EXPECT_THROW(ZipHelper::ZipFile(file, archive, 5, 0), std::invalid_argument);
    EXPECT_THROW(ZipHelper::ZipFile(file, archive, 10, 10), std::invalid_argument);
    EXPECT_THROW(ZipHelper::ZipFile(file, folder / "no folder/file.zip"), QelEngine::ZipError);
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(ZipHelperTest, AListHoldsItsFilesAndTheListedMembersOfItsFolders) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    Tree();
    const fs::path single = folder.Write("elsewhere/single.txt", "one");
    const Paths list{single, (folder / "tree").string(), (folder / "tree/sub").string(),
                     (folder / "tree/sub/b.txt").string()};
    const fs::path archive = folder / "list.zip";
    const std::int64_t entries = ZipHelper::ZipFile(list, archive);
    // Each folder in the list is stored below its own name, and each file by its name alone.
    EXPECT_THAT(ZipHelper::GetFiles(archive),
                UnorderedElementsAre("single.txt", "tree\\sub\\b.txt", "sub\\b.txt", "b.txt"));

    // What comes after the entries is the central directory.
    const std::string bytes = folder.Read("list.zip");
    EXPECT_EQ(bytes.substr(entries, 4), "PK\1\2");
    DebianUnzip(archive, folder / "out");
    EXPECT_EQ(folder.Read("out/tree/sub/b.txt"), "beta");

    // A folder named by a step up is stored under its own name, which UnZip does not skip.
    const fs::path up = folder / "tree/sub/deeper/..";
    ZipHelper::ZipFile(Paths{up.string(), (folder / "tree/sub/b.txt").string()}, archive);
    EXPECT_THAT(ZipHelper::GetFiles(archive), UnorderedElementsAre("sub\\b.txt", "b.txt"));

    EXPECT_EQ(ZipHelper::ZipFile(Paths(), archive), 0);
    EXPECT_EQ(fs::file_size(archive), 22U);
    EXPECT_THAT(ZipHelper::GetFiles(archive), IsEmpty());
    EXPECT_THAT(Shell("zipinfo -1 " + archive.string() + " || true"), HasSubstr("Empty zipfile"));
}

TEST_F(ZipHelperTest, AFolderFilteredByAListHoldsOnlyWhatIsListed) {
    const fs::path tree = Tree();
    ZipHelper::ZipFileDirectory(tree, folder / "some.zip", Paths{(tree / "a.txt").string(), (tree / "sub").string()});
    EXPECT_THAT(ZipHelper::GetFiles(folder / "some.zip"), ElementsAre("a.txt"));

    fs::create_directory_symlink(tree, tree / "sub/loop");
    ZipHelper::ZipFileDirectory(tree, folder / "looped.zip", "");
    EXPECT_THAT(ZipHelper::GetFiles(folder / "looped.zip"),
                UnorderedElementsAre("a.txt", "sub\\b.txt", "sub\\deeper\\c.bin"));
}

TEST_F(ZipHelperTest, UnZipTakesEitherSeparatorAndStaysInsideItsFolder) {
    const fs::path out = folder / "out";
    fs::create_directories(out / "real");
    fs::create_directory_symlink(folder.path(), out / "up");
    fs::create_directory_symlink(out / "real", out / "inner");
    fs::create_symlink(folder / "nowhere", out / "dangling");
    const fs::path archive =
        ArchiveOf({"..\\evil1", "../evil2", "a/../../evil3", "/tmp/evil4", "\\evil5", "C:\\evil6", "up/evil7",
                   "dangling", "dangling/evil8", "a\\b/c.txt", "inner/d.txt", "a/./../e.txt", "empty\\", "a/.."});
    ZipHelper::UnZip(archive, out);

    EXPECT_THAT(Listing("out"), UnorderedElementsAre("real/", "up/", "inner/", "dangling", "a/", "a/b/", "a/b/c.txt",
                                                     "real/d.txt", "e.txt", "empty/"));
    EXPECT_EQ(folder.Read("out/a/b/c.txt"), "a\\b/c.txt");
    EXPECT_EQ(folder.Read("out/real/d.txt"), "inner/d.txt");
    EXPECT_THAT(Platform::ListFolder(folder.path()), UnorderedElementsAre(archive, out));
    EXPECT_FALSE(fs::exists("/tmp/evil4"));
}

TEST_F(ZipHelperTest, UnZipWithoutOverwritingKeepsFilesAndStillMakesFolders) {
    const fs::path archive = ArchiveOf({"kept.txt", "deep/new.txt"});
    folder.Write("out/kept.txt", "mine");
    ZipHelper::UnZip(archive, folder / "out", false);
    EXPECT_EQ(folder.Read("out/kept.txt"), "mine");
    EXPECT_EQ(folder.Read("out/deep/new.txt"), "deep/new.txt");
    ZipHelper::UnZip(archive, folder / "out", true);
    EXPECT_EQ(folder.Read("out/kept.txt"), "kept.txt");
}

TEST_F(ZipHelperTest, GetFilesKeepsFilesWithAnExactExtension) {
    const fs::path archive = ArchiveOf({"a.png", "b.PNG", "c\\d.png", "e.txt", "folder/", "f.png.txt"});
    EXPECT_THAT(ZipHelper::GetFiles(archive, {".png"}), ElementsAre("a.png", "c\\d.png"));
    EXPECT_THAT(ZipHelper::GetFiles(archive, {".txt", ".PNG"}), ElementsAre("b.PNG", "e.txt", "f.png.txt"));
    EXPECT_THAT(ZipHelper::GetFiles(archive, {}), IsEmpty());
    EXPECT_THAT(ZipHelper::GetFiles(archive), ElementsAre("a.png", "b.PNG", "c\\d.png", "e.txt", "f.png.txt"));
}

TEST_F(ZipHelperTest, MissingOrDamagedArchivesThrow) {
    const fs::path missing = folder / "missing.zip";
    EXPECT_THROW(ZipHelper::GetFiles(missing), QelEngine::FileNotFoundError);
    EXPECT_THROW(ZipHelper::UnZip(missing, folder / "out"), QelEngine::FileNotFoundError);

    const fs::path damaged = folder.Write("damaged.zip", "PK\3\4 this is no archive");
    EXPECT_THROW(ZipHelper::GetFiles(damaged), QelEngine::ZipError);

    ZipHelper::ZipFile(folder.Write("noise.bin", noise), folder / "cut.zip");
    std::string bytes = folder.Read("cut.zip");
    bytes[100] = static_cast<char>(~bytes[100]);
    folder.Write("cut.zip", bytes);
    try {
        ZipHelper::UnZip(folder / "cut.zip", folder / "out");
        ADD_FAILURE();
    } catch (const QelEngine::ZipError& error) {
        EXPECT_THAT(error.what(), HasSubstr("noise.bin"));
    }
}

TEST_F(ZipHelperTest, NamesBeyondAsciiReadTheSameInDebianUnzipZipinfoAndUnZip) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    const std::vector<std::string> names{"目录/文件.txt", "café.txt", "dossier/sous-dossier/naïve.txt", "plain/a.txt"};
    for (const std::string& name : names) folder.Write(fs::path("tree") / name, name);
    const fs::path archive = folder / "names.zip";
    ZipHelper::ZipFileDirectory(folder / "tree", archive, "");

    const std::string listed = Shell("zipinfo -1 " + archive.string());
    for (std::string name : names) {
        std::ranges::replace(name, '/', '\\');
        EXPECT_THAT(listed, HasSubstr(name + "\n"));
    }
    DebianUnzip(archive, folder / "debian");
    ZipHelper::UnZip(archive, folder / "ours");
    for (const std::string& name : names) {
        EXPECT_EQ(folder.Read(fs::path("debian") / name), name);
        EXPECT_EQ(folder.Read(fs::path("ours") / name), name);
    }
    EXPECT_THAT(Listing("debian"), testing::UnorderedElementsAreArray(Listing("ours")));

    // Debian's zip joins folders with slashes and marks its names as UTF-8.
    Shell(fmt::format("cd {} && zip -q -r ../theirs.zip .", (folder / "tree").string()));
    ZipHelper::UnZip(folder / "theirs.zip", folder / "theirs");
    for (const std::string& name : names) EXPECT_EQ(folder.Read(fs::path("theirs") / name), name);
}

}  // namespace
