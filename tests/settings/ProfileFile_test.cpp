// The settings file: sections and keys read, written in place, and refused writes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/ProfileFile.h"

namespace dodeko {
namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("dodeko-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = (dir / "Dodeko.ini").string();

    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Put(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Text() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ProfileFileTest, ReadsWithDefaultsAndWithoutRegardToCase) {
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Data", "RowSize", 12), 12);  // no file
    Put("; comment\n[settings]\nSAVENOTES = 5\nNotesBase=x\nRowSize=0x10\n[Data]\nrowsize=-3\n"
        "Notes= 0,4,7 \nEmpty=\nHex=0XfF\nBig=99999999999\nTail=12abc\n");
    EXPECT_TRUE(ini.ReadBool("Settings", "SaveNotes", false));
    EXPECT_FALSE(ini.ReadBool("Settings", "NotesBase", false));  // junk: the default
    EXPECT_TRUE(ini.ReadBool("Settings", "NotesBase", true));
    EXPECT_EQ(ini.ReadInteger("SETTINGS", "rowsize", 12), 16);
    EXPECT_EQ(ini.ReadInteger("Data", "RowSize", 12), -3);
    EXPECT_EQ(ini.ReadString("Data", "Notes", "?"), "0,4,7");
    EXPECT_EQ(ini.ReadString("Data", "Empty", "?"), "");
    EXPECT_EQ(ini.ReadString("Data", "Missing", "?"), "?");
    EXPECT_EQ(ini.ReadInteger("Data", "Hex", 0), 255);
    EXPECT_EQ(ini.ReadInteger("Data", "Big", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Data", "Tail", 7), 7);
    EXPECT_EQ(ini.ReadString("Nowhere", "Notes", "d"), "d");

    Put("[Data]\nNotes=" + std::string(2000, '1') + "\n");
    EXPECT_EQ(ini.ReadString("Data", "Notes", "").size(), 1023u);
}

TEST_F(ProfileFileTest, WritesTouchOnlyTheirOwnLine) {
    Put("; Dodeko settings\r\n[Other]\r\nKey=kept\r\n\r\n[settings]\r\nSaveNotes=1\r\n; note\r\n"
        "\r\n[Data]\r\nRowSize=12\r\n");
    ProfileFile ini(path);
    ini.WriteBool("Settings", "SAVENOTES",
                  false);  // in place, the file's own spelling of the key goes
    ini.WriteString("Settings", "ResultsPath", "/tmp/");  // added at the end of its section
    ini.WriteInteger("MainWindow", "ShowCmd", 1);         // a new section at the end
    ini.WriteInteger("Data", "RowSize", 14);
    EXPECT_EQ(
        Text(),
        "; Dodeko settings\r\n[Other]\r\nKey=kept\r\n\r\n[settings]\r\nSAVENOTES=0\r\n; note\r\n"
        "ResultsPath=/tmp/\r\n\r\n[Data]\r\nRowSize=14\r\n[MainWindow]\r\nShowCmd=1\r\n");

    std::filesystem::remove(path);
    ini.WriteInteger("Data", "RowType", 2);  // the first write creates the file
    EXPECT_EQ(Text(), "[Data]\nRowType=2\n");
}

TEST_F(ProfileFileTest, RefusedWriteNamesTheFile) {
    std::filesystem::create_directories(path);  // a folder where the file should be
    ProfileFile ini(path);
    try {
        ini.WriteString("Data", "Notes", "0");
        FAIL() << "no error";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
}

TEST_F(ProfileFileTest, ValuesKeepTheirBlanksAndStayOnOneLine) {
    ProfileFile ini(path);
    struct Case {
        std::string written, read;
    };
    const Case cases[] = {
        {" ", " "},                              // a blank chosen as a separator
        {"  0,4", "  0,4"},                      // leading blanks of a field text
        {"x\t", "x\t"},     {"\"q\"", "\"q\""},  // quotes of its own survive too
        {"\"", "\""},       {"0,4\n7", "0,4"},   // a pasted line break never reaches the file
        {"a\r\nb", "a"},    {"plain", "plain"},
    };
    for (const Case& c : cases) {
        ini.WriteString("Data", "Value", c.written);
        EXPECT_EQ(ini.ReadString("Data", "Value", "?"), c.read) << c.written;
    }
    ini.WriteString("Data", "Notes", "0,4\n7");
    ini.WriteString("Settings", "ListSeparator", " ");
    EXPECT_EQ(Text(), "[Data]\nValue=plain\nNotes=0,4\n[Settings]\nListSeparator=\" \"\n");
    // The platform's own files quote values too.
    Put("[Data]\nNotes = \" 1,2 \" \n");
    EXPECT_EQ(ini.ReadString("Data", "Notes", "?"), " 1,2 ");
}

TEST_F(ProfileFileTest, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old = "[Other]\nKey=kept\n[Data]\nRowSize=12\n";
    Put(old);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    // A file size limit below the new text makes the write fail part way, as a full disk does.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = old.size() + 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ProfileFile ini(path);
    bool refused = false;
    try {
        ini.WriteString("Data", "Notes", std::string(100, '1'));
    } catch (const ProfileWriteError& e) {
        refused = std::string(e.what()) == "Unable to write to " + path;
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Text(), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // nothing left over

    ini.WriteInteger("Data", "RowSize", 14);
    EXPECT_EQ(Text(), "[Other]\nKey=kept\n[Data]\nRowSize=14\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

}  // namespace
}  // namespace dodeko
