// The editor's main window as a person uses it, under Wine against the simulated keyboard: profile tabs
// and their applied mark, key tabs, the keys that close it (and those that must not), Apply with the
// keyboard present, absent and not answering, and another program's /apply moving the mark. Input goes
// through the window system (SendInput); what is checked is what the user would see or find: the windows
// on screen, their pixels, Profile.ini and the simulated keyboard's report log.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "app/StartupState.h"
#include "core/device/ApplyProtocol.h"
#include "core/ini/IniFile.h"
#include "core/profile/ProfileStore.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "sim/SelectedDevice.h"
#include "ui/main/MainDialogLayout.h"
#include "ui/main/ProfileWndRules.h"
#include "ui/toolkit/win32/SkinImages.h"

namespace {

using namespace main_dialog;
using wine_support::CloseEditors;
using wine_support::StartTapforge;
using wine_support::WaitUntil;

constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kApplyTimeoutMs = 30000;

// A profile whose M1 macro is different for every number, so that the keyboard's reports tell which
// profile was applied.
PROFILE_RECORD NumberedProfile(uint32_t number) {
    PROFILE_RECORD profile;
    profile.tszIni = text::Format(L"Profile-2026121200000000%d", static_cast<int>(number));
    profile.tszName = text::Format(L"Profile %c", static_cast<wchar_t>(L'A' + number - 1));
    profile.dwIndex = number;
    for (int i = 0; i < 2; ++i) {
        KEY_RECORD record;
        record.nUsbKeyId = 0x04 + static_cast<int32_t>(number);  // a, b, c ...
        record.nVirtualKey = 'A' + static_cast<int32_t>(number) - 1;
        record.nDelay = i == 0 ? 0 : 100 + static_cast<int32_t>(number);
        record.bPress = i == 0;
        profile.stKey[0].vtKeyRecord.push_back(record);
    }
    // M2 launches an application, M3 opens a website, M4 and M5 are empty macros.
    profile.stKey[1].nKeyType = KEYTYPE_LAUNCHAPP;
    profile.stKey[1].tszPath = L"C:\\windows\\notepad.exe";
    profile.stKey[1].tszName = L"Notepad";
    profile.stKey[2].nKeyType = KEYTYPE_LAUNCHWEBSITE;
    profile.stKey[2].tszURL = L"http://example.test/";
    for (size_t k = 3; k < MACRO_KEY_COUNT; ++k) profile.stKey[k].nKeyType = KEYTYPE_MACRO;
    return profile;
}

// Writes the profiles numbered in order (a number may be left out: its file is missing) into the user's and
// the machine-wide folders with the same stamp, so that neither refreshes the other.
void WriteProfiles(uint32_t count, uint32_t applied, std::initializer_list<uint32_t> missing = {}) {
    const IniFolders folders = SystemIniFolders();
    for (const std::wstring& folder : {folders.user, folders.global}) {
        platform::CreateFolderChain(folder);
        CProfileStore store(folders);
        store.m_tszIniDir = folder;
        std::vector<ProfileIndexEntry> entries;
        for (uint32_t n = 1; n <= count; ++n) {
            const PROFILE_RECORD profile = NumberedProfile(n);
            entries.push_back({profile.tszIni, profile.tszName});
            const std::wstring file = folder + L"\\" + profile.tszIni + L".ini";
            if (std::find(missing.begin(), missing.end(), n) != missing.end()) {
                platform::DeleteFileAt(file);
            } else {
                ASSERT_TRUE(store.SaveProfileIni(profile));
            }
        }
        ASSERT_TRUE(RewriteProfileIndex(folder, entries, static_cast<int32_t>(applied), 1000));
    }
}

std::wstring AppliedNumber() {
    CIniFile index;
    index.Load(SystemIniFolders().user + L"\\Profile.ini");
    return index.GetString(L"Profile", L"Apply", L"(missing)");
}

std::vector<std::string> SetReports(const std::wstring& folder) {
    std::ifstream in(testing_support::NativePath(folder + L"\\reports.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SET ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

// The main window on screen and its parts, found as a person would see them: by where they are.
class MainDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        CloseEditors();
        wine_support::SetSwitchDword(L"WriteFile", 1);
    }
    void TearDown() override {
        CloseEditors();
        wine_support::RemoveLogSwitches();
    }

    void WriteKeyboard(const std::string& settings) {
        testing_support::WriteBytes(m_keyboard.folder / L"keyboard.ini", settings);
    }

    bool StartEditor() { return wine_support::StartEditor(m_editor, m_window, m_scale, kStartTimeoutMs); }

    int Px(int design) const { return static_cast<int>(design * m_scale + 0.5); }

    // The visible child windows whose rectangle starts at the design point.
    HWND ChildAt(int x, int y) const { return wine_support::ChildAtDesignPoint(m_window, m_window, m_scale, x, y); }
    std::vector<std::wstring> ProfileTabNames() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < 5; ++i) {
            if (HWND tab = ChildAt(ProfileTabX(i), kProfileTabY)) {
                wchar_t name[64] = {};
                ::GetWindowTextW(tab, name, 64);
                names.push_back(name);
            }
        }
        return names;
    }
    int KeyTabs() const {
        int count = 0;
        for (int k = 0; k < 5; ++k) count += ChildAt(kKeyTabX, KeyTabY(k)) != nullptr;
        return count;
    }

    // The screen's pixels in a design rectangle of the window.
    std::vector<uint32_t> Pixels(int x, int y, int width, int height) const {
        POINT origin{Px(x), Px(y)};
        ::ClientToScreen(m_window, &origin);
        std::vector<uint32_t> pixels =
            wine_support::ScreenPixels({origin.x, origin.y, origin.x + Px(width), origin.y + Px(height)});
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
    // The check-mark box of profile tab i.
    std::vector<uint32_t> MarkBox(int i) const {
        return Pixels(ProfileTabX(i) + kCheckMarkX, kProfileTabY + kCheckMarkY, kCheckMarkWidth, kCheckMarkHeight);
    }
    // The pixels stay the same while the window's thread answers in between (a thread busy making a window
    // draws nothing either, and the input it has not taken yet may still change what it shows).
    bool WaitForStillPixels() const {
        std::vector<uint32_t> before = Pixels(0, 95, 1100, 440);
        return WaitUntil(
            [&] {
                ::Sleep(150);
                DWORD_PTR answer = 0;
                ::SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
                std::vector<uint32_t> now = Pixels(0, 95, 1100, 440);
                const bool still = now == before;
                before = std::move(now);
                return still;
            },
            10000);
    }
    // Whether profile tab i shows the check mark: its mark box holds a picture, not the tab's plain face
    // (a fair share of its pixels stand out from the box's corner).
    bool MarkShown(int i) const {
        const std::vector<uint32_t> box = MarkBox(i);
        if (box.empty()) return false;
        const uint32_t corner = box.front();
        auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
        size_t standing = 0;
        for (uint32_t p : box) {
            for (int shift : {0, 8, 16}) {
                if (std::abs(channel(p, shift) - channel(corner, shift)) > 48) {
                    ++standing;
                    break;
                }
            }
        }
        return standing * 20 > box.size();  // more than 5 per cent
    }
    std::vector<int> MarkedTabs(int shown) const {
        std::vector<int> marked;
        for (int i = 0; i < shown; ++i) {
            if (MarkShown(i)) marked.push_back(i);
        }
        return marked;
    }

    void Click(int x, int y) const {
        POINT point{Px(x), Px(y)};
        ::ClientToScreen(m_window, &point);
        INPUT inputs[3] = {wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_MOVE),
                           wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_LEFTDOWN),
                           wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_LEFTUP)};
        ASSERT_EQ(::SendInput(1, &inputs[0], sizeof(INPUT)), 1u);
        ::Sleep(60);
        ASSERT_EQ(::SendInput(2, &inputs[1], sizeof(INPUT)), 2u);
    }
    void MoveMouseAway() const {
        POINT point{Px(1090), Px(610)};
        ::ClientToScreen(m_window, &point);
        INPUT input = wine_support::AbsoluteMouseInput(point, MOUSEEVENTF_MOVE);
        ::SendInput(1, &input, sizeof(INPUT));
    }
    void ClickProfileTab(int i) const { Click(ProfileTabX(i) + 70, kProfileTabY + 25); }
    void ClickApply() const { Click(CommandX(0) + 90, kCommandY + 25); }
    // Keys pressed together and released in reverse order.
    void PressKeys(std::initializer_list<WORD> keys) const {
        ::SetForegroundWindow(m_window);
        std::vector<INPUT> inputs;
        for (WORD key : keys) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            inputs.push_back(input);
        }
        std::vector<INPUT> ups(inputs.rbegin(), inputs.rend());
        for (INPUT& up : ups) up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.insert(inputs.end(), ups.begin(), ups.end());
        ASSERT_EQ(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    }
    bool EditorEnded(DWORD timeoutMs) { return m_editor->Wait(timeoutMs) == platform::WaitOutcome::Ended; }
    bool LogHas(const std::wstring& line, DWORD timeoutMs) const {
        return WaitUntil(
            [&] { return wine_support::ReadLog(wine_support::ProgramLogPath()).find(line) != std::wstring::npos; },
            timeoutMs);
    }
    HWND VisibleChildOfClass(const wchar_t* type) const {
        for (HWND child = ::GetWindow(m_window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[64] = {};
            ::GetClassNameW(child, name, 64);
            if (::IsWindowVisible(child) && std::wstring(name) == type) return child;
        }
        return nullptr;
    }
    // Whether the editor shows a system dialog box (a standard message box).
    bool SystemBoxShown() const {
        for (HWND box = ::FindWindowW(L"#32770", nullptr); box;
             box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(box, &owner);
            if (owner == m_editor->Id() && ::IsWindowVisible(box)) return true;
        }
        return false;
    }
    // The share (per cent) of a design rectangle's pixels that stand out from its first pixel.
    int StandingOutPercent(int x, int y, int width, int height) const {
        const std::vector<uint32_t> pixels = Pixels(x, y, width, height);
        if (pixels.empty()) return 0;
        auto channel = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
        size_t standing = 0;
        for (uint32_t p : pixels) {
            for (int shift : {0, 8, 16}) {
                if (std::abs(channel(p, shift) - channel(pixels.front(), shift)) > 48) {
                    ++standing;
                    break;
                }
            }
        }
        return static_cast<int>(standing * 100 / pixels.size());
    }

    wine_support::SimulatedKeyboardSelected m_keyboard;
    std::unique_ptr<platform::IProcess> m_editor;
    HWND m_window = nullptr;
    double m_scale = 1.0;
};

TEST_F(MainDialogTest, TabsShowTheListAroundTheAppliedProfileWithItsMark) {
    struct Case {
        uint32_t profiles, applied;
        std::vector<std::wstring> names;
        int markedTab;
    } cases[] = {
        {7, 5, {L"Profile A", L"Profile B", L"Profile C", L"Profile D", L"Profile E"}, 4},
        {7, 7, {L"Profile C", L"Profile D", L"Profile E", L"Profile F", L"Profile G"}, 4},
        {3, 2, {L"Profile A", L"Profile B", L"Profile C"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profiles << " profiles, number " << c.applied << " applied");
        WriteProfiles(c.profiles, c.applied);
        ASSERT_TRUE(StartEditor());
        EXPECT_EQ(ProfileTabNames(), c.names);
        EXPECT_EQ(MarkedTabs(static_cast<int>(c.names.size())), std::vector<int>{c.markedTab});
        // Another tab selected: the mark stays where it was.
        ClickProfileTab(c.markedTab == 0 ? 1 : 0);
        MoveMouseAway();
        ASSERT_TRUE(WaitForStillPixels());
        EXPECT_EQ(MarkedTabs(static_cast<int>(c.names.size())), std::vector<int>{c.markedTab});
        PressKeys({VK_ESCAPE});
        EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
    }
}

TEST_F(MainDialogTest, KeyTabsFollowTheKeyboardsKeyCount) {
    WriteProfiles(3, 1);
    struct Case {
        const char* keyboard;
        int tabs;
    } cases[] = {{"[Keyboard]\r\nModel=2\r\nKeyCount=3\r\n", 3}, {"[Keyboard]\r\nModel=1\r\n", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        WriteKeyboard(c.keyboard);
        ASSERT_TRUE(StartEditor());
        WaitUntil([&] { return KeyTabs() == c.tabs; }, 5000);
        EXPECT_EQ(KeyTabs(), c.tabs);
        ::PostMessageW(m_window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
    }
}

TEST_F(MainDialogTest, EscAndAltF4CloseButModifiedEnterAndEscAreSwallowed) {
    WriteProfiles(3, 1);
    ASSERT_TRUE(StartEditor());
    // Shift+Esc, Ctrl+Esc and Alt+Enter reach the window and are dropped there.
    PressKeys({VK_SHIFT, VK_ESCAPE});
    ASSERT_TRUE(LogHas(L"had special key pressed, skip", 10000));
    PressKeys({VK_CONTROL, VK_ESCAPE});
    PressKeys({VK_SHIFT, VK_RETURN});
    PressKeys({VK_MENU, VK_RETURN});
    PressKeys({VK_RETURN});
    ASSERT_TRUE(LogHas(L"no special key", 10000));
    EXPECT_FALSE(EditorEnded(500)) << "a swallowed key closed the editor";
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));

    ASSERT_TRUE(StartEditor());
    PressKeys({VK_MENU, VK_F4});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

TEST_F(MainDialogTest, ApplyWritesExactlyTheSelectedProfileAndRecordsIt) {
    WriteProfiles(4, 1);
    ASSERT_TRUE(StartEditor());
    platform::DeleteFileAt(m_keyboard.folder / L"reports.log");
    ClickProfileTab(2);
    MoveMouseAway();
    ASSERT_TRUE(WaitForStillPixels());
    ClickApply();
    ASSERT_TRUE(WaitUntil([] { return AppliedNumber() == L"3"; }, kApplyTimeoutMs));
    // The progress display closes; the mark is on the applied tab once the selection moves on.
    ASSERT_TRUE(WaitForStillPixels());
    const std::vector<std::string> sent = SetReports(m_keyboard.folder.Path());

    // The same profile applied here to a second keyboard gives the same reports.
    {
        wine_support::SimulatedKeyboardSelected reference;
        PROFILE_RECORD profile = NumberedProfile(3);
        CKeyboardDevice device(sim::SelectedDeviceSeams());
        ASSERT_EQ(ApplyProfile2EC(device, profile), ApplyOutcome::Applied);
        EXPECT_EQ(sent, SetReports(reference.folder.Path()));
        EXPECT_FALSE(sent.empty());
    }
    testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", m_keyboard.folder.Path());
    MoveMouseAway();
    EXPECT_EQ(MarkedTabs(4), std::vector<int>{2});
}

// The reason is told in the skinned message box over the blurred window, as the questions are asked, and
// acknowledged with Enter or with a click on its one button.
TEST_F(MainDialogTest, AFailedApplyTellsWhyAndRecordsNothing) {
    struct Case {
        const char* keyboard;
        const wchar_t* why;
        bool click;  // acknowledged with a click on the box's button, else with Enter
    } cases[] = {
        {"[Keyboard]\r\nPresent=0\r\n[Acpi]\r\nStatus=0\r\n", L"macro keys were not found", false},
        {"[Faults]\r\nNoAcknowledgement=FF\r\n", L"did not confirm", true},
    };
    const int boxLeft = (1100 - 553) / 2, boxTop = (619 - 218) / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        WriteProfiles(3, 1);
        WriteKeyboard(c.keyboard);
        ASSERT_TRUE(StartEditor());
        ClickProfileTab(1);
        MoveMouseAway();
        ASSERT_TRUE(WaitForStillPixels());
        ClickApply();
        HWND box = nullptr;
        ASSERT_TRUE(
            WaitUntil([&] { return (box = VisibleChildOfClass(L"Tapforge Message")) != nullptr; }, kApplyTimeoutMs))
            << "no message after the failed apply";
        wchar_t told[1024] = {};
        ::GetWindowTextW(box, told, 1024);
        EXPECT_NE(std::wstring(told).find(c.why), std::wstring::npos) << text::EncodeUtf8(told);
        EXPECT_TRUE(LogHas(told, 10000)) << "the message is logged";
        EXPECT_FALSE(SystemBoxShown());
        ASSERT_TRUE(WaitForStillPixels());
        // The box shows its text and its one button (the button's picture stands out from the box).
        EXPECT_GT(StandingOutPercent(boxLeft + 40, boxTop + 42, 475, 95), 2) << "no text in the box";
        EXPECT_GT(StandingOutPercent(boxLeft + 186, boxTop + 155, 180, 50), 10) << "no button in the box";
        EXPECT_EQ(AppliedNumber(), L"1");
        if (c.click) {
            Click(boxLeft + 186 + 90, boxTop + 155 + 25);
        } else {
            PressKeys({VK_RETURN});
        }
        ASSERT_TRUE(WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Message") == nullptr; }, 10000));
        // Nothing was recorded and the mark stayed on the first profile.
        MoveMouseAway();
        ASSERT_TRUE(WaitForStillPixels());
        EXPECT_EQ(MarkedTabs(3), std::vector<int>{0});
        EXPECT_EQ(AppliedNumber(), L"1");
        EXPECT_FALSE(EditorEnded(0)) << "the acknowledgement went no further than the box";
        PressKeys({VK_ESCAPE});
        EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
    }
}

// Profile number n made long: its keys M2 to M5 become macros of 250 records each (1,000 in all), so that its
// transfer takes about 160 reports.
PROFILE_RECORD LongProfile(uint32_t number) {
    PROFILE_RECORD profile = NumberedProfile(number);
    for (size_t k = 1; k < MACRO_KEY_COUNT; ++k) {
        KEY_ASSIGNMENT& key = profile.stKey[k];
        key = KEY_ASSIGNMENT{};
        key.nKeyType = KEYTYPE_MACRO;
        for (int i = 0; i < 250; ++i) {
            KEY_RECORD record;
            record.nUsbKeyId = 0x04 + static_cast<int32_t>(k);
            record.nVirtualKey = 'A' + static_cast<int32_t>(k);
            record.nDelay = 10;
            record.bPress = i % 2 == 0;
            key.vtKeyRecord.push_back(record);
        }
    }
    return profile;
}

// Written into both folders like WriteProfiles.
void WriteLongProfile(uint32_t number) {
    const PROFILE_RECORD profile = LongProfile(number);
    const IniFolders folders = SystemIniFolders();
    for (const std::wstring& folder : {folders.user, folders.global}) {
        CProfileStore store(folders);
        store.m_tszIniDir = folder;
        ASSERT_TRUE(store.SaveProfileIni(profile));
    }
}

std::string ReadKeyboardFile(const testing_support::ScratchFolder& folder, const wchar_t* name) {
    return testing_support::ReadBytes(folder / name);
}

// Closed two seconds into a long apply (the keyboard answering 95 ms late), as from the task bar: the editor
// ends by itself, the keyboard holds the old profile or the new one whole, and Profile.ini names the one it
// holds. The close stops the apply between two reports, long before its commit.
TEST_F(MainDialogTest, ClosedDuringASlowApplyItEndsWithKeyboardAndRecordAgreeing) {
    WriteProfiles(3, 1);
    WriteLongProfile(2);
    WriteKeyboard("[Faults]\r\nAnswerDelayMs=95\r\n");
    {
        // The keyboard holds profile 1, as recorded.
        CKeyboardDevice device(sim::SelectedDeviceSeams());
        ASSERT_EQ(ApplyProfile2EC(device, NumberedProfile(1)), ApplyOutcome::Applied);
    }
    const std::string oldImage = ReadKeyboardFile(m_keyboard.folder, L"image.txt");
    ASSERT_FALSE(oldImage.empty());
    const size_t logBefore = wine_support::ReadLog(wine_support::ProgramLogPath()).size();  // earlier runs' lines
    ASSERT_TRUE(StartEditor());
    ClickProfileTab(1);
    MoveMouseAway();
    ASSERT_TRUE(WaitForStillPixels());
    // The reports of this apply: those after the ones already logged (the test's own simulator keeps the log
    // open, so it cannot be removed).
    const size_t before = SetReports(m_keyboard.folder.Path()).size();
    ClickApply();
    // About two seconds in: twenty reports of the long transfer have gone out.
    ASSERT_TRUE(WaitUntil([&] { return SetReports(m_keyboard.folder.Path()).size() >= before + 20; }, kApplyTimeoutMs));
    ASSERT_TRUE(::PostMessageW(m_window, WM_CLOSE, 0, 0));

    ASSERT_TRUE(EditorEnded(60000)) << "the editor was still running";
    EXPECT_EQ(m_editor->ExitCode(), 0u);
    std::vector<std::string> sent = SetReports(m_keyboard.folder.Path());
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
    const bool committed =
        std::any_of(sent.begin(), sent.end(), [](const std::string& line) { return line.rfind("SET 5A FF", 0) == 0; });
    const std::string image = ReadKeyboardFile(m_keyboard.folder, L"image.txt");
    if (committed) {
        // The new image whole: the same as profile 2 applied to a second keyboard.
        std::string reference;
        {
            wine_support::SimulatedKeyboardSelected second;
            CKeyboardDevice device(sim::SelectedDeviceSeams());
            ASSERT_EQ(ApplyProfile2EC(device, LongProfile(2)), ApplyOutcome::Applied);
            reference = ReadKeyboardFile(second.folder, L"image.txt");
        }
        testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", m_keyboard.folder.Path());
        EXPECT_EQ(image, reference);
        EXPECT_EQ(AppliedNumber(), L"2");
    } else {
        EXPECT_EQ(image, oldImage);
        EXPECT_EQ(AppliedNumber(), L"1");
    }
    EXPECT_FALSE(committed) << "the close came about 20 reports into 160: the apply should have stopped";
    EXPECT_LT(sent.size(), 100u);
    const std::wstring log = wine_support::ReadLog(wine_support::ProgramLogPath());
    EXPECT_NE(log.find(L"an apply is running, stopping it before closing", logBefore), std::wstring::npos);
    EXPECT_NE(log.find(L"stopped before the commit, the keyboard keeps its image", logBefore), std::wstring::npos);
}

// The start-up apply waiting for a keyboard that does not come after the BIOS switch (about 200 s): a close
// stops the wait, and the exit steps (the ACPI device closed among them) run only once the wait has ended.
TEST_F(MainDialogTest, ClosedDuringTheStartupRecoveryWaitItEndsAfterTheWait) {
    WriteProfiles(3, 1);
    WriteKeyboard("[Faults]\r\nAbsentUntilBiosSwitch=1\r\nAppearsAfterSearches=100000\r\n");
    const size_t logBefore = wine_support::ReadLog(wine_support::ProgramLogPath()).size();  // earlier runs' lines
    ASSERT_TRUE(StartEditor());
    ASSERT_TRUE(LogHas(L"Not found, Check BIOS, BIOS support, reset !!", kStartTimeoutMs));
    ASSERT_TRUE(::PostMessageW(m_window, WM_CLOSE, 0, 0));

    ASSERT_TRUE(EditorEnded(60000)) << "the editor was still running";
    const std::wstring log = wine_support::ReadLog(wine_support::ProgramLogPath());
    const size_t waitEnded = log.find(L"ApplyProfile2EC -> dwCount is !!", logBefore);
    const size_t exitSteps = log.find(L"g_tszUserPathIni @ CancelProgram", logBefore);
    ASSERT_NE(waitEnded, std::wstring::npos);
    ASSERT_NE(exitSteps, std::wstring::npos);
    EXPECT_LT(waitEnded, exitSteps) << "the exit steps ran while the start-up apply was waiting";
    EXPECT_NE(log.find(L"start-up apply ended", logBefore), std::wstring::npos);
    EXPECT_TRUE(SetReports(m_keyboard.folder.Path()).empty());
}

TEST_F(MainDialogTest, AnotherProgramsApplyMovesTheMarkByProfileNumber) {
    // Profile 2's file is missing: the tabs show numbers 1, 3, 4 and /apply 3 means the second tab.
    WriteProfiles(4, 1, {2});
    ASSERT_TRUE(StartEditor());
    EXPECT_EQ(ProfileTabNames(), (std::vector<std::wstring>{L"Profile A", L"Profile C", L"Profile D"}));
    auto job = StartTapforge(L"/apply 3");
    ASSERT_TRUE(job);
    ASSERT_EQ(job->Wait(kApplyTimeoutMs), platform::WaitOutcome::Ended);
    EXPECT_EQ(job->ExitCode(), 0u);
    MoveMouseAway();
    ASSERT_TRUE(WaitForStillPixels());
    // The first tab stays selected; the mark is now on the tab of number 3 (position 1).
    EXPECT_EQ(MarkedTabs(3), std::vector<int>{1});
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

// The profile file of number n as the editor left it.
PROFILE_RECORD StoredProfile(uint32_t number) {
    CProfileStore store;
    const PROFILE_RECORD expected = NumberedProfile(number);
    store.LoadProfileFromIni(SystemIniFolders().user + L"\\" + expected.tszIni + L".ini", number, 0, expected.tszIni);
    return store.m_vtProfileList.empty() ? PROFILE_RECORD{} : store.m_vtProfileList.back();
}

// The key editors inside the main window: which one shows for a key, the key-type menu, the message box's
// questions and what each answer does, and Save.
class MainDialogEditorsTest : public MainDialogTest {
protected:
    // The class of the editor on screen in the editors' place (empty when none).
    std::wstring ShownEditor() const {
        for (HWND child = ::GetWindow(m_window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[64] = {};
            ::GetClassNameW(child, name, 64);
            const std::wstring type = name;
            if (::IsWindowVisible(child) && type.rfind(L"Tapforge ", 0) == 0 && type != L"Tapforge Message" &&
                ChildAt(kEditorX, kEditorY) == child) {
                return type;
            }
        }
        return L"";
    }
    bool EditorShown(const std::wstring& type) const {
        return WaitUntil([&] { return ShownEditor() == type; }, 10000);
    }
    void Settle() const {
        MoveMouseAway();
        ASSERT_TRUE(WaitForStillPixels());
    }
    void ClickKeyTab(int k) const { Click(kKeyTabX + 100, KeyTabY(k) + 40); }
    // Opens key k's type menu and chooses a type (0 macro, 1 application, 2 website).
    void ChooseKeyType(int k, KeyType type) const {
        Click(kKeyTabX + kKeyArrowX + 20, KeyTabY(k) + kKeyArrowY + 8);
        ASSERT_TRUE(WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Menu") != nullptr; }, 10000));
        ::Sleep(200);  // the menu's opening swipe
        Click(kKeyMenuX + 80, KeyTabY(k) + 15 + 27 * ValueOfKeyType(type) + 12);
        ASSERT_TRUE(WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Menu") == nullptr; }, 10000));
        Settle();
    }
    std::wstring TabName(int i) const {
        std::vector<std::wstring> names = ProfileTabNames();
        return i < static_cast<int>(names.size()) ? names[i] : L"";
    }
    bool WaitForQuestion() const {
        if (!WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Message") != nullptr; }, 10000)) return false;
        return WaitForStillPixels();
    }
    // The message box's buttons, centred in the window: yes, no and its close button.
    void Answer(int answer) const {
        const int left = (1100 - 553) / 2, top = (619 - 218) / 2;
        if (answer == 1) Click(left + 195 + 90, top + 155 + 25);
        if (answer == 0) Click(left + 355 + 90, top + 155 + 25);
        if (answer == 2) Click(left + 553 - 44 + 12, top + 11 + 12);
    }
    bool QuestionGone() const {
        return WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Message") == nullptr; }, 10000);
    }
    std::vector<uint32_t> TabPixels(int i) const { return Pixels(ProfileTabX(i), kProfileTabY, 150, 45); }
    // Selects profile tab i (without changes to ask about): its picture turns to the focused one.
    void SelectProfileTab(int i) const {
        MoveMouseAway();
        const std::vector<uint32_t> before = TabPixels(i);
        ClickProfileTab(i);
        Settle();
        EXPECT_NE(TabPixels(i), before) << "profile tab " << i << " was not selected";
    }
};

TEST_F(MainDialogEditorsTest, EachKeyShowsTheEditorOfItsTypeAndTheMenuChangesTheType) {
    WriteProfiles(3, 1);
    ASSERT_TRUE(StartEditor());
    EXPECT_TRUE(EditorShown(L"Tapforge Macro Editor"));
    const struct {
        int key;
        const wchar_t* editor;
    } keys[] = {{1, L"Tapforge Launch App Window"}, {2, L"Tapforge Website Window"}, {3, L"Tapforge Macro Editor"}};
    for (const auto& key : keys) {
        ClickKeyTab(key.key);
        Settle();
        EXPECT_TRUE(EditorShown(key.editor)) << key.key << ": " << text::EncodeUtf8(ShownEditor());
    }

    // Profile B: M4 becomes a website key, the tab says the profile holds changes, Save stores it.
    PROFILE_RECORD before = StoredProfile(2);
    SelectProfileTab(1);
    EXPECT_TRUE(EditorShown(L"Tapforge Macro Editor"));
    ChooseKeyType(3, KEYTYPE_LAUNCHWEBSITE);
    EXPECT_TRUE(EditorShown(L"Tapforge Website Window"));
    EXPECT_EQ(TabName(1), L"* Profile B");
    EXPECT_EQ(StoredProfile(2).stKey[3].nKeyType, KEYTYPE_MACRO);
    Click(CommandX(1) + 90, kCommandY + 25);  // Save
    ASSERT_TRUE(WaitUntil([] { return StoredProfile(2).stKey[3].nKeyType == KEYTYPE_LAUNCHWEBSITE; }, 10000));
    Settle();
    EXPECT_EQ(TabName(1), L"Profile B");
    // Nothing else of the profile changed.
    before.stKey[3].nKeyType = KEYTYPE_LAUNCHWEBSITE;
    EXPECT_TRUE(StoredProfile(2).stKey == before.stKey);

    // Restore: M4 made an application key and M2 a macro key are given up; the working copy is the saved
    // profile again, shown from M1, and nothing is written.
    ChooseKeyType(3, KEYTYPE_LAUNCHAPP);
    ChooseKeyType(1, KEYTYPE_MACRO);
    EXPECT_TRUE(EditorShown(L"Tapforge Macro Editor"));
    EXPECT_EQ(TabName(1), L"* Profile B");
    Click(CommandX(2) + 90, kCommandY + 25);  // Restore
    Settle();
    EXPECT_EQ(TabName(1), L"Profile B");
    EXPECT_TRUE(EditorShown(L"Tapforge Macro Editor"));
    EXPECT_TRUE(StoredProfile(2).stKey == before.stKey);
    for (int x : {CommandX(1), CommandX(2)}) {  // Save and Restore wait for the next change
        ASSERT_NE(ChildAt(x, kCommandY), nullptr);
        EXPECT_FALSE(::IsWindowEnabled(ChildAt(x, kCommandY))) << x;
    }
    const struct {
        int key;
        const wchar_t* editor;
    } restored[] = {{3, L"Tapforge Website Window"}, {1, L"Tapforge Launch App Window"}};
    for (const auto& key : restored) {
        ClickKeyTab(key.key);
        Settle();
        EXPECT_TRUE(EditorShown(key.editor)) << key.key << ": " << text::EncodeUtf8(ShownEditor());
    }
    // Nothing is left to ask about on leaving.
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

// The start-up makes only the editor of the selected key's type; the other editors and the profile management
// window come after it. A user quicker than that finds each at its first use; a user who waits finds them all
// made, hidden, in their places, without doing anything.
TEST_F(MainDialogEditorsTest, TheWindowsLeftOutAtStartupServeAQuickUserAndComeUnasked) {
    WriteProfiles(3, 1);
    auto child = [&](const wchar_t* type) { return ::FindWindowExW(m_window, nullptr, type, nullptr); };
    auto profileWindowShown = [&] {
        HWND window = child(L"TapforgeProfileWnd");
        return window && ::IsWindowVisible(window) && ::IsWindowEnabled(window);
    };
    const int arrowX = profile_wnd::kUpArrowX + 11, arrowY = profile_wnd::kUpArrowY + 9;

    ASSERT_TRUE(wine_support::StartEditor(m_editor, m_window, m_scale, kStartTimeoutMs, false));
    Click(arrowX, arrowY);  // at once: the profile management window is the last the window makes by itself
    EXPECT_TRUE(WaitUntil(profileWindowShown, 10000));
    Click(arrowX, arrowY);  // the up arrow, where the down arrow was
    EXPECT_TRUE(WaitUntil([&] { return !profileWindowShown() && ::IsWindowEnabled(m_window); }, 10000));
    ClickKeyTab(2);  // a website key
    EXPECT_TRUE(EditorShown(L"Tapforge Website Window")) << text::EncodeUtf8(ShownEditor());
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(EditorEnded(kStartTimeoutMs));

    ASSERT_TRUE(wine_support::StartEditor(m_editor, m_window, m_scale, kStartTimeoutMs, false));
    RECT client{};
    ::GetClientRect(m_window, &client);
    const struct {
        const wchar_t* type;
        int width, height;
    } windows[] = {{L"Tapforge Launch App Window", Px(701), Px(348)},
                   {L"Tapforge Website Window", Px(701), Px(348)},
                   {L"TapforgeProfileWnd", client.right, client.bottom}};
    for (const auto& expected : windows) {
        // Made, and the step that made it over (the window's thread answers between two steps).
        DWORD_PTR answer = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                return child(expected.type) != nullptr &&
                       ::SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) != 0;
            },
            10000))
            << text::EncodeUtf8(expected.type) << " was never made";
        HWND window = child(expected.type);
        RECT rect{};
        ::GetWindowRect(window, &rect);
        EXPECT_FALSE(::IsWindowVisible(window)) << text::EncodeUtf8(expected.type);
        EXPECT_NEAR(rect.right - rect.left, expected.width, 1) << text::EncodeUtf8(expected.type);
        EXPECT_NEAR(rect.bottom - rect.top, expected.height, 1) << text::EncodeUtf8(expected.type);
    }
    EXPECT_EQ(ShownEditor(), L"Tapforge Macro Editor");
    ClickKeyTab(1);
    EXPECT_TRUE(EditorShown(L"Tapforge Launch App Window")) << text::EncodeUtf8(ShownEditor());
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

TEST_F(MainDialogEditorsTest, TheMacroEditorHoldsTheKeysRecordsAndDeleteAllAsksFirst) {
    WriteProfiles(3, 1);
    ASSERT_TRUE(StartEditor());
    SelectProfileTab(1);
    ASSERT_TRUE(EditorShown(L"Tapforge Macro Editor"));
    const int deleteAllX = kEditorX + 563 + 60, deleteAllY = kEditorY + 20;
    // No: the records stay and nothing is marked.
    Click(deleteAllX, deleteAllY);
    ASSERT_TRUE(WaitForQuestion()) << "M1 of profile B has two records: Delete all asks";
    Answer(0);
    ASSERT_TRUE(QuestionGone());
    Settle();
    EXPECT_EQ(TabName(1), L"Profile B");
    // Yes: the two records go, the profile is marked, and Save writes the empty key.
    Click(deleteAllX, deleteAllY);
    ASSERT_TRUE(WaitForQuestion());
    Answer(1);
    ASSERT_TRUE(QuestionGone());
    Settle();
    EXPECT_EQ(TabName(1), L"* Profile B");
    ASSERT_EQ(StoredProfile(2).stKey[0].vtKeyRecord.size(), 2u);
    Click(CommandX(1) + 90, kCommandY + 25);  // Save
    ASSERT_TRUE(WaitUntil([] { return StoredProfile(2).stKey[0].vtKeyRecord.empty(); }, 10000));
    // M5 has no records: Delete all does not ask.
    ClickKeyTab(4);
    Settle();
    Click(deleteAllX, deleteAllY);
    Settle();
    EXPECT_EQ(VisibleChildOfClass(L"Tapforge Message"), nullptr);
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

TEST_F(MainDialogEditorsTest, LeavingUnsavedChangesAsksAndEachAnswerDoesWhatItSays) {
    enum Leave { kOtherTab, kCloseButton };
    struct Case {
        const char* name;
        int tab;  // the edited profile's tab (0 is the applied profile)
        Leave leave;
        int answer;
        bool saved, left;
    } cases[] = {
        {"tab, yes", 1, kOtherTab, 1, true, true},         {"tab, no", 1, kOtherTab, 0, false, true},
        {"tab, close", 1, kOtherTab, 2, false, false},     {"exit, yes", 1, kCloseButton, 1, true, true},
        {"exit, no", 1, kCloseButton, 0, false, true},     {"exit, close", 1, kCloseButton, 2, false, false},
        {"applied tab, yes", 0, kOtherTab, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfiles(3, 1);
        ASSERT_TRUE(StartEditor());
        if (c.tab != 0) SelectProfileTab(c.tab);
        ChooseKeyType(3, KEYTYPE_LAUNCHWEBSITE);
        ASSERT_EQ(TabName(c.tab), L"* " + NumberedProfile(static_cast<uint32_t>(c.tab) + 1).tszName);
        platform::DeleteFileAt(m_keyboard.folder / L"reports.log");
        const std::vector<uint32_t> otherTab = TabPixels(2);
        if (c.leave == kOtherTab) {
            ClickProfileTab(2);
        } else {
            Click(1056 + 12, 11 + 12);
        }
        ASSERT_TRUE(WaitForQuestion());
        Answer(c.answer);
        ASSERT_TRUE(QuestionGone());
        if (c.tab == 0 && c.saved) {
            // The applied profile's changes reach the keyboard, as Apply sends them.
            ASSERT_TRUE(WaitUntil([&] { return !SetReports(m_keyboard.folder.Path()).empty(); }, kApplyTimeoutMs));
            Settle();  // the progress display closes
            const std::vector<std::string> sent = SetReports(m_keyboard.folder.Path());
            {
                wine_support::SimulatedKeyboardSelected reference;
                PROFILE_RECORD profile = NumberedProfile(1);
                profile.stKey[3].nKeyType = KEYTYPE_LAUNCHWEBSITE;
                CKeyboardDevice device(sim::SelectedDeviceSeams());
                ASSERT_EQ(ApplyProfile2EC(device, profile), ApplyOutcome::Applied);
                EXPECT_EQ(sent, SetReports(reference.folder.Path()));
            }
            testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", m_keyboard.folder.Path());
            EXPECT_EQ(AppliedNumber(), L"1");
        }
        const uint32_t number = static_cast<uint32_t>(c.tab) + 1;
        if (c.saved) {
            EXPECT_TRUE(
                WaitUntil([&] { return StoredProfile(number).stKey[3].nKeyType == KEYTYPE_LAUNCHWEBSITE; }, 10000));
        }
        if (c.leave == kCloseButton && c.left) {
            EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
        } else {
            Settle();
            EXPECT_EQ(TabPixels(2) != otherTab, c.left) << "the other tab is selected";
            EXPECT_EQ(TabName(c.tab), (c.left ? L"" : L"* ") + NumberedProfile(number).tszName);
        }
        EXPECT_EQ(StoredProfile(number).stKey[3].nKeyType, c.saved ? KEYTYPE_LAUNCHWEBSITE : KEYTYPE_MACRO);
        if (c.tab != 0) {
            EXPECT_TRUE(SetReports(m_keyboard.folder.Path()).empty()) << "nothing is applied";
        }
        if (!EditorEnded(0)) {
            PressKeys({VK_MENU, VK_F4});
            EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
        }
    }
}

// "Yes, save first" when the profile cannot be written: the question goes, the failure is told in the same
// skinned box, and once it is acknowledged the changes are still there and the other tab was not shown.
TEST_F(MainDialogEditorsTest, ASaveThatFailsAfterTheQuestionIsToldAndKeepsTheChanges) {
    WriteProfiles(3, 1);
    ASSERT_TRUE(StartEditor());
    SelectProfileTab(1);
    ChooseKeyType(3, KEYTYPE_LAUNCHWEBSITE);
    ASSERT_EQ(TabName(1), L"* Profile B");
    // Profile B's file becomes a folder of that name: it cannot be written.
    const std::wstring file = SystemIniFolders().user + L"\\" + NumberedProfile(2).tszIni + L".ini";
    ASSERT_TRUE(platform::DeleteFileAt(file));
    ASSERT_TRUE(platform::CreateFolderChain(file));
    const std::vector<uint32_t> otherTab = TabPixels(2);
    ClickProfileTab(2);
    ASSERT_TRUE(WaitForQuestion());
    Answer(1);
    auto toldText = [&] {
        HWND box = VisibleChildOfClass(L"Tapforge Message");
        wchar_t text[1024] = {};
        if (box) ::GetWindowTextW(box, text, 1024);
        return std::wstring(text);
    };
    ASSERT_TRUE(WaitUntil([&] { return toldText().find(L"could not be saved") != std::wstring::npos; }, 10000))
        << text::EncodeUtf8(toldText());
    EXPECT_FALSE(SystemBoxShown());
    ASSERT_TRUE(WaitForStillPixels());
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(QuestionGone());
    Settle();
    EXPECT_EQ(TabName(1), L"* Profile B");
    EXPECT_EQ(TabPixels(2), otherTab) << "the other tab was not shown";
    EXPECT_FALSE(EditorEnded(0));
    platform::RemoveFolder(file);
    // Alt+F4 ends the editor without asking, unless a box is still open: the told box was released.
    PressKeys({VK_MENU, VK_F4});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

TEST_F(MainDialogEditorsTest, RecordingCoversTheWindowAboveTheEditorAndTheRecordedKeysAreSaved) {
    WriteProfiles(3, 1);
    ASSERT_TRUE(StartEditor());
    SelectProfileTab(1);
    ClickKeyTab(4);  // M5: an empty macro
    Settle();
    ASSERT_TRUE(EditorShown(L"Tapforge Macro Editor"));
    const int recordX = kEditorX + 500 + 100, recordY = kEditorY + 281 + 24;
    Click(recordX, recordY);
    ASSERT_TRUE(WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Mask") != nullptr; }, 10000));
    RECT mask{};
    ::GetClientRect(VisibleChildOfClass(L"Tapforge Mask"), &mask);
    EXPECT_EQ(mask.bottom, Px(kEditorY)) << "the veil ends where the editors begin";
    PressKeys({'G'});
    Click(recordX, recordY);  // Stop
    ASSERT_TRUE(WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Mask") == nullptr; }, 10000));
    Settle();
    EXPECT_EQ(TabName(1), L"* Profile B");
    Click(CommandX(1) + 90, kCommandY + 25);  // Save
    ASSERT_TRUE(WaitUntil([] { return !StoredProfile(2).stKey[4].vtKeyRecord.empty(); }, 10000));
    const std::vector<KEY_RECORD> recorded = StoredProfile(2).stKey[4].vtKeyRecord;
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].nVirtualKey, 'G');
    EXPECT_TRUE(recorded[0].bPress);
    EXPECT_FALSE(recorded[1].bPress);
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

TEST_F(MainDialogEditorsTest, TheKeyTypeMenuAndTheMessageBoxTakeTheKeysWhileOpen) {
    WriteProfiles(3, 1);
    ASSERT_TRUE(StartEditor());
    SelectProfileTab(1);
    auto openMenu = [&] {
        Click(kKeyTabX + kKeyArrowX + 20, KeyTabY(3) + kKeyArrowY + 8);  // M4's menu arrow
        ASSERT_TRUE(WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Menu") != nullptr; }, 10000));
    };
    // Esc closes only the menu.
    openMenu();
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Menu") == nullptr; }, 10000));
    Settle();
    EXPECT_FALSE(EditorEnded(0));
    EXPECT_EQ(TabName(1), L"Profile B");
    // Down twice and Enter choose the website.
    openMenu();
    PressKeys({VK_DOWN});
    PressKeys({VK_DOWN});
    PressKeys({VK_RETURN});
    ASSERT_TRUE(WaitUntil([&] { return VisibleChildOfClass(L"Tapforge Menu") == nullptr; }, 10000));
    Settle();
    EXPECT_TRUE(EditorShown(L"Tapforge Website Window"));
    EXPECT_EQ(TabName(1), L"* Profile B");
    // Esc asks before closing; Esc in the box only closes the box.
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitForQuestion());
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(QuestionGone());
    Settle();
    EXPECT_FALSE(EditorEnded(0));
    EXPECT_EQ(TabName(1), L"* Profile B");
    EXPECT_EQ(StoredProfile(2).stKey[3].nKeyType, KEYTYPE_MACRO);
    PressKeys({VK_MENU, VK_F4});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

TEST_F(MainDialogEditorsTest, AMacroKeyOfTwentyRecordsEndsItsSwitchAsTheEditorDrawsIt) {
    WriteProfiles(3, 1);
    // M4 of profile A holds twenty records, more than the list's nine rows.
    PROFILE_RECORD profile = NumberedProfile(1);
    for (int i = 0; i < 20; ++i) {
        KEY_RECORD record;
        record.nUsbKeyId = 0x04 + i % 26;
        record.nVirtualKey = 'A' + i % 26;
        record.nDelay = 10 + i;
        record.bPress = i % 2 == 0;
        profile.stKey[3].vtKeyRecord.push_back(record);
    }
    for (const std::wstring& folder : {SystemIniFolders().user, SystemIniFolders().global}) {
        ASSERT_TRUE(SaveProfileIniTo(profile, folder + L"\\" + profile.tszIni + L".ini"));
    }
    ASSERT_TRUE(StartEditor());
    ClickKeyTab(3);
    Settle();
    ASSERT_TRUE(EditorShown(L"Tapforge Macro Editor"));
    // Nothing of the switch is left over the list: the editor itself is there, and what the screen shows
    // is what the editor paints when asked to paint itself again.
    const int listX = kEditorX + 3, listY = kEditorY + 44;
    HWND editor = ChildAt(kEditorX, kEditorY);
    POINT inList{Px(listX + 300), Px(listY + 200)};
    EXPECT_EQ(::ChildWindowFromPointEx(m_window, inList, CWP_SKIPINVISIBLE), editor);
    const std::vector<uint32_t> shown = Pixels(listX, listY, 674, 225);
    ::RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    Settle();
    EXPECT_TRUE(Pixels(listX, listY, 674, 225) == shown) << "the list after the switch is not the editor's drawing";
    // Each of the nine rows shows a record (its delay text and icon stand out from the row's background).
    for (int k = 0; k < 9; ++k) {
        const std::vector<uint32_t> row = Pixels(listX + 40, listY + 25 * k + 4, 440, 17);
        const uint32_t corner = row.front();
        int standing = 0;
        for (uint32_t p : row) {
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((corner >> shift) & 0xFF)) > 48) {
                    ++standing;
                    break;
                }
            }
        }
        EXPECT_GT(standing, 20) << "row " << k << " shows no record";
    }
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

// The window's region as a rectangle: empty for an empty region, none (nullopt) when the window has no region.
std::optional<RECT> WindowRegionBox(HWND window) {
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const int kind = ::GetWindowRgn(window, region);
    RECT box{};
    if (kind != ERROR) ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    if (kind == ERROR) return std::nullopt;
    return box;
}

// The window's children, and those of them shown now.
int Children(HWND window, bool shownOnly) {
    int count = 0;
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        count += !shownOnly || ::IsWindowVisible(child) ? 1 : 0;
    }
    return count;
}

// Whether the screen's pixels of the rectangle (window coordinates) show the picture (a 32-bit DIB of the
// window's size) stretched into it: nearly every pixel is a pixel of the picture near the place it samples
// (whatever the resampling), and so are nearly all of the picture's bright pixels there (its logo and lines:
// the dark rest alone would also match a black window).
bool ShowsPictureScaledInto(const std::vector<uint32_t>& screen, const CBitmapDC& picture, const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (screen.size() != static_cast<size_t>(width) * height || width <= 0 || height <= 0) return false;
    const auto* bits = static_cast<const uint32_t*>(picture.Bits());
    const int pictureWidth = picture.Width(), pictureHeight = picture.Height();
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, pictureWidth - 1);
        y = std::clamp(y, 0, pictureHeight - 1);
        return bits[static_cast<size_t>(pictureHeight - 1 - y) * pictureWidth + x];  // bottom-up rows
    };
    auto close = [](uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16}) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24)
                return false;
        }
        return true;
    };
    size_t matched = 0, bright = 0, brightMatched = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = x * pictureWidth / width, sy = y * pictureHeight / height;
            const uint32_t shown = screen[static_cast<size_t>(y) * width + x];
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) found = close(shown, at(sx + dx, sy + dy));
            }
            matched += found;
            const uint32_t expected = at(sx, sy);
            if (((expected >> 16) & 0xFF) > 100 || ((expected >> 8) & 0xFF) > 100 || (expected & 0xFF) > 100) {
                ++bright;
                brightMatched += found;
            }
        }
    }
    return matched * 100 >= screen.size() * 98 && bright > 0 && brightMatched * 100 >= bright * 95;
}

// The window shows itself before it builds its controls: its first frame is its picture at 0.8 about its
// centre, the window cut to it and disabled, with no child shown, while the window goes on building (a keyboard
// that answers slowly, asked for its key count after that frame, keeps the frame a little longer). No child
// shows while the zoom runs; at the end every button and tab is shown, with the editor of the selected key.
TEST_F(MainDialogEditorsTest, FirstFrameIsThePictureAtFourFifthsAloneAndTheStartUpEndsWithEveryControl) {
    WriteProfiles(3, 1);
    WriteKeyboard("[Keyboard]\r\nModel=2\r\n[Faults]\r\nAnswerDelayMs=95\r\n");
    CBitmapDC picture;
    {
        HMODULE skin = wine_support::LoadProgramResources();
        ASSERT_TRUE(skin) << "Tapforge.exe is built beside the tests";
        const bool loaded = LoadSkinImageToDC(skin, L"MAIN_BG", L"1920_1080", 1.0f, picture);
        ::FreeLibrary(skin);
        ASSERT_TRUE(loaded && picture.Bits());
    }
    const int width = picture.Width(), height = picture.Height();
    const int frameWidth = static_cast<int>(width * 0.8 + 0.5), frameHeight = static_cast<int>(height * 0.8 + 0.5);
    const RECT first{(width - frameWidth) / 2, (height - frameHeight) / 2, (width - frameWidth) / 2 + frameWidth,
                     (height - frameHeight) / 2 + frameHeight};

    m_editor = StartTapforge(L"");
    ASSERT_TRUE(m_editor);
    m_window = wine_support::WaitForWindow(kAppWindowClass, kStartTimeoutMs);
    ASSERT_TRUE(m_window);
    // Watched closely from the moment the window is cut to a frame: the first frame must be on screen before
    // the zoom moves on.
    bool firstSeen = false, firstShown = false, childDuringZoom = false, enabledDuringZoom = false;
    std::optional<RECT> firstBox;
    int childrenAtFirstFrame = 0;
    const DWORD start = ::GetTickCount();
    for (;;) {
        ASSERT_LT(::GetTickCount() - start, kStartTimeoutMs) << "the start-up's zoom never ended";
        const std::optional<RECT> box = WindowRegionBox(m_window);
        const bool visible = ::IsWindowVisible(m_window) != FALSE;
        if (firstSeen && !box) break;  // the zoom has ended: the window has its whole shape back
        if (!visible || !box || ::IsRectEmpty(&*box)) {
            ::Sleep(1);
            continue;
        }
        childDuringZoom |= Children(m_window, true) > 0;
        enabledDuringZoom |= ::IsWindowEnabled(m_window) != FALSE;
        if (!firstSeen) {
            firstSeen = true;
            firstBox = box;
            childrenAtFirstFrame = Children(m_window, false);
        }
        if (!firstShown && ::EqualRect(&*box, &first)) {
            POINT origin{first.left, first.top};
            ::ClientToScreen(m_window, &origin);
            const std::vector<uint32_t> screen =
                wine_support::ScreenPixels({origin.x, origin.y, origin.x + frameWidth, origin.y + frameHeight});
            const std::optional<RECT> after = WindowRegionBox(m_window);
            if (after && ::EqualRect(&*after, &first) && ShowsPictureScaledInto(screen, picture, first))
                firstShown = true;
        }
    }
    ASSERT_TRUE(firstBox);
    EXPECT_TRUE(::EqualRect(&*firstBox, &first))
        << "first frame " << firstBox->left << "," << firstBox->top << " - " << firstBox->right << ","
        << firstBox->bottom << ", expected " << first.left << "," << first.top << " - " << first.right << ","
        << first.bottom;
    EXPECT_TRUE(firstShown) << "the screen never showed the picture at 0.8 about its centre in the first frame";
    EXPECT_FALSE(childDuringZoom) << "a child window was shown while the window zoomed";
    EXPECT_FALSE(enabledDuringZoom) << "the window took input while it zoomed";

    // The end: the window whole and enabled, every button and tab shown, and the first key's (macro) editor.
    ASSERT_TRUE(WaitUntil(
        [&] {
            RECT client{};
            ::GetClientRect(m_window, &client);
            m_scale = static_cast<double>(client.right) / 1100.0;
            return ::IsWindowEnabled(m_window) && ChildAt(1027, 107) != nullptr;
        },
        kStartTimeoutMs));
    EXPECT_FALSE(WindowRegionBox(m_window));
    EXPECT_LT(childrenAtFirstFrame, Children(m_window, false)) << "the first frame came after the window was built";
    const struct {
        int x, y;
        const char* what;
    } controls[] = {{kMinimizeX, kCaptionButtonY, "minimise"}, {kCloseX, kCaptionButtonY, "close"},
                    {kDownArrowX, kDownArrowY, "down arrow"},  {CommandX(0), kCommandY, "Apply"},
                    {CommandX(1), kCommandY, "Save"},          {CommandX(2), kCommandY, "Restore"}};
    for (const auto& control : controls) EXPECT_TRUE(ChildAt(control.x, control.y)) << control.what;
    EXPECT_EQ(ProfileTabNames(), (std::vector<std::wstring>{L"Profile A", L"Profile B", L"Profile C"}));
    EXPECT_EQ(KeyTabs(), 5);
    EXPECT_TRUE(EditorShown(L"Tapforge Macro Editor"));
    EXPECT_FALSE(VisibleChildOfClass(L"Tapforge Launch App Window"));
    EXPECT_FALSE(VisibleChildOfClass(L"Tapforge Website Window"));
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
}

}  // namespace
