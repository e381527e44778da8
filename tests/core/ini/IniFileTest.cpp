/*
 * These tests check CIniFile. It parses bytes into sections and keys with lookup that ignores
 * case, trims and unquotes values, reads numbers, detects the encoding, and stores hex struct
 * values with a checksum. Edits keep the file's order when it is written back. A save goes through
 * a temporary file that replaces the target, and the save tests plant hard links under old
 * temporary names, oversize files and folders in the way. On POSIX, forked children cut saves
 * short with a file-size limit or SIGKILL, and the target must then hold the old file or the new
 * one, whole.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/ProcessInfo.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#endif

namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

CIniFile Parsed(std::string_view text) {
    CIniFile ini;
    ini.Parse(Bytes(text));
    return ini;
}

// Adds the UTF-16 little-endian byte-order mark FF FE, which the reader takes as the Utf16LE
// encoding.
std::string Utf16File(std::wstring_view content) { return "\xFF\xFE" + text::EncodeUtf16LE(content); }

// Names of the files in a folder.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    // Only files are listed, not subfolders. A folder that cannot be listed gives an empty list.
    std::vector<std::wstring> names;
    platform::DirectoryListing listing;
    if (!listing.Start(folder + L"\\*")) return names;
    platform::DirectoryEntry entry;
    while (listing.Next(entry)) {
        if (!entry.isFolder) names.push_back(entry.name);
    }
    return names;
}

// Sections and keys match regardless of case. Values lose the spaces around them and then one
// matching pair of double or single quotes; a lone quote stays. Lines without = are ignored.
TEST(IniFile, ReadsLikeThePlatformReader) {
    const CIniFile ini = Parsed(
        "; a comment\r\n"
        "[Profile]\r\n"
        "  Name =  My Profile  \r\n"
        "Quoted=\"  padded  \"\r\n"
        "Single='x'\r\n"
        "Half=\"x\r\n"
        "Empty=\r\n"
        "no equals sign\r\n"
        "[PROFILE]\r\n"
        "Name=second section of the same name\r\n"
        "Other=unseen\r\n"
        "[m1_LaunchAPP]\n"
        "Path=C:\\a b\\c.exe\n");

    EXPECT_EQ(ini.GetString(L"profile", L"NAME"), L"My Profile");
    EXPECT_EQ(ini.GetString(L"Profile", L"Quoted"), L"  padded  ");
    EXPECT_EQ(ini.GetString(L"Profile", L"Single"), L"x");
    EXPECT_EQ(ini.GetString(L"Profile", L"Half"), L"\"x");
    EXPECT_TRUE(ini.HasKey(L"Profile", L"Empty"));
    EXPECT_EQ(ini.GetString(L"Profile", L"Empty", L"fallback"), L"");
    EXPECT_EQ(ini.GetString(L"Profile", L"Missing", L"fallback"), L"fallback");
    EXPECT_FALSE(ini.HasKey(L"Profile", L"no equals sign"));
    EXPECT_FALSE(ini.HasKey(L"Profile", L"Other"));  // only the first [Profile] is searched
    EXPECT_EQ(ini.GetString(L"m1_LaunchApp", L"path"), L"C:\\a b\\c.exe");
    EXPECT_EQ(ini.KeyNames(L"profile"), (std::vector<std::wstring>{L"Name", L"Quoted", L"Single", L"Half", L"Empty"}));
    EXPECT_FALSE(ini.HasSection(L"m2"));

    struct Case {
        const char* value;
        int32_t number;
    };
    // GetInt skips leading spaces, reads digits up to the first non-digit, gives 0 when there are
    // none, and stops at 2147483647. An empty or missing value gives the default instead.
    const Case numbers[] = {{"7", 7}, {" -12", -12}, {"3x", 3}, {"x", 0}, {"99999999999", 2147483647}};
    for (const Case& c : numbers) {
        EXPECT_EQ(Parsed(std::string("[s]\nk=") + c.value).GetInt(L"s", L"k", 5), c.number) << c.value;
    }
    EXPECT_EQ(ini.GetInt(L"Profile", L"Missing", 5), 5);
    EXPECT_EQ(ini.GetInt(L"Profile", L"Empty", 5), 5);
}

// A value is read as at most 259 UTF-16 units. After 257 a's the pair fills units 258 and 259 and
// fits, so only the b is cut. After 258 a's the whole character is dropped, leaving 258 units.
TEST(IniFile, ValuesAreCutAt259UnitsWithoutSplittingASurrogatePair) {
    const std::wstring smile = text::DecodeUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    struct Case {
        std::wstring value;
        size_t expectedUnits;
    };
    const Case cases[] = {
        {std::wstring(259, L'a'), 259},
        {std::wstring(300, L'a'), 259},
        {std::wstring(257, L'a') + smile + L"b", 259},
        {std::wstring(258, L'a') + smile, 258},  // the pair would need units 259 and 260
    };
    for (const Case& c : cases) {
        CIniFile ini;
        ini.Parse(Bytes(Utf16File(L"[s]\r\nk=" + c.value + L"\r\n")));
        std::wstring read = ini.GetString(L"s", L"k");
        EXPECT_EQ(text::Utf16Length(read), c.expectedUnits);
        // What is kept is always a prefix of the written value.
        EXPECT_EQ(read, c.value.substr(0, read.size()));
    }
}

TEST(IniFile, EncodingIsTakenFromTheBytes) {
    struct Case {
        std::string bytes;
        CIniFile::Encoding encoding;
        std::wstring value;
    };
    // Without a byte-order mark, bytes are read as UTF-8 when valid and otherwise as Windows-1252,
    // where 0xE9 is é and 0x80 is €. A UTF-8 mark is skipped, and the encoding still reports
    // EightBit.
    const std::wstring eAcute = L"\u00E9";
    const Case cases[] = {
        {Utf16File(L"[s]\r\nk=caf\u00E9 \u65E5\r\n"), CIniFile::Encoding::Utf16LE, L"caf\u00E9 \u65E5"},
        {"[s]\r\nk=caf\xC3\xA9\r\n", CIniFile::Encoding::EightBit, L"caf" + eAcute},  // valid UTF-8
        {"\xEF\xBB\xBF[s]\r\nk=caf\xC3\xA9\r\n", CIniFile::Encoding::EightBit, L"caf" + eAcute},
        {"[s]\r\nk=caf\xE9 \x80\r\n", CIniFile::Encoding::EightBit, L"caf\u00E9 \u20AC"},  // Windows-1252
    };
    for (const Case& c : cases) {
        CIniFile ini;
        ini.Parse(Bytes(c.bytes));
        EXPECT_EQ(ini.LoadedEncoding(), c.encoding);
        EXPECT_EQ(ini.GetString(L"S", L"K"), c.value);
    }
}

// SetStruct writes the bytes in upper-case hex plus one checksum byte, the low 8 bits of their
// sum. GetStruct needs the byte count asked for, valid hex and a matching checksum.
TEST(IniFile, StructValuesCarryAChecksumAndReadersRejectAnyMismatch) {
    CIniFile ini;
    ini.SetStruct(L"m1_Macro", L"Info", {0x01, 0xAB, 0xFF});
    ini.SetStruct(L"m1_Macro", L"Empty", {});
    EXPECT_EQ(ini.GetString(L"m1_Macro", L"Info"), L"01ABFFAB");  // 0x01 + 0xAB + 0xFF = 0x1AB
    EXPECT_EQ(ini.GetString(L"m1_Macro", L"Empty"), L"00");
    EXPECT_EQ(ini.GetStruct(L"m1_Macro", L"Info", 3), (std::vector<uint8_t>{0x01, 0xAB, 0xFF}));
    EXPECT_EQ(ini.GetStruct(L"m1_Macro", L"Empty", 0), std::vector<uint8_t>());

    struct Case {
        const char* value;
        size_t size;
        bool accepted;
    };
    // The rejected values are a wrong size either way, a wrong checksum, an odd length, a non-hex
    // digit and empty text. "00" is only the checksum of zero bytes, so asking for one byte fails.
    const Case cases[] = {
        {"01abffab", 3, true},  // lower case is read too
        {"01ABFFAB", 2, false}, {"01ABFFAB", 4, false}, {"01ABFFAC", 3, false}, {"01ABFFA", 3, false},
        {"01ABFGAB", 3, false}, {"", 0, false},         {"00", 1, false},
    };
    for (const Case& c : cases) {
        CIniFile read = Parsed(std::string("[m]\nInfo=") + c.value);
        EXPECT_EQ(read.GetStruct(L"M", L"INFO", c.size).has_value(), c.accepted) << c.value << " as " << c.size;
    }
    EXPECT_FALSE(ini.GetStruct(L"m1_Macro", L"Missing", 0).has_value());
}

// An existing key is replaced in place under its first-written name. New keys go at the end of the
// first matching section, and new sections at the end of the file. CR LF inside a value becomes
// two spaces, and a blank line precedes each section header.
TEST(IniFile, ChangesKeepTheOrderOfTheFileAndWriteItWhole) {
    CIniFile ini = Parsed(
        "; kept\r\n"
        "[Profile]\r\nCount=2\r\n1_Name=a\r\n"
        "[Other]\r\nx=1\r\n"
        "[profile]\r\nstale=duplicate\r\n");
    ini.SetString(L"PROFILE", L"count", L"3");  // replaced in place, the name as first written
    ini.SetString(L"Profile", L"2_Name", L"two\r\nlines");
    ini.SetString(L"New", L"k", L"v");
    ini.DeleteKey(L"Other", L"x");
    ini.SetString(L"Other", L"y", L"");

    EXPECT_EQ(ini.Serialize(CIniFile::Encoding::Utf16LE),
              Bytes(Utf16File(L"; kept\r\n"
                              L"\r\n[Profile]\r\nCount=3\r\n1_Name=a\r\n2_Name=two  lines\r\n"
                              L"\r\n[Other]\r\ny=\r\n"
                              L"\r\n[profile]\r\nstale=duplicate\r\n"
                              L"\r\n[New]\r\nk=v\r\n")));

    ini.DeleteSection(L"profile");  // every section of the name
    EXPECT_EQ(ini.Serialize(CIniFile::Encoding::EightBit),
              Bytes("; kept\r\n\r\n[Other]\r\ny=\r\n\r\n[New]\r\nk=v\r\n"));
}

// Saving twice under one name leaves only that file. A missing file fails to load with
// kErrorFileNotFound.
TEST(IniFile, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    ScratchFolder folder;
    CIniFile ini;
    ini.SetString(L"Profile", L"Name", L"\u65E5\u672C");
    ASSERT_TRUE(ini.Save(folder / L"a.ini", CIniFile::Encoding::Utf16LE));
    ini.SetString(L"Profile", L"Name", L"second");
    ASSERT_TRUE(ini.Save(folder / L"a.ini", CIniFile::Encoding::Utf16LE));

    EXPECT_EQ(ReadBytes(folder / L"a.ini"), Utf16File(L"[Profile]\r\nName=second\r\n"));
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::wstring>{L"a.ini"});

    CIniFile loaded;
    ASSERT_TRUE(loaded.Load(folder / L"a.ini"));
    EXPECT_EQ(loaded.GetString(L"profile", L"name"), L"second");
    EXPECT_FALSE(loaded.Load(folder / L"missing.ini"));
    EXPECT_EQ(platform::GetLastErrorCode(), platform::kErrorFileNotFound);
}

// Files above the bound are refused before they are read: a planted 3 GB Profile.ini must not take down
// the program or the library's host.
TEST(IniFile, AFileAboveTheBoundIsNotRead) {
    ScratchFolder folder;
    WriteBytes(folder / L"huge.ini", "[Profile]\r\nCount=1\r\n");
    // resize_file makes a 3 GiB file without writing its data. Load and Modify both refuse it, and
    // Modify leaves its size unchanged.
    std::filesystem::resize_file(testing_support::NativePath(folder / L"huge.ini"), 3ull << 30);
    CIniFile ini;
    EXPECT_FALSE(ini.Load(folder / L"huge.ini"));
    EXPECT_EQ(platform::GetLastErrorCode(), platform::kErrorFileTooLarge);
    EXPECT_FALSE(CIniFile::Modify(folder / L"huge.ini", [](CIniFile& edit) { edit.SetString(L"a", L"b", L"c"); }));
    EXPECT_EQ(std::filesystem::file_size(testing_support::NativePath(folder / L"huge.ini")), 3ull << 30);

    // A file of exactly kMaxFileBytes still loads, so the bound is inclusive.
    WriteBytes(folder / L"limit.ini", std::string(CIniFile::kMaxFileBytes, ';'));
    EXPECT_TRUE(ini.Load(folder / L"limit.ini"));
}

// The temporary file of a save cannot be guessed and is created exclusively: a file planted under any
// name another save used to take (process id and a counter) is never written through.
TEST(IniFile, ASaveNeverWritesThroughAPlantedTemporaryName) {
    ScratchFolder folder, outside;
    WriteBytes(outside / L"victim.txt", "victim");
    // Hard links to one outside file are made under the 64 names built from the process id and
    // counters 0 to 63. Eight saves must use other names, and the folder must end with the 64
    // planted names plus the saved file.
    for (int counter = 0; counter < 64; ++counter) {
        const std::wstring planted =
            folder / text::Format(L"~tapforge-%u-%d.tmp", platform::CurrentProcessId(), counter);
        std::filesystem::create_hard_link(testing_support::NativePath(outside / L"victim.txt"),
                                          testing_support::NativePath(planted));
    }
    CIniFile ini;
    ini.SetString(L"Profile", L"Count", L"1");
    for (int save = 0; save < 8; ++save) ASSERT_TRUE(ini.Save(folder / L"Profile.ini", CIniFile::Encoding::Utf16LE));
    EXPECT_EQ(ReadBytes(outside / L"victim.txt"), "victim");
    EXPECT_EQ(FilesIn(folder.Path()).size(), 65u) << "the planted names and the saved file, nothing else";
}

TEST(IniFile, AFailedSaveReportsItsStepAndLeavesTheFolderAsItWas) {
    ScratchFolder folder;
    CIniFile ini;
    ini.SetString(L"s", L"k", L"v");
    CIniFile::SaveStep step = CIniFile::SaveStep::None;

    // With the folder missing, the save fails at the Create step and leaves a nonzero error code.
    EXPECT_FALSE(ini.Save(folder / L"missing\\a.ini", CIniFile::Encoding::Utf16LE, step));
    EXPECT_EQ(step, CIniFile::SaveStep::Create);
    EXPECT_NE(platform::GetLastErrorCode(), 0u);

    // A folder in the way of the target: the temporary file is written and then cannot take its place.
    WriteBytes(folder / L"a.ini\\inside.txt", "x");
    // Here the save fails at the Replace step, and the temporary file it wrote is gone afterward.
    EXPECT_FALSE(ini.Save(folder / L"a.ini", CIniFile::Encoding::Utf16LE, step));
    EXPECT_EQ(step, CIniFile::SaveStep::Replace);
    EXPECT_NE(platform::GetLastErrorCode(), 0u);
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
    EXPECT_EQ(ReadBytes(folder / L"a.ini\\inside.txt"), "x");
}

// Modify creates a missing file. It rewrites an eight-bit file as UTF-16, keeping its content and
// appending the new section. A path that is a folder makes it fail and stay as it was.
TEST(IniFile, ModifyRewritesAsUtf16AndNeverClobbersAFileItCannotRead) {
    ScratchFolder folder;
    auto setName = [](CIniFile& ini) { ini.SetString(L"Ini", L"Path", L"C:\\Users\\J\u00FCrgen"); };

    ASSERT_TRUE(CIniFile::Modify(folder / L"new.ini", setName));
    EXPECT_EQ(ReadBytes(folder / L"new.ini"), Utf16File(L"[Ini]\r\nPath=C:\\Users\\J\u00FCrgen\r\n"));

    WriteBytes(folder / L"ansi.ini", "[Other]\r\nk=caf\xE9\r\n");
    ASSERT_TRUE(CIniFile::Modify(folder / L"ansi.ini", setName));
    EXPECT_EQ(ReadBytes(folder / L"ansi.ini"),
              Utf16File(L"[Other]\r\nk=caf\u00E9\r\n\r\n[Ini]\r\nPath=C:\\Users\\J\u00FCrgen\r\n"));

    WriteBytes(folder / L"dir.ini\\inside.txt", "x");
    EXPECT_FALSE(CIniFile::Modify(folder / L"dir.ini", setName));
    EXPECT_EQ(ReadBytes(folder / L"dir.ini\\inside.txt"), "x");
}

#ifndef _WIN32
// A save cut short at any point, by a full disk or by the process being killed, leaves the old file or
// the new one, never a mix. The interruptions happen in child processes.
class IniSaveInterruption : public ::testing::Test {
protected:
    // Each file carries a 6144-byte struct, so a save writes enough for a limit to cut it
    // part-way. m_newBytes holds exactly what a full save of m_new writes.
    void SetUp() override {
        m_old.SetString(L"Profile", L"Name", L"old");
        m_old.SetStruct(L"m1_Macro", L"Info", std::vector<uint8_t>(24 * 256, 0x11));
        m_new.SetString(L"Profile", L"Name", L"new");
        m_new.SetStruct(L"m1_Macro", L"Info", std::vector<uint8_t>(24 * 256, 0x22));
        ASSERT_TRUE(m_old.Save(Target(), CIniFile::Encoding::Utf16LE));
        m_oldBytes = ReadBytes(Target());
        m_newBytes = std::string(reinterpret_cast<const char*>(m_new.Serialize(CIniFile::Encoding::Utf16LE).data()),
                                 m_new.Serialize(CIniFile::Encoding::Utf16LE).size());
    }
    std::wstring Target() const { return m_folder / L"Profile-1.ini"; }

    ScratchFolder m_folder;
    CIniFile m_old, m_new;
    std::string m_oldBytes, m_newBytes;
};

TEST_F(IniSaveInterruption, AWriteThatFailsPartWayLeavesTheOldFile) {
    const size_t size = m_newBytes.size();
    // RLIMIT_FSIZE caps how much the child may write to any file. Every limit below the full size
    // must fail the save and keep the old file, and the full size lets it finish. Either way no
    // temporary file remains.
    for (size_t limit : {size_t{0}, size_t{1}, size_t{2}, size_t{4096}, size / 2, size - 1, size}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);  // writes beyond the limit fail as on a full disk
            rlimit fileSize{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            setrlimit(RLIMIT_FSIZE, &fileSize);
            // _exit skips destructors and exit handlers, so the child ends without running the
            // fixture's cleanup.
            _exit(m_new.Save(Target(), CIniFile::Encoding::Utf16LE) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const bool completes = limit >= size;
        EXPECT_EQ(WEXITSTATUS(status), completes ? 0 : 1) << "limit " << limit;
        EXPECT_EQ(ReadBytes(Target()), completes ? m_newBytes : m_oldBytes) << "limit " << limit;
        EXPECT_EQ(FilesIn(m_folder.Path()), std::vector<std::wstring>{L"Profile-1.ini"}) << "limit " << limit;
    }
}

TEST_F(IniSaveInterruption, AProcessKilledWhileSavingLeavesAWholeFile) {
    std::mt19937 random(12345);
    // Each round, a child saves the new and old contents in turn without end and is killed after a
    // random delay of 0 to 20 ms. The fixed seed makes the delays repeat from run to run.
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (bool useNew = true;; useNew = !useNew)
                (useNew ? m_new : m_old).Save(Target(), CIniFile::Encoding::Utf16LE);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        std::string now = ReadBytes(Target());
        // A killed save must leave exactly one of the two whole files, never a mix or a cut-off
        // file.
        EXPECT_TRUE(now == m_oldBytes || now == m_newBytes) << "round " << round << ": " << now.size() << " bytes";
    }
}
#endif

}  // namespace
