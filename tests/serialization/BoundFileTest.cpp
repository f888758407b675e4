#include <csignal>

#include <gmock/gmock.h>
#include <sys/resource.h>

#include "serialization/CSerialize.h"
#include "serialization/SerializeText.h"
#include "support/CapturedConsole.h"
#include "support/TempFolder.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// While it lives no file can grow beyond that size, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_before);
        const rlimit limit{bytes, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_before{};
    void (*m_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
};

class BoundFileTest : public testing::Test {
protected:
    Testing::TempFolder folder;
    Testing::CapturedConsole console;
    const std::filesystem::path file = folder.Write("record", "old");
};

TEST_F(BoundFileTest, AWriterReplacesTheFileOnceAndThenAppends) {
    {
        CSerialize ar(SerializeType::write, file);
        EXPECT_EQ(folder.Read("record"), "old");
        EXPECT_TRUE(ar.Flush());
        EXPECT_EQ(folder.Read("record"), "");
        ar.PushTextString("one");
        EXPECT_TRUE(ar.Flush());
        ar.PushTextString("two");
    }
    EXPECT_EQ(folder.Read("record"), "onetwo");
    EXPECT_EQ(CSerialize(SerializeType::read, file).ReadByte(0), 'o');
}

TEST_F(BoundFileTest, AnAppenderTouchesTheFileOnlyWithOutput) {
    EXPECT_TRUE(SerializeText(SerializeType::append, folder / "missing").Close());
    EXPECT_FALSE(exists(folder / "missing"));
    EXPECT_EQ(CSerialize(SerializeType::read, folder / "missing").ReadInt32(7), 7);

    SerializeText ar(SerializeType::append, file);
    ar.Write("key", "value");
    EXPECT_TRUE(ar.Close());
    EXPECT_TRUE(ar.IsLoading());
    EXPECT_EQ(folder.Read("record"), "oldkey:value\r\n");
    std::string value;
    SerializeText(SerializeType::read, file).Read("key", value);
    EXPECT_EQ(value, "value");
}

TEST_F(BoundFileTest, AFailedFlushLosesNothingAndCanBeTriedAgain) {
    for (const auto& [mode, content] :
         {std::pair{SerializeType::write, "12345"}, {SerializeType::append, "old12345"}}) {
        folder.Write("record", "old");
        CSerialize ar(mode, file);
        ar.PushTextString("12345");
        const bool flushed = (FileSizeLimit(4), ar.Flush());
        EXPECT_FALSE(flushed);
        EXPECT_EQ(folder.Read("record"), "old");
        EXPECT_THAT(console.TakeWarnings(), ElementsAre(HasSubstr(file.string())));
        EXPECT_TRUE(ar.Flush());
        EXPECT_EQ(folder.Read("record"), content);
    }
}

TEST_F(BoundFileTest, AFailedCloseKeepsTheOutput) {
    SerializeText ar(SerializeType::write, folder / "no folder/record");
    ar.Write("a", 1);
    EXPECT_FALSE(ar.Close());
    EXPECT_EQ(Platform::AsText(ar.written()), "a:1\r\n");
}

}  // namespace
