// The settings file: sections and keys read, written in place, and refused writes.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_EQ(ProfileFile(path).ReadInteger("Data", "RowSize", 12), 12);  // no file
    Put("; comment\n[settings]\nSAVENOTES = 5\nNotesBase=x\nRowSize=0x10\n[Data]\nrowsize=-3\n"
        "Notes= 0,4,7 \nEmpty=\nHex=0XfF\nBig=99999999999\nTail=12abc\n");
    ProfileFile ini(path);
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
    EXPECT_EQ(ProfileFile(path).ReadString("Data", "Notes", "").size(), 1023u);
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
    ini.WriteInteger("Data", "RowSize", 15);  // the last of several writes holds
    EXPECT_TRUE(ini.Changed());
    ini.Save();
    EXPECT_FALSE(ini.Changed());
    EXPECT_EQ(
        Text(),
        "; Dodeko settings\r\n[Other]\r\nKey=kept\r\n\r\n[settings]\r\nSAVENOTES=0\r\n; note\r\n"
        "ResultsPath=/tmp/\r\n\r\n[Data]\r\nRowSize=15\r\n[MainWindow]\r\nShowCmd=1\r\n");

    std::filesystem::remove(path);
    ProfileFile fresh(path);
    fresh.WriteInteger("Data", "RowType", 2);
    EXPECT_FALSE(std::filesystem::exists(path));  // nothing until it is saved
    fresh.Save();                                 // which creates the file
    EXPECT_EQ(Text(), "[Data]\nRowType=2\n");
}

// Each line keeps its own end, as it was, whichever the file's others are; a new line takes the
// file's; a last line without one gets one only when a line follows it.
TEST_F(ProfileFileTest, LinesKeepTheirOwnEnds) {
    Put("; mixed\n[Other]\r\nKey=kept\n[Data]\r\nRowSize=12");
    ProfileFile ini(path);
    ini.WriteInteger("Data", "RowSize", 14);
    ini.Save();
    EXPECT_EQ(Text(), "; mixed\n[Other]\r\nKey=kept\n[Data]\r\nRowSize=14");
    ini.WriteString("Data", "Notes", "0");
    ini.Save();
    EXPECT_EQ(Text(), "; mixed\n[Other]\r\nKey=kept\n[Data]\r\nRowSize=14\r\nNotes=0\r\n");
}

TEST_F(ProfileFileTest, RefusedWriteNamesTheFile) {
    std::filesystem::create_directories(path);  // a folder where the file should be
    ProfileFile ini(path);
    try {
        ini.WriteString("Data", "Notes", "0");
        ini.Save();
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
    ini.Save();
    EXPECT_EQ(Text(), "[Data]\nValue=plain\nNotes=0,4\n[Settings]\nListSeparator=\" \"\n");
    // The platform's own files quote values too.
    Put("[Data]\nNotes = \" 1,2 \" \n");
    EXPECT_EQ(ProfileFile(path).ReadString("Data", "Notes", "?"), " 1,2 ");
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
        ini.Save();
    } catch (const ProfileWriteError& e) {
        refused = std::string(e.what()) == "Unable to write to " + path;
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(refused);
    EXPECT_EQ(Text(), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // nothing left over

    // Both writes in memory still, written at the next save.
    ini.WriteInteger("Data", "RowSize", 14);
    ini.Save();
    EXPECT_EQ(Text(),
              "[Other]\nKey=kept\n[Data]\nRowSize=14\nNotes=" + std::string(100, '1') + "\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

// Files a settings file must not be read from: each read as empty, at once, and never written,
// so that the user's file is never lost and nothing blocks or fills memory.
TEST_F(ProfileFileTest, WhatIsNoReadableFileIsNeitherReadNorWritten) {
    const std::filesystem::path fifo = dir / "fifo.ini", zero = dir / "zero.ini",
                                folder = dir / "folder.ini", big = dir / "big.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a blocking open would wait
    std::filesystem::create_symlink("/dev/zero", zero);
    std::filesystem::create_directory(folder);
    {
        std::ofstream out(big, std::ios::binary);
        out << "[Data]\nRowSize=14\n";
        out.seekp(static_cast<std::streamoff>(ProfileFile::kMostBytes));
        out << '\n';
    }
    for (const std::filesystem::path& p : {fifo, zero, folder, big}) {
        SCOPED_TRACE(p.filename().string());
        ProfileFile ini(p.string());
        ASSERT_TRUE(ini.ReadFault().has_value());
        EXPECT_EQ(ini.ReadInteger("Data", "RowSize", 12), 12);
        ini.WriteInteger("Data", "RowSize", 13);
        EXPECT_THROW(ini.Save(), ProfileWriteError);
    }
    EXPECT_EQ(std::filesystem::file_size(big), ProfileFile::kMostBytes + 1);
}

// A file its user may write but not read (mode 0200) reads as empty, and is never written: the
// write would replace the user's lines with the program's alone. As root every file reads, so
// the file is then another user's, read as that user.
TEST_F(ProfileFileTest, AFileThatCannotBeReadIsNeverWritten) {
    const std::string kept = "[Other]\nKey=kept\n";
    Put(kept);
    const uid_t nobody = 65534;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
        ProfileFile ini(path);
        if (!ini.ReadFault()) ::_exit(1);
        ini.WriteInteger("Data", "RowSize", 14);
        try {
            ini.Save();
        } catch (const ProfileWriteError&) {
            ::_exit(0);
        }
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(Text(), kept);
}

}  // namespace
}  // namespace dodeko
