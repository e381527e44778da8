// The editor's main window as a person uses it, under Wine against the simulated keyboard: profile tabs
// and their applied mark, key tabs, the keys that close it (and those that must not), Apply with the
// keyboard present, absent and not answering, and another program's /apply moving the mark. Input goes
// through the window system (SendInput); what is checked is what the user would see or find: the windows
// on screen, their pixels, Profile.ini and the simulated keyboard's report log.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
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

namespace {

using wine_support::StartTapforge;
using wine_support::WaitUntil;

constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kApplyTimeoutMs = 30000;
constexpr UINT kActionUninstall = WM_USER + 633;  // ends an editor at once, without its exit steps

void CloseEditors() {
    while (HWND window = ::FindWindowW(kAppWindowClass, nullptr)) {
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        ::PostMessageW(window, kActionUninstall, 0, 0);
        HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
        if (process) {
            if (::WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) ::TerminateProcess(process, 1);
            ::CloseHandle(process);
        }
    }
}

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
    for (size_t k = 1; k < MACRO_KEY_COUNT; ++k) profile.stKey[k].nKeyType = KEYTYPE_MACRO;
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

    bool StartEditor() {
        m_editor = StartTapforge(L"");
        if (!m_editor) return false;
        m_window = wine_support::WaitForWindow(kAppWindowClass, kStartTimeoutMs);
        if (!m_window) return false;
        if (!WaitUntil([&] { return ::IsWindowVisible(m_window) != FALSE; }, kStartTimeoutMs)) return false;
        RECT client{};
        ::GetClientRect(m_window, &client);
        m_scale = static_cast<double>(client.right) / 1100.0;
        // The start-up animation is over when the window is enabled again, no longer layered, and its last
        // button (the down arrow) is shown; the tabs are drawn once their pictures no longer change.
        const bool settled = WaitUntil(
            [&] {
                return ::IsWindowEnabled(m_window) && !(::GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_LAYERED) &&
                       ChildAt(1027, 107) != nullptr;
            },
            kStartTimeoutMs);
        EXPECT_TRUE(settled) << "enabled " << ::IsWindowEnabled(m_window) << ", layered "
                             << ((::GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0) << ", down arrow "
                             << (ChildAt(1027, 107) != nullptr) << ", scale " << m_scale;
        return settled && WaitForStillPixels();
    }

    int Px(int design) const { return static_cast<int>(design * m_scale + 0.5); }

    // The visible child windows whose rectangle starts at the design point.
    HWND ChildAt(int x, int y) const {
        for (HWND child = ::GetWindow(m_window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(child)) continue;
            RECT rect{};
            ::GetWindowRect(child, &rect);
            ::MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&rect), 2);
            if (std::abs(rect.left - Px(x)) <= 1 && std::abs(rect.top - Px(y)) <= 1) return child;
        }
        return nullptr;
    }
    std::vector<std::wstring> ProfileTabNames() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < 5; ++i) {
            if (HWND tab = ChildAt(65 + 158 * i, 95)) {
                wchar_t name[64] = {};
                ::GetWindowTextW(tab, name, 64);
                names.push_back(name);
            }
        }
        return names;
    }
    int KeyTabs() const {
        int count = 0;
        for (int k = 0; k < 5; ++k) count += ChildAt(63, 173 + 62 * k) != nullptr;
        return count;
    }

    // The screen's pixels in a design rectangle of the window.
    std::vector<uint32_t> Pixels(int x, int y, int width, int height) const {
        POINT origin{Px(x), Px(y)};
        ::ClientToScreen(m_window, &origin);
        const int w = Px(width), h = Px(height);
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
        ::SelectObject(memory, old);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
        ::GetDIBits(memory, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        ::ReleaseDC(nullptr, screen);
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
    // The check-mark box of profile tab i.
    std::vector<uint32_t> MarkBox(int i) const { return Pixels(65 + 158 * i + 136, 95 + 12, 22, 18); }
    bool WaitForStillPixels() const {
        std::vector<uint32_t> before = Pixels(0, 95, 1100, 440);
        return WaitUntil(
            [&] {
                ::Sleep(150);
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
    void ClickProfileTab(int i) const { Click(65 + 158 * i + 70, 95 + 25); }
    void ClickApply() const { Click(553 + 90, 546 + 25); }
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
    // The standard message box the editor shows, with its text; null when none appears in time.
    HWND WaitForMessageBox(std::wstring& text, DWORD timeoutMs) const {
        HWND found = nullptr;
        WaitUntil(
            [&] {
                for (HWND box = ::FindWindowW(L"#32770", nullptr); box;
                     box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) {
                    DWORD owner = 0;
                    ::GetWindowThreadProcessId(box, &owner);
                    if (owner != m_editor->Id() || !::IsWindowVisible(box)) continue;
                    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                        wchar_t part[512] = {};
                        ::GetWindowTextW(child, part, 512);
                        text += part;
                        text += L"\n";
                    }
                    found = box;
                    return true;
                }
                return false;
            },
            timeoutMs);
        return found;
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

TEST_F(MainDialogTest, AFailedApplyTellsWhyAndRecordsNothing) {
    struct Case {
        const char* keyboard;
        const wchar_t* why;
    } cases[] = {
        {"[Keyboard]\r\nPresent=0\r\n[Acpi]\r\nStatus=0\r\n", L"macro keys were not found"},
        {"[Faults]\r\nNoAcknowledgement=FF\r\n", L"did not confirm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        WriteProfiles(3, 1);
        WriteKeyboard(c.keyboard);
        ASSERT_TRUE(StartEditor());
        ClickProfileTab(1);
        MoveMouseAway();
        ASSERT_TRUE(WaitForStillPixels());
        ClickApply();
        std::wstring text;
        HWND box = WaitForMessageBox(text, kApplyTimeoutMs);
        ASSERT_TRUE(box) << "no message after the failed apply";
        EXPECT_NE(text.find(c.why), std::wstring::npos) << text::EncodeUtf8(text);
        EXPECT_EQ(AppliedNumber(), L"1");
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }, 10000));
        // The mark stayed on the first profile.
        MoveMouseAway();
        ASSERT_TRUE(WaitForStillPixels());
        EXPECT_EQ(MarkedTabs(3), std::vector<int>{0});
        PressKeys({VK_ESCAPE});
        EXPECT_TRUE(EditorEnded(kStartTimeoutMs));
    }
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

}  // namespace
