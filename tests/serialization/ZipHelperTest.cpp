/*
 * Exercises ZipHelper and ZipWriter by zipping files below a temporary folder, extracting archives
 * there, and comparing names and bytes with what went in. The archives come from the helper
 * itself, from ZipWriter with hand-picked entry names, from outside tools run through Shell, and
 * from HandMadeArchive, whose headers can contradict one another. The fixture supplies known
 * contents, so a test can tell afterwards which entry ended up where. Error cases look at the text
 * of the exception and often at the disk as well, since what a failed run leaves behind is part of
 * the behaviour under test. Tests that need outside tools skip themselves when those are not
 * installed.
 */
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <zlib.h>

#include "platform/base/Files.h"
#include "serialization/ZipHelper.h"
#include "support/CapturedConsole.h"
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
using Platform::Result;

/// Runs a command of the shell, and answers what it printed. Fails the test when the command fails, or warns beyond
/// the exit status allowed.
std::string Shell(const std::string& command, int allowed = 0) {
    // The redirection sends error output down the same pipe, so callers can match warnings as well
    // as results.
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    std::string output;
    std::array<char, 4096> block;
    // Reading goes on until fread returns 0, at end of stream or on an error. The pipe has to be
    // drained before pclose, because a child that still writes could otherwise block or be cut
    // off.
    for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), pipe)) > 0;)
        output.append(block.data(), got);
    // This is a wait status, not an exit code: the code may be taken out only after WIFEXITED
    // holds, so a command killed by a signal fails the test too. The expectation does not abort,
    // and the output reaches the caller even then.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= allowed) << command << "\n" << output;
    return output;
}

bool HaveDebianZip() {
    // The shell's status is 0 only when all three lookups succeed, so one missing tool is enough
    // to skip a test.
    return std::system("command -v zip >/dev/null && command -v unzip >/dev/null && command -v zipinfo >/dev/null") ==
           0;
}

// This has to be a macro: GTEST_SKIP returns from the function that it stands in, and inside a
// helper it would leave only the helper while the test went on.
#define SKIP_WITHOUT_DEBIAN_ZIP() \
    if (!HaveDebianZip()) GTEST_SKIP() << "Debian's zip, unzip and zipinfo are needed: apt-get install zip unzip"

/// Debian's unzip, which warns, with status 1, about the backslashes that it takes for folder separators.
void DebianUnzip(const fs::path& archive, const fs::path& into) {
    // With -o an existing file is overwritten without a question, which lets a test extract into
    // the same folder repeatedly and keeps unzip from waiting for an answer.
    const std::string output = Shell(fmt::format("unzip -q -o {} -d {}", archive.string(), into.string()), 1);
    // Status 1 is tolerated above, so the text is searched as well, to catch a complaint that the
    // status alone would let through.
    EXPECT_THAT(output, testing::Not(HasSubstr("error"))) << output;
}

/// Bytes that deflate does not shrink, and more of them than one block of any copy.
std::string Noise(std::size_t size) {
    // A linear congruential generator with a fixed seed, so equal sizes give equal bytes and a
    // longer result begins with the shorter one. The unsigned state wraps at 2^32, and the top
    // byte is taken because the low bits of such a generator repeat after short periods. The first
    // state is 3554416254, which gives the byte 0xD3.
    std::string noise(size, 0);
    std::uint32_t state = 12345;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245 + 12345) >> 24);
    return noise;
}

std::uint32_t Crc(std::string_view bytes) {
    // The crc32_z variant takes a size_t length, so the size of the view is not narrowed. Zero is
    // the starting value of a new checksum.
    return crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

/// Raw deflate, as a zip entry holds it.
std::string Deflated(std::string_view bytes) {
    // Zeroed fields leave the allocator hooks null, which makes zlib use its own.
    z_stream stream{};
    // Negative window bits ask for a bare deflate stream without zlib's header and trailer. An
    // entry keeps its checksum in the zip headers instead.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings of the stream, so it is asked for after deflateInit2. A
    // buffer of that size lets the single call with Z_FINISH complete, without a loop for more
    // output.
    std::string out(deflateBound(&stream, bytes.size()), 0);
    // The cast is there because next_in may be declared as a pointer to non-const data; deflate
    // only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = bytes.size();
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = out.size();
    deflate(&stream, Z_FINISH);
    // The bound is an upper limit, so the string is cut to the bytes really produced. Its length
    // later becomes the compressed size in the headers.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

/// An archive made byte by byte, for what no writer makes: entries whose data is not as long as they say, or that
/// share their data with others.
class HandMadeArchive {
public:
    // An aggregate that tests fill by position, as in {"entry.bin", data, size, crc, 8}, so
    // reordering the members would silently change what those entries mean. The compressed size
    // has no member: Fields takes it from the length of `data`.
    struct Entry {
        std::string name;
        /// As stored, so deflated when `method` is 8.
        std::string data;
        /// What the entry says of its data when extracted.
        std::uint32_t size = 0;
        // Computed over the extracted bytes, not over the stored ones, so for a deflated entry it
        // is the checksum of the text before compression.
        std::uint32_t crc = 0;
        std::uint16_t method = 0;
        /// Where the central directory says that the entry begins, when that is not a local header of its own.
        std::optional<std::uint32_t> at;
        /// What the local header says instead of the central one, when it disagrees.
        std::optional<std::string> localName;
        // Overrides the extracted size alone. The compressed size in the local header still
        // follows `data`.
        std::optional<std::uint32_t> localSize;
        std::optional<std::uint32_t> localCrc;
    };

    /// An entry that declares its data truthfully.
    static Entry Stored(std::string name, std::string data) {
        // Size and checksum are taken before the return statement, because the initialisers run
        // from left to right and `data` has been moved from by the time the last two are reached.
        const auto size = static_cast<std::uint32_t>(data.size());
        const std::uint32_t crc = Crc(data);
        return {std::move(name), std::move(data), size, crc};
    }

    /// The local header of the entry, its name and its data.
    static std::string Local(const Entry& entry) {
        // The overrides are applied to a copy, so that Fields writes them, together with the
        // length of the overriding name, while the caller's entry still describes the central
        // directory.
        Entry local = entry;
        local.name = entry.localName.value_or(entry.name);
        local.size = entry.localSize.value_or(entry.size);
        local.crc = entry.localCrc.value_or(entry.crc);
        // The fixed part is 30 bytes long: 6 from Header and 24 from Fields. Tests compute offsets
        // from this, so the layout must not change without them.
        return Header(0x04034b50, 20) + Fields(local) + local.name + entry.data;
    }

    /// The local headers and data, and the central directory after them.
    struct Parts {
        // Its length is also the offset of the central directory, as long as these parts stand at
        // the very start of the file.
        std::string entries;
        std::string central;
    };

    // Builds both halves in one pass. An entry with `at` set adds a central record but no local
    // header or data, which is how several records come to point at the same bytes.
    static Parts PartsOf(const std::vector<Entry>& entries) {
        Parts parts;
        for (const Entry& entry : entries) {
            // Taken before the entry is appended, so it is the offset at which its local header
            // will begin.
            const auto at = static_cast<std::uint32_t>(parts.entries.size());
            if (!entry.at) parts.entries += Local(entry);
            // A central record has 46 fixed bytes before the name: 6 from Header, 2 for the second
            // version field, 24 from Fields, then 6, 4 and 4. The last four hold the offset of the
            // local header.
            parts.central += Header(0x02014b50, 20) + Number(20, 2) + Fields(entry) + Number(0, 6) + Number(0x20, 4) +
                             Number(entry.at.value_or(at), 4) + entry.name;
        }
        return parts;
    }

    /// The end record of a directory of that many entries and bytes at that offset, followed by a comment of that
    /// length.
    static std::string End(std::size_t count, std::size_t size, std::size_t offset, std::size_t comment) {
        // The record is 22 bytes long without its comment. Count, size and offset come from the
        // caller and are not checked against anything, so a test can describe a directory that
        // lies elsewhere.
        return Number(0x06054b50, 4) + Number(0, 4) + Number(count, 2) + Number(count, 2) + Number(size, 4) +
               Number(offset, 4) + Number(comment, 2);
    }

    static std::string Bytes(const std::vector<Entry>& entries, std::string_view comment = "") {
        // The consistent case: the directory follows the entries directly, and the comment length
        // matches the comment.
        const Parts parts = PartsOf(entries);
        return parts.entries + parts.central +
               End(entries.size(), parts.central.size(), parts.entries.size(), comment.size()) + std::string(comment);
    }

    // Writes the lowest byte first, as zip does. Number(0x04034b50, 4) gives 50 4B 03 04, the
    // "PK\3\4" of a local header. Bytes beyond the width are dropped, so 0x10000 in two bytes
    // becomes 0.
    static std::string Number(std::uint64_t value, int width) {
        std::string bytes;
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
        return bytes;
    }

private:
    static std::string Header(std::uint32_t signature, std::uint16_t version) {
        return Number(signature, 4) + Number(version, 2);
    }

    /// What the local and the central header share: flags, method, time, CRC, sizes and the name's length.
    static std::string Fields(const Entry& entry) {
        // These 24 bytes put the compressed size, the length of the data, before the extracted
        // size, which is whatever the entry claims. The final zero is the length of the extra
        // field, so the data follows a local name at once.
        return Number(0, 2) + Number(entry.method, 2) + Number(0, 4) + Number(entry.crc, 4) +
               Number(entry.data.size(), 4) + Number(entry.size, 4) + Number(entry.name.size(), 2) + Number(0, 2);
    }
};

// GoogleTest constructs a new fixture for each test, so these members carry nothing from one test
// to the next. Its helpers take paths relative to the temporary folder.
class ZipHelperTest : public testing::Test {
protected:
    Testing::TempFolder folder;
    const std::string noise = Noise(10000);

    /// A tree with a file on top and two levels of folders.
    fs::path Tree(const fs::path& at = "tree") {
        // The three files cover a short file on top, one in a folder, and one two levels down that
        // deflate cannot shrink and that is longer than a 4096 byte block.
        folder.Write(at / "a.txt", "alpha");
        folder.Write(at / "sub/b.txt", "beta");
        folder.Write(at / "sub/deeper/c.bin", noise);
        return folder / at;
    }

    void ExpectTree(const fs::path& at) {
        // Compares the contents of the three files. Further files below `at` go unnoticed, so
        // tests that care about extras use Listing.
        EXPECT_EQ(folder.Read(at / "a.txt"), "alpha");
        EXPECT_EQ(folder.Read(at / "sub/b.txt"), "beta");
        EXPECT_EQ(folder.Read(at / "sub/deeper/c.bin"), noise);
    }

    /// An archive of hand-picked entry names, each holding its own name.
    fs::path ArchiveOf(const Paths& names) {
        // The name is fixed, so a second call within one test would write to the same path. The
        // entries go straight to ZipWriter, which lets tests store names that zipping a real
        // folder could not yield, such as "../evil2".
        const fs::path archive = folder / "names.zip";
        ZipWriter writer(archive);
        for (const std::string& name : names) writer.PutBytes(name, Platform::ToBytes(name), std::time(nullptr));
        writer.Finish();
        return archive;
    }

    fs::path HandMade(const std::vector<HandMadeArchive::Entry>& entries) {
        // Overwrites the same path at each call, so a loop over cases has one archive at a time.
        return folder.Write("hand-made.zip", HandMadeArchive::Bytes(entries));
    }

    /// The entries below a folder, as paths relative to it.
    std::vector<std::string> Listing(const fs::path& at) {
        // The iterator throws when the folder does not exist, so a listing also shows that the
        // folder is there. It does not descend into links to folders. Its order is unspecified,
        // hence the unordered matchers.
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(folder / at))
            found.push_back(entry.path().lexically_relative(folder / at).string() + (entry.is_directory() ? "/" : ""));
        return found;
    }
};

// The names are stored with backslashes, and Debian's unzip turns these into folders when the
// entry says that it comes from a FAT system. The check for " fat " in the zipinfo output pins
// that down.
TEST_F(ZipHelperTest, AFolderGoesToDebianUnzipWithItsBackslashesAsFolders) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    const fs::path tree = Tree();
    ZipHelper::ZipFileDirectory(tree, folder / "tree.zip", "");
    EXPECT_THAT(ZipHelper::GetFiles(folder / "tree.zip"),
                UnorderedElementsAre("a.txt", "sub\\b.txt", "sub\\deeper\\c.bin"));

    DebianUnzip(folder / "tree.zip", folder / "out");
    ExpectTree("out");
    EXPECT_THAT(Shell("zipinfo " + (folder / "tree.zip").string()), HasSubstr(" fat "));

    // The prefix brings its own separator and is put before each name, so "a.txt" should come out
    // as top/a.txt.
    ZipHelper::ZipFileDirectory(tree, folder / "prefixed.zip", "top\\");
    DebianUnzip(folder / "prefixed.zip", folder / "prefixed");
    ExpectTree("prefixed/top");
}

TEST_F(ZipHelperTest, AnArchiveOfDebianZipExtracts) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    Tree();
    // Running zip inside the tree makes the stored names relative to it. With -r it also adds
    // entries for the folders themselves, which GetFiles is expected to leave out below.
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
    // Three attempts on one archive: no password, a mere prefix of the right one, and the right
    // one. Each extracts into a folder of its own, so the last comparison cannot be satisfied by
    // an earlier attempt.
    EXPECT_THROW(ZipHelper::UnZip(locked, folder / "none"), QelEngine::ZipError);
    EXPECT_THROW(ZipHelper::UnZip(locked, folder / "wrong", true, "open"), QelEngine::ZipError);
    ZipHelper::UnZip(locked, folder / "out", true, "open sesame");
    ExpectTree("out");
}

TEST_F(ZipHelperTest, OneFileIsNamedByTheTextBehindItsLastBackslash) {
    // On Linux a backslash is an ordinary character, so the first path names a single file called
    // "C:\data\first.txt", and its entry keeps only "first.txt". The other two contain no
    // backslash, one rooted and one relative.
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
    // The working folder belongs to the whole process. It is switched so that purely relative
    // paths can be tried, and put back before the last check.
    fs::current_path(folder.path());
    folder.Write("inner/fourth.txt", "4");
    // A relative path that goes down from the working folder keeps its folder in the entry name,
    // unlike the rooted one above. The block size of 3 is larger than the one byte file.
    ZipHelper::ZipFile("inner/fourth.txt", "one.zip", 9, 3);
    EXPECT_THAT(ZipHelper::GetFiles("one.zip"), ElementsAre("inner/fourth.txt"));
    // Without this the original file would satisfy the last check even if nothing had been
    // extracted.
    fs::remove_all("inner");
    ZipHelper::UnZip("one.zip", "");
    fs::current_path(working);
    EXPECT_EQ(folder.Read("inner/fourth.txt"), "4");
}

TEST_F(ZipHelperTest, EveryLevelAndBlockSizeKeepsTheBytes) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    // Holds 10000 bytes that deflate cannot shrink and then 5000 that it can, so both kinds pass
    // through each level.
    const fs::path file = folder.Write("noise.bin", noise + std::string(5000, 'z'));
    // The label comes from what the entry records: unzip prints S, F or X according to the flag
    // bits that tell how hard the writer compressed. The odd block size makes the last read a
    // short one: 15000 bytes in blocks of 7 are 2142 full blocks and 6 bytes.
    for (const auto& [level, blockSize, method] :
         {std::tuple{0, 1, "Stored"}, {1, 7, "Defl:S"}, {2, 7, "Defl:F"}, {9, 4096, "Defl:X"}}) {
        SCOPED_TRACE(level);
        ZipHelper::ZipFile(file, folder / "noise.zip", level, blockSize);
        EXPECT_THAT(Shell("unzip -v " + (folder / "noise.zip").string()), HasSubstr(method));
        DebianUnzip(folder / "noise.zip", folder / "out");
        EXPECT_EQ(folder.Read("out/noise.bin"), folder.Read("noise.bin"));
    }
}

TEST_F(ZipHelperTest, PythonAnd7zReadTheNamesAndTheCountOfWhatTheWriterMakes) {
    const bool python = std::system("python3 -c 'import zipfile' 2>/dev/null") == 0;
    const bool sevenZip = std::system("command -v 7z >/dev/null") == 0;
    // Either tool is enough, and the two halves below run independently of each other.
    if (!python && !sevenZip) GTEST_SKIP() << "python3 or 7z is needed: apt-get install python3 p7zip-full";
    const std::vector<std::string> names{"目录/文件.txt", "café.txt", "plain/a.txt"};
    for (const std::string& name : names) folder.Write(fs::path("tree") / name, name);
    ZipHelper::ZipFileDirectory(folder / "tree", folder / "names.zip", "");
    const fs::path many = folder / "many.zip";
    {
        ZipWriter writer(many);
        writer.SetLevel(0);
        // This makes 65536 entries, one more than the two byte count in the end record can
        // express. Empty data keeps so many entries quick to write.
        for (std::size_t entry = 0; entry < 0x10000; ++entry) writer.PutBytes(std::to_string(entry), {}, 0);
        writer.Finish();
    }
    if (python) {
        // The archive path is appended as the script's argument, hence the trailing space. The
        // names are sorted because the order in which a folder is walked is not fixed.
        const std::string list =
            "python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); z.testzip(); "
            "print(len(z.namelist())); print(*sorted(z.namelist()), sep=\"\\n\")' ";
        // Python compares code points, so the Chinese name comes last. In the second archive the
        // names sort as text, which puts "10" right after "1".
        EXPECT_EQ(Shell(list + (folder / "names.zip").string()), "3\ncafé.txt\nplain\\a.txt\n目录\\文件.txt\n");
        EXPECT_THAT(Shell(list + many.string()), testing::StartsWith("65536\n0\n1\n10\n"));
    }
    if (sevenZip) {
        // With -slt each field has a line of its own, so matching up to the line break compares
        // the whole name and not just its beginning.
        const std::string listed = Shell("7z l -slt " + (folder / "names.zip").string());
        // 7z here keeps the backslashes in the names, as Python does.
        for (std::string name : names) {
            std::ranges::replace(name, '/', '\\');
            EXPECT_THAT(listed, HasSubstr("Path = " + name + "\n"));
        }
        EXPECT_THAT(Shell("7z t " + many.string()), HasSubstr("Files: 65536"));
    }
}

TEST_F(ZipHelperTest, AnArchiveOfMoreEntriesThanItsEndRecordCountsReadsWhole) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    constexpr std::size_t kCount = 0x10000;
    const fs::path archive = folder / "many.zip";
    ZipWriter writer(archive);
    writer.SetLevel(0);
    // The time 0 falls in 1970, before the format's first date, which the last check of this test
    // relies on. That check ends in the name of the first entry, "0".
    for (std::size_t entry = 0; entry < kCount; ++entry) writer.PutBytes(std::to_string(entry), {}, 0);
    writer.Finish();
    EXPECT_EQ(ZipHelper::GetFiles(archive).size(), kCount);
    EXPECT_THAT(Shell("unzip -tq " + archive.string()), HasSubstr("No errors"));
    // A date before the first that the format holds becomes that one.
    EXPECT_THAT(Shell("unzip -l " + archive.string()), HasSubstr("1980-01-01 00:00   0\n"));
}

TEST_F(ZipHelperTest, OneFileThatCannotBeZippedLeavesNoArchive) {
    const fs::path file = folder.Write("file.txt", "x");
    const fs::path archive = folder / "file.zip";
    const fs::path missing = folder / "missing.txt";
    // The exception is caught by hand because its text and its path are examined too; ADD_FAILURE
    // reports the case in which nothing is thrown.
    try {
        ZipHelper::ZipFile(missing, archive);
        ADD_FAILURE();
    } catch (const QelEngine::FileNotFoundError& error) {
        EXPECT_EQ(error.what(), "指定要压缩的文件: " + missing.string() + " 不存在!");
        EXPECT_EQ(error.path(), missing);
    }
    // The refusals in turn: a missing file through the overload with level and block size, a
    // folder given as the file, a block size of 0, a level above 9, and an archive in a folder
    // that does not exist.
    EXPECT_THROW(ZipHelper::ZipFile(missing, archive, 5, 10), QelEngine::FileNotFoundError);
    EXPECT_THROW(ZipHelper::ZipFile(folder.path(), archive), QelEngine::FileNotFoundError);
    EXPECT_THROW(ZipHelper::ZipFile(file, archive, 5, 0), std::invalid_argument);
    EXPECT_THROW(ZipHelper::ZipFile(file, archive, 10, 10), std::invalid_argument);
    EXPECT_THROW(ZipHelper::ZipFile(file, folder / "no folder/file.zip"), QelEngine::ZipError);
    EXPECT_FALSE(fs::exists(archive));
    // Stronger than looking for the archive alone: a temporary file left by one of the failed
    // calls would show up here too.
    EXPECT_THAT(Platform::ListFolder(folder.path()), ElementsAre(file));
}

TEST_F(ZipHelperTest, AListHoldsItsFilesAndTheListedMembersOfItsFolders) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    Tree();
    const fs::path single = folder.Write("elsewhere/single.txt", "one");
    // Being on the list decides which members of a folder are taken. For tree, a.txt is not listed
    // and is left out, while sub/b.txt is listed and stored. The same b.txt enters three times:
    // through tree, through sub, and by itself.
    const Paths list{single, (folder / "tree").string(), (folder / "tree/sub").string(),
                     (folder / "tree/sub/b.txt").string()};
    const fs::path archive = folder / "list.zip";
    const std::int64_t entries = ZipHelper::ZipFile(list, archive);
    // Each folder in the list is stored below its own name, and each file by its name alone.
    EXPECT_THAT(ZipHelper::GetFiles(archive),
                UnorderedElementsAre("single.txt", "tree\\sub\\b.txt", "sub\\b.txt", "b.txt"));

    // What comes after the entries is the central directory.
    const std::string bytes = folder.Read("list.zip");
    // The value returned by ZipFile is the offset at which the entries end, so a central record's
    // signature must begin exactly there.
    EXPECT_EQ(bytes.substr(entries, 4), "PK\1\2");
    DebianUnzip(archive, folder / "out");
    EXPECT_EQ(folder.Read("out/tree/sub/b.txt"), "beta");

    // A folder named by a step up is stored under its own name, which UnZip does not skip.
    const fs::path up = folder / "tree/sub/deeper/..";
    ZipHelper::ZipFile(Paths{up.string(), (folder / "tree/sub/b.txt").string()}, archive);
    EXPECT_THAT(ZipHelper::GetFiles(archive), UnorderedElementsAre("sub\\b.txt", "b.txt"));

    EXPECT_EQ(ZipHelper::ZipFile(Paths(), archive), 0);
    // With no entries, the file consists of the end record alone, which is 22 bytes long.
    EXPECT_EQ(fs::file_size(archive), 22U);
    EXPECT_THAT(ZipHelper::GetFiles(archive), IsEmpty());
    EXPECT_THAT(Shell("zipinfo -1 " + archive.string() + " || true"), HasSubstr("Empty zipfile"));
}

TEST_F(ZipHelperTest, AFolderZippedIntoItselfLeavesOutItsOwnArchive) {
    const fs::path tree = Tree();
    // An archive of an earlier run stands in the folder too.
    ZipHelper::ZipFileDirectory(tree, tree / "out.zip", "");
    // The second run meets the finished archive of the first among the files of the folder. Both
    // it and whatever is being written now have to stay out of the result.
    ZipHelper::ZipFileDirectory(tree, tree / "out.zip", "");
    EXPECT_THAT(ZipHelper::GetFiles(tree / "out.zip"),
                UnorderedElementsAre("a.txt", "sub\\b.txt", "sub\\deeper\\c.bin"));

    // Named by the caller, also through a link, it is an error, and the archive stays as it was.
    fs::create_symlink(tree / "out.zip", folder / "link.zip");
    // Covers the list overload and both overloads for one file. Two of the calls reach the archive
    // through the link, so comparing the spelling of paths would not be enough to notice it.
    const std::function<void()> namingItself[] = {
        [&] { ZipHelper::ZipFile(Paths{tree.string(), (folder / "link.zip").string()}, tree / "out.zip"); },
        [&] { ZipHelper::ZipFile(folder / "link.zip", tree / "out.zip"); },
        [&] { ZipHelper::ZipFile(tree / "out.zip", tree / "out.zip", 9, 100); },
    };
    for (const auto& zip : namingItself) {
        try {
            zip();
            ADD_FAILURE();
        } catch (const QelEngine::ZipError& error) {
            EXPECT_THAT(error.what(), HasSubstr(".zip: the archive cannot hold itself"));
        }
        // Checked after each attempt, since a call that fails must not have replaced or emptied
        // the archive that stood there.
        EXPECT_THAT(ZipHelper::GetFiles(tree / "out.zip"),
                    UnorderedElementsAre("a.txt", "sub\\b.txt", "sub\\deeper\\c.bin"));
    }
}

TEST_F(ZipHelperTest, AFileThatGrowsWhileItIsCopiedIsCopiedAsLongAsItWasWhenItsEntryBegan) {
    // At 8 MiB, read in blocks of 4096 bytes and compressed at level 9, the copy should still be
    // under way when the other thread appends.
    const std::string before = Noise(8 << 20);
    const fs::path file = folder.Write("growing.log", before);
    // As soon as the writer first reads the file, a megabyte more is added to it, as to a log.
    const Platform::FileDescriptor watch(::inotify_init1(IN_CLOEXEC));
    // The watch is in place before the thread starts and before ZipFile opens the file, so that
    // the first read cannot be missed.
    ASSERT_GE(::inotify_add_watch(watch.get(), file.c_str(), IN_ACCESS), 0);
    std::thread appender([&] {
        // An event may be followed by a name of up to NAME_MAX bytes and its terminator, and a
        // read into a buffer too small for the event fails.
        std::array<char, sizeof(inotify_event) + NAME_MAX + 1> event;
        // The wait is limited to ten seconds, so the thread ends, and the join below returns, even
        // if the file is not read at all.
        pollfd read{watch.get(), POLLIN, 0};
        if (::poll(&read, 1, 10000) == 1 && ::read(watch.get(), event.data(), event.size()) > 0)
            std::ofstream(file, std::ios::app) << Noise(1 << 20);
    });
    ZipHelper::ZipFile(file, folder / "log.zip", 9, 4096);
    appender.join();
    // Guards the test itself: had nothing been appended, the comparison below would pass without
    // proving anything.
    ASSERT_GT(fs::file_size(file), before.size());
    ZipHelper::UnZip(folder / "log.zip", folder / "out");
    EXPECT_EQ(folder.Read("out/growing.log"), before);
}

TEST_F(ZipHelperTest, NamesThatCannotBeStoredAsTheyAreLeaveNoArchive) {
    // A folder "a" holding "b.txt" and a single file called "a\b.txt" would both be stored as
    // a\b.txt once folders are joined by backslashes.
    folder.Write("tree/a/b.txt", "a/b");
    folder.Write("tree/a\\b.txt", "a\\b");
    // One file name on Linux, but a path that climbs two folders up for a reader that takes
    // backslashes for separators.
    folder.Write("up/..\\..\\evil.txt", "evil");
    folder.Write("one/x.txt", "one");
    folder.Write("two/x.txt", "two");
    const fs::path archive = folder / "out.zip";
    // Pairs each call with texts that must all occur in its error, so that the message names the
    // offending file as well as the cause.
    const std::pair<std::function<void()>, std::vector<std::string>> cases[] = {
        {[&] { ZipHelper::ZipFileDirectory(folder / "tree", archive, ""); },
         {(folder / "tree/a\\b.txt").string(), "backslash"}},
        {[&] {
             ZipHelper::ZipFile(Paths{(folder / "up").string(), (folder / "up/..\\..\\evil.txt").string()}, archive);
         },
         {(folder / "up/..\\..\\evil.txt").string(), "backslash"}},
        {[&] { ZipHelper::ZipFile(Paths{(folder / "up/..\\..\\evil.txt").string()}, archive); },
         {"evil.txt", "backslash"}},
        {[&] { ZipHelper::ZipFile(Paths{(folder / "one/x.txt").string(), (folder / "two/x.txt").string()}, archive); },
         {(folder / "one/x.txt").string() + " and " + (folder / "two/x.txt").string() +
          " would both be stored as x.txt"}},
    };
    for (const auto& [zip, named] : cases) {
        SCOPED_TRACE(named.front());
        try {
            zip();
            ADD_FAILURE();
        } catch (const QelEngine::ZipError& error) {
            for (const std::string& text : named) EXPECT_THAT(error.what(), HasSubstr(text));
        }
        EXPECT_FALSE(fs::exists(archive));
        // Clears the way for the next case, so that one unexpected archive does not make the
        // following cases fail too.
        fs::remove(archive);
    }
    // A file listed twice is one file.
    ZipHelper::ZipFile(Paths{(folder / "one/x.txt").string(), (folder / "one/../one/x.txt").string()}, archive);
    EXPECT_THAT(ZipHelper::GetFiles(archive), ElementsAre("x.txt"));
}

TEST_F(ZipHelperTest, WhatAKilledRunLeftIsRemovedByTheNextOneWhereItWrites) {
    const fs::path archive = ArchiveOf({"a.txt", "sub\\b.txt"});
    const fs::path out = folder / "out";
    // What a run killed in the middle leaves: a temporary file of the name, a process id and a serial number.
    const Paths left{"out/a.txt.99999-0.part", "out/sub/b.txt.4242-17.part", "zips/out.zip.31337-2.part"};
    // Near misses that must survive: no numbers at all, a process id that is not a number, a
    // serial number that is missing, and a finished archive.
    const Paths kept{"out/movie.part", "out/sub/b.txt.x-1.part", "zips/notes.1-.part", "zips/ours.zip"};
    for (const std::string& name : left) folder.Write(name, "left");
    for (const std::string& name : kept) folder.Write(name, "kept");
    // One that a run still writes stays.
    Result<Platform::PendingFile> running = Platform::PendingFile::Create(out / "running.txt");
    ASSERT_TRUE(running);

    // The two calls write to different places: UnZip to out and out/sub, the zipping to zips. Each
    // is expected to clear the leftovers where it writes. UnZip has to run first, because it puts
    // the b.txt into out/sub that the second archive must contain.
    ZipHelper::UnZip(archive, out);
    ZipHelper::ZipFileDirectory(out / "sub", folder / "zips/out.zip", "");
    for (const std::string& name : left) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept) EXPECT_EQ(folder.Read(name), "kept") << name;
    EXPECT_TRUE(fs::exists(running->temporaryPath()));
    EXPECT_THAT(ZipHelper::GetFiles(folder / "zips/out.zip"), UnorderedElementsAre("b.txt", "b.txt.x-1.part"));
}

TEST_F(ZipHelperTest, AFolderFilteredByAListHoldsOnlyWhatIsListed) {
    const fs::path tree = Tree();
    // Listing the folder "sub" does not bring in its members: neither of the files below it is on
    // the list, so just a.txt is stored.
    ZipHelper::ZipFileDirectory(tree, folder / "some.zip", Paths{(tree / "a.txt").string(), (tree / "sub").string()});
    EXPECT_THAT(ZipHelper::GetFiles(folder / "some.zip"), ElementsAre("a.txt"));

    // The link leads from inside the tree back to its top, so a walk that followed it would meet
    // the same files again and again. The expected names show it neither followed nor stored.
    fs::create_directory_symlink(tree, tree / "sub/loop");
    ZipHelper::ZipFileDirectory(tree, folder / "looped.zip", "");
    EXPECT_THAT(ZipHelper::GetFiles(folder / "looped.zip"),
                UnorderedElementsAre("a.txt", "sub\\b.txt", "sub\\deeper\\c.bin"));
}

TEST_F(ZipHelperTest, UnZipTakesEitherSeparatorAndStaysInsideItsFolder) {
    const fs::path out = folder / "out";
    fs::create_directories(out);
    // Names that leave the target folder once both separators are honoured, or that are rooted.
    // "a/../../evil3" goes down one level and up two, and "a/.." comes back to the target itself,
    // which leaves no name to write.
    const Paths outside{"..\\evil1", "../evil2", "a/../../evil3", "/tmp/evil4", "\\evil5", "a/.."};
    Paths names = outside;
    // These stay inside: "a/./../e.txt" goes down and up again and ends as e.txt, and the trailing
    // backslash makes "empty\" a folder.
    names.insert(names.end(), {"a\\b/c.txt", "a/./../e.txt", "empty\\", "C:\\f.txt", "g:h.txt"});
    // Has to exist before UnZip runs, in order to collect its warnings.
    Testing::CapturedConsole console;
    ZipHelper::UnZip(ArchiveOf(names), out);

    // A drive means nothing here, so "C:" is a folder like any other.
    EXPECT_THAT(Listing("out"),
                UnorderedElementsAre("a/", "a/b/", "a/b/c.txt", "e.txt", "empty/", "C:/", "C:/f.txt", "g:h.txt"));
    // ArchiveOf stores each name as its entry's content, so the content shows the name before its
    // separators were interpreted.
    EXPECT_EQ(folder.Read("out/a/b/c.txt"), "a\\b/c.txt");
    EXPECT_THAT(Platform::ListFolder(folder.path()), UnorderedElementsAre(folder / "names.zip", out));
    EXPECT_FALSE(fs::exists("/tmp/evil4"));
    // Each entry passed over is named, so that a log shows the extraction to be partial.
    const std::vector<std::string> warnings = console.TakeWarnings();
    // An assertion, because the loop below indexes the warnings by the position of the skipped
    // names.
    ASSERT_EQ(warnings.size(), outside.size());
    for (std::size_t i = 0; i < outside.size(); ++i)
        EXPECT_THAT(warnings[i], HasSubstr(": " + outside[i] + " is not extracted"));
}

TEST_F(ZipHelperTest, UnZipWritesThroughNoLinkOnTheWayAndReplacesOneInItsPlace) {
    const fs::path out = folder / "out";
    const fs::path outside = folder.Write("outside/kept.txt", "outside");
    fs::create_directories(out / "real");
    // The links cover a sibling inside the target, a file outside, a target that does not exist, a
    // folder outside, and a folder inside.
    folder.Write("out/b.txt", "b");
    fs::create_symlink("b.txt", out / "a.txt");
    fs::create_symlink(outside, out / "far.txt");
    fs::create_symlink(folder / "nowhere", out / "dangling");
    fs::create_directory_symlink(folder / "outside", out / "up");
    fs::create_directory_symlink(out / "real", out / "inner");
    // The last name resolves to inner/e.txt, so it meets the link "inner" once its steps up are
    // worked out. With up/evil.txt and inner/d.txt that makes the three failures counted below,
    // while the first three entries succeed.
    const fs::path archive =
        ArchiveOf({"a.txt", "far.txt", "dangling", "up/evil.txt", "inner/d.txt", "real\\inner2/../../inner/e.txt"});
    try {
        ZipHelper::UnZip(archive, out);
        ADD_FAILURE();
    } catch (const QelEngine::ZipError& error) {
        EXPECT_THAT(error.what(), HasSubstr("3 entries could not be written"));
        for (const char* link : {"up", "inner"})
            EXPECT_THAT(error.what(),
                        HasSubstr((out / link).string() + " is a link, which no entry is written through"));
    }
    // A link in the place of an entry is replaced by it; the file that it led to stays as it was.
    for (const char* name : {"a.txt", "far.txt", "dangling"}) {
        EXPECT_FALSE(fs::is_symlink(out / name)) << name;
        EXPECT_EQ(folder.Read(out / name), name);
    }
    EXPECT_EQ(folder.Read("out/b.txt"), "b");
    EXPECT_THAT(Listing("outside"), ElementsAre("kept.txt"));
    EXPECT_EQ(folder.Read("outside/kept.txt"), "outside");
    // The link "inner" stays within the target folder, and still nothing may arrive through it.
    EXPECT_THAT(Listing("out/real"), IsEmpty());
}

TEST_F(ZipHelperTest, AFolderSwappedForALinkDuringUnZipGetsNothingOutside) {
    constexpr int kEntries = 3000;
    const fs::path out = folder / "out";
    fs::create_directories(folder / "outside");
    Paths names;
    // All entries go into the one folder that is being swapped, so each write is a chance to meet
    // the link.
    for (int i = 0; i < kEntries; ++i) names.push_back(fmt::format("sub/f{:05}.txt", i));
    const fs::path archive = ArchiveOf(names);
    fs::create_directories(out / "sub");

    // Another process of the same user swaps the folder for a link to another, and back, as fast as it can.
    std::atomic<bool> done = false;
    // One round makes a link, moves the real folder aside, gives its name to the link, and then
    // undoes this. The link text "../outside" is relative to the folder out that holds it. Results
    // of the calls are ignored, as a step that fails is simply tried again in the next round.
    std::thread swapper([&] {
        const std::string sub = (out / "sub").string();
        const std::string held = (out / "held").string();
        const std::string link = (out / "link").string();
        while (!done) {
            ::symlink("../outside", link.c_str());
            ::rename(sub.c_str(), held.c_str());
            ::rename(link.c_str(), sub.c_str());
            // At this point "sub" is meant to be the link, and yielding here gives the extraction
            // a chance to run into it.
            std::this_thread::yield();
            ::rename(sub.c_str(), link.c_str());
            ::rename(held.c_str(), sub.c_str());
            ::unlink(link.c_str());
        }
    });
    try {
        ZipHelper::UnZip(archive, out);
    } catch (const QelEngine::ZipError&) {
        // Entries that met the link are named, not written.
    }
    // The flag ends the loop, and the join makes sure that no renaming is in progress while the
    // folders are listed.
    done = true;
    swapper.join();
    EXPECT_THAT(Listing("outside"), IsEmpty());
}

TEST_F(ZipHelperTest, UnZipWithoutOverwritingKeepsFilesAndStillMakesFolders) {
    const fs::path archive = ArchiveOf({"kept.txt", "deep/new.txt"});
    folder.Write("out/kept.txt", "mine");
    // With false the existing file wins, but the entry that has no counterpart is still written,
    // along with the folder that it needs.
    ZipHelper::UnZip(archive, folder / "out", false);
    EXPECT_EQ(folder.Read("out/kept.txt"), "mine");
    EXPECT_EQ(folder.Read("out/deep/new.txt"), "deep/new.txt");
    ZipHelper::UnZip(archive, folder / "out", true);
    EXPECT_EQ(folder.Read("out/kept.txt"), "kept.txt");
}

TEST_F(ZipHelperTest, GetFilesKeepsFilesWithAnExactExtension) {
    const fs::path archive = ArchiveOf({"a.png", "b.PNG", "c\\d.png", "e.txt", "folder/", "f.png.txt"});
    // The comparison respects case and looks at the end of the name, so b.PNG and f.png.txt are
    // left out.
    EXPECT_THAT(ZipHelper::GetFiles(archive, {".png"}), ElementsAre("a.png", "c\\d.png"));
    // The result follows the order of the archive, not that of the extensions. An empty list, as
    // in the next call, matches nothing, whereas leaving the argument out means all files.
    EXPECT_THAT(ZipHelper::GetFiles(archive, {".txt", ".PNG"}), ElementsAre("b.PNG", "e.txt", "f.png.txt"));
    EXPECT_THAT(ZipHelper::GetFiles(archive, {}), IsEmpty());
    EXPECT_THAT(ZipHelper::GetFiles(archive), ElementsAre("a.png", "b.PNG", "c\\d.png", "e.txt", "f.png.txt"));
}

TEST_F(ZipHelperTest, MissingOrDamagedArchivesThrow) {
    const fs::path missing = folder / "missing.zip";
    EXPECT_THROW(ZipHelper::GetFiles(missing), QelEngine::FileNotFoundError);
    EXPECT_THROW(ZipHelper::UnZip(missing, folder / "out"), QelEngine::FileNotFoundError);

    // Begins with the signature of a local header but has no end record, so there is no directory
    // to be found.
    const fs::path damaged = folder.Write("damaged.zip", "PK\3\4 this is no archive");
    EXPECT_THROW(ZipHelper::GetFiles(damaged), QelEngine::ZipError);

    ZipHelper::ZipFile(folder.Write("noise.bin", noise), folder / "cut.zip");
    std::string bytes = folder.Read("cut.zip");
    // The header takes 30 bytes and the name 9, so in an archive without long extra fields this
    // byte belongs to the data. Inverting its bits guarantees a change, whatever the value was.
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
    // Each file contains its own path, so reading it back checks name and content at once.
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
    // The two listings are compared as wholes, so a folder or file that just one of the extractors
    // makes is noticed.
    EXPECT_THAT(Listing("debian"), testing::UnorderedElementsAreArray(Listing("ours")));

    // Debian's zip joins folders with slashes and marks its names as UTF-8.
    Shell(fmt::format("cd {} && zip -q -r ../theirs.zip .", (folder / "tree").string()));
    ZipHelper::UnZip(folder / "theirs.zip", folder / "theirs");
    for (const std::string& name : names) EXPECT_EQ(folder.Read(fs::path("theirs") / name), name);
}

TEST_F(ZipHelperTest, AWrongPasswordThatPassesTheCheckLeavesTheOldFile) {
    SKIP_WITHOUT_DEBIAN_ZIP();
    folder.Write("source/stored.bin", noise);
    folder.Write("source/deflated.txt", std::string(20000, 'd'));
    const std::string source = (folder / "source").string();
    // The stored entry has nothing but its checksum to reveal wrongly decrypted data, while for
    // the deflated one the decompressor may stumble first. Both ways have to end in the same
    // error.
    Shell(fmt::format("cd {} && zip -q -0 -P right ../stored.zip stored.bin", source));
    Shell(fmt::format("cd {} && zip -q -9 -P right ../deflated.zip deflated.txt", source));

    for (const auto& [archive, file] : {std::pair{"stored.zip", "stored.bin"}, {"deflated.zip", "deflated.txt"}}) {
        SCOPED_TRACE(archive);
        const fs::path out = folder / "out" / archive;
        folder.Write(out / file, "mine");
        // A password is checked against one byte, so about one wrong password in 256 gets as far as the data.
        std::optional<std::string> pastTheCheck;
        // With one chance in 256 per attempt, the odds that 5000 passwords all fail the early
        // check are about three in a billion. The loop stops at the first one that gets through.
        for (int attempt = 0; attempt < 5000 && !pastTheCheck; ++attempt) {
            try {
                ZipHelper::UnZip(folder / archive, out, true, fmt::format("wrong {}", attempt));
                ADD_FAILURE() << "wrong " << attempt;
            } catch (const QelEngine::ZipError& error) {
                // Tells the late failure, found in the data, from the ordinary refusal of a
                // password, after which the loop goes on.
                if (std::string_view(error.what()).find("the password may be wrong") != std::string_view::npos)
                    pastTheCheck = error.what();
            }
        }
        EXPECT_THAT(pastTheCheck, testing::Optional(HasSubstr(file)));
        EXPECT_EQ(folder.Read(out / file), "mine");
        // The old file must be the sole content of the folder, so no partly written temporary file
        // remains.
        EXPECT_THAT(Platform::ListFolder(out), ElementsAre(out / file));
    }
}

TEST_F(ZipHelperTest, AesEntriesOf7zExtractWithTheRightPasswordOnly) {
    if (std::system("command -v 7z >/dev/null") != 0) GTEST_SKIP() << "7z is needed: apt-get install p7zip-full";
    // Changing these sizes moves the byte damaged further down. Uncompressed they add up to a
    // little over 70000 bytes, whose middle near 35000 lies in the first 40000, where large.bin
    // is.
    folder.Write("source/large.bin", Noise(40000));
    folder.Write("source/small.txt", "small");
    folder.Write("source/text.txt", std::string(30000, 't'));
    const std::string source = (folder / "source").string();
    // 7z writes AES entries of the second kind, whose CRC is 0, large ones as well as small ones.
    for (const auto& [archive, options] :
         {std::pair{"aes256.zip", "-mem=AES256 -mm=Copy"}, {"aes128.zip", "-mem=AES128 -mm=Deflate"}}) {
        SCOPED_TRACE(archive);
        Shell(fmt::format("cd {} && 7z a -tzip {} -p'open sesame' ../{} . >/dev/null", source, options, archive));
        const fs::path out = folder / "out" / archive;
        ZipHelper::UnZip(folder / archive, out, true, "open sesame");
        for (const char* name : {"large.bin", "small.txt", "text.txt"})
            EXPECT_EQ(folder.Read(out / name), folder.Read(fs::path("source") / name)) << name;

        // Damaged data fails its authentication, and the file that was there stays.
        std::string bytes = folder.Read(archive);
        // Makes sure that the archive is really encrypted: under plain copying these 16 bytes
        // would otherwise appear in it unchanged.
        ASSERT_EQ(bytes.find(folder.Read("source/large.bin").substr(20000, 16)), std::string::npos);
        // The large entry takes most of the archive, so its middle is in that entry's data.
        bytes[bytes.size() / 2] = static_cast<char>(~bytes[bytes.size() / 2]);
        folder.Write("damaged.zip", bytes);
        folder.Write(out / "large.bin", "mine");
        try {
            ZipHelper::UnZip(folder / "damaged.zip", out, true, "open sesame");
            ADD_FAILURE();
        } catch (const QelEngine::ZipError& error) {
            EXPECT_THAT(error.what(), HasSubstr("large.bin: its data does not match its authentication code"));
        }
        EXPECT_EQ(folder.Read(out / "large.bin"), "mine");
        EXPECT_THROW(ZipHelper::UnZip(folder / archive, folder / "wrong", true, "open"), QelEngine::ZipError);
    }
}

TEST_F(ZipHelperTest, UnZipReplacesAFileRatherThanWritingThroughItsLinks) {
    const fs::path archive = ArchiveOf({"linked.txt"});
    const fs::path original = folder.Write("elsewhere/original.txt", "original");
    fs::create_directories(folder / "out");
    // A hard link is a second name for the same file, so writing into it in place would change
    // elsewhere/original.txt. The last check shows that the entry arrived as a new file instead.
    fs::create_hard_link(original, folder / "out/linked.txt");
    ZipHelper::UnZip(archive, folder / "out");
    EXPECT_EQ(folder.Read("out/linked.txt"), "linked.txt");
    EXPECT_EQ(folder.Read("elsewhere/original.txt"), "original");
}

TEST_F(ZipHelperTest, AnEntryWhoseDataIsNotAsLongAsDeclaredIsAnError) {
    const std::string longer(1024000, 'x');
    // The entry is passed by value, so changing its size leaves the original alone. Its compressed
    // size still follows the data, which means that the headers can be read and the mismatch
    // appears during extraction.
    const auto declaring = [](HandMadeArchive::Entry entry, std::uint32_t size) {
        entry.size = size;
        return entry;
    };
    const auto deflated = [](std::string_view data, std::uint32_t size) {
        return HandMadeArchive::Entry{"entry.bin", Deflated(data), size, Crc(data), 8};
    };
    const std::pair<const char*, HandMadeArchive::Entry> cases[] = {
        {"stored, longer", declaring(HandMadeArchive::Stored("entry.bin", longer), 10)},
        {"stored, shorter", declaring(HandMadeArchive::Stored("entry.bin", "short"), 1000000)},
        {"deflated, longer", deflated(longer, 10)},
        {"deflated, shorter", deflated("short", 1000000)},
    };
    for (const auto& [what, entry] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(folder / "out");
        try {
            ZipHelper::UnZip(HandMade({HandMadeArchive::Stored("first.txt", "first"), entry}), folder / "out");
            ADD_FAILURE();
        } catch (const QelEngine::ZipError& error) {
            EXPECT_THAT(error.what(), HasSubstr("entry.bin: "));
        }
        // The honest entry that comes first is kept, while the wrong one leaves no trace, not even
        // a truncated file.
        EXPECT_THAT(Listing("out"), ElementsAre("first.txt"));
    }
}

TEST_F(ZipHelperTest, EntriesThatShareTheirDataAreRefusedBeforeAnythingIsWritten) {
    const HandMadeArchive::Entry first = HandMadeArchive::Stored("first.txt", "first");
    // The offset at which the second entry begins: 30 bytes of header, 9 of name and 5 of data
    // make 44.
    const auto afterFirst = static_cast<std::uint32_t>(HandMadeArchive::Local(first).size());
    const std::string block(1 << 20, 'k');
    const HandMadeArchive::Entry kernel{"kernel.bin", Deflated(block), 1 << 20, Crc(block), 8};
    // Builds 64 further records that point at the one local header of kernel.bin, so a small
    // archive claims 65 MiB of output. With `named` set their names differ from that shared
    // header, which is refused for a cause of its own.
    const auto copies = [&](bool named) {
        std::vector<HandMadeArchive::Entry> entries{first, kernel};
        for (int copy = 0; copy < 64; ++copy) {
            HandMadeArchive::Entry again = kernel;
            if (named) again.name = fmt::format("copy{}.bin", copy);
            again.at = afterFirst;
            entries.push_back(again);
        }
        return entries;
    };
    // The local header of the inner entry lies in the data of the outer one.
    HandMadeArchive::Entry inner = HandMadeArchive::Stored("inner.txt", "inner");
    // The data of the outer entry is the complete local header and data of the inner one, so a
    // record for the inner entry can point into it.
    const HandMadeArchive::Entry outer = HandMadeArchive::Stored("outer.bin", HandMadeArchive::Local(inner));
    // Skips the first entry, the outer header and the outer name: 44 + 30 + 9 = 83. Setting `at`
    // afterwards does no harm, since Local does not read it.
    inner.at = afterFirst + 30 + outer.name.size();

    const std::pair<std::vector<HandMadeArchive::Entry>, const char*> cases[] = {
        {copies(false), "share their data"},
        {copies(true), "names another entry than copy0.bin"},
        {{first, outer, inner}, "share their data"},
    };
    for (const auto& [entries, cause] : cases) {
        SCOPED_TRACE(cause);
        try {
            ZipHelper::UnZip(HandMade(entries), folder / "out");
            ADD_FAILURE();
        } catch (const QelEngine::ZipError& error) {
            EXPECT_THAT(error.what(), HasSubstr(cause));
        }
        // Even first.txt, which is in order by itself, must not be there: the whole directory is
        // judged before the first write.
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
}

TEST_F(ZipHelperTest, AnArchiveWhoseDirectoryIsInDoubtIsRefusedBeforeAnythingIsWritten) {
    using Hand = HandMadeArchive;
    const Hand::Entry first = Hand::Stored("first.txt", "first");
    const Hand::Entry second = Hand::Stored("second.txt", "second");
    const Hand::Parts honest = Hand::PartsOf({first, second});
    const auto endAfter = [&](std::size_t comment) {
        return Hand::End(2, honest.central.size(), honest.entries.size(), comment);
    };

    // A decoy: the archive ends with a directory whose second entry shares the first one's data, and its comment
    // holds another directory of the same entries, each at a local header of its own.
    Hand::Entry shared = first;
    // Offset 0 is the local header of the first entry, so both records of this directory lead to
    // the same data.
    shared.at = 0;
    const Hand::Parts bomb = Hand::PartsOf({first, shared});
    // The place in the file where the comment begins: behind the entries, the directory and the 22
    // byte end record.
    const std::size_t decoyAt = bomb.entries.size() + bomb.central.size() + 22;
    Hand::Entry copy = first;
    copy.at = static_cast<std::uint32_t>(decoyAt);
    const std::string decoyEntries = Hand::Local(first);
    // Just the central half is wanted here. Its first record points at offset 0, the real first
    // entry, and its second at the copy inside the comment.
    const std::string decoyCentral = Hand::PartsOf({first, copy}).central;
    const std::string decoy =
        decoyEntries + decoyCentral + Hand::End(2, decoyCentral.size(), decoyAt + decoyEntries.size(), 0);
    // The outer end record declares the whole decoy as its comment. Both end records thus reach
    // exactly to the end of the file, and neither can be ruled out by its length.
    const std::string withDecoy =
        bomb.entries + bomb.central + Hand::End(2, bomb.central.size(), bomb.entries.size(), decoy.size()) + decoy;

    // Copies of the end record in the comment, each leading to the same directory, which a reader may try one by one.
    constexpr std::size_t kCopies = 400;
    std::string copiesOfTheEnd;
    // Each copy declares the copies behind it as its comment: the first one 399 * 22 = 8778 bytes,
    // the last one 0. All of them therefore reach the end of the file.
    for (std::size_t i = 0; i < kCopies; ++i) copiesOfTheEnd += endAfter((kCopies - 1 - i) * 22);

    Hand::Entry renamed = second;
    renamed.localName = "elsewhere.txt";
    Hand::Entry resized = second;
    resized.localSize = 100;
    Hand::Entry recounted = second;
    recounted.localCrc = 7;
    // The second entry declares one byte more data than it has, in both headers, so that it reaches into the directory.
    std::string reaching = Hand::Bytes({first, second});
    // The data "second" has 6 bytes, so both headers are made to say 7.
    const std::string longer = Hand::Number(second.data.size() + 1, 4);
    // The compressed size stands 18 bytes into a local header, behind signature, version, flags,
    // method, time and checksum.
    reaching.replace(Hand::Local(first).size() + 18, 4, longer);
    // Here the first central record, 46 bytes and its name, is skipped, and the field stands at 20
    // rather than 18 because a central record has two version fields.
    reaching.replace(honest.entries.size() + 46 + first.name.size() + 20, 4, longer);

    // Each case pairs the bytes of an archive with the cause that its error must give. In the
    // "trailing" one the end record declares no comment although 8 more bytes follow it.
    const std::pair<std::string, const char*> cases[] = {
        {withDecoy, "more than one end record"},
        {honest.entries + honest.central + endAfter(copiesOfTheEnd.size()) + copiesOfTheEnd,
         "more than one end record"},
        {honest.entries + honest.central + endAfter(0) + "trailing", "does not reach the end of the file"},
        {Hand::Bytes({first, renamed}), "names another entry than second.txt"},
        {Hand::Bytes({first, resized}), "second.txt: its local header declares other sizes"},
        {Hand::Bytes({first, recounted}), "second.txt: its local header declares other sizes or another CRC"},
        {reaching, "second.txt: its data reaches into the central directory"},
    };
    for (const auto& [bytes, cause] : cases) {
        SCOPED_TRACE(cause);
        const fs::path archive = folder.Write("doubtful.zip", bytes);
        try {
            ZipHelper::UnZip(archive, folder / "out");
            ADD_FAILURE();
        } catch (const QelEngine::ZipError& error) {
            EXPECT_THAT(error.what(), HasSubstr(cause));
        }
        // The folder must not even have been created, which also keeps the cases apart, since all
        // of them extract to the same place.
        EXPECT_FALSE(fs::exists(folder / "out"));
    }
    // An archive that leaves no doubt extracts, a comment and all.
    ZipHelper::UnZip(folder.Write("honest.zip", Hand::Bytes({first, second}, "a comment")), folder / "out");
    EXPECT_EQ(folder.Read("out/second.txt"), "second");
}

TEST_F(ZipHelperTest, AnEntryThatCannotBeWrittenIsNamedAndTheRestExtracted) {
    // At 300 bytes this is longer than the 255 that common Linux file systems allow for one name.
    const std::string tooLong(300, 'n');
    folder.Write("out/taken/full.txt", "a folder where a file should go");
    // Four of the six fail: the long name as a file, the long name as a folder, "taken" because a
    // folder stands there, and "before.txt\inner.txt" because before.txt has just been extracted
    // as a file. The failures lie between the good entries, so after.txt shows that extraction
    // went on.
    const fs::path archive = ArchiveOf(
        {tooLong + ".txt", "before.txt", tooLong + "\\inner.txt", "taken", "before.txt\\inner.txt", "after.txt"});
    try {
        ZipHelper::UnZip(archive, folder / "out");
        ADD_FAILURE();
    } catch (const QelEngine::ZipError& error) {
        EXPECT_THAT(error.what(), HasSubstr("4 entries could not be written"));
        EXPECT_THAT(error.what(), HasSubstr("File name too long"));
    }
    EXPECT_EQ(folder.Read("out/before.txt"), "before.txt");
    EXPECT_EQ(folder.Read("out/after.txt"), "after.txt");
    // The failed entries leave nothing behind, and the folder that was in the way keeps its
    // contents.
    EXPECT_THAT(Listing("out"), UnorderedElementsAre("before.txt", "after.txt", "taken/", "taken/full.txt"));
}

}  // namespace
