// The macro editor and its recorder as windows, driven with real input (SendInput) on the virtual display:
// the keyboard hook really receives what is typed on the desktop and keeps it from the focused window,
// auto-repeat, delays through a clock the test moves, insertion after the selected row, the 256 cap, mouse
// clicks in the editor, the reset of the repeat filter between recordings, a clean stop, a hook the system
// refuses; and the list edits by mouse and keyboard (selection, row buttons, the delay pop-up, delete all
// through the host's question, undo and redo).
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "WineTestSupport.h"
#include "core/profile/KeyRecord.h"
#include "ui/macro/MacroMessages.h"
#include "ui/macro/win32/KeyBoardHook.h"
#include "ui/macro/win32/MacroWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

constexpr DWORD kWaitMs = 10000;

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct HostState {
    std::vector<Posted> posted;
    LPARAM deleteAllAnswer = 1;  // what the host's question box answers
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<HostState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (state && (message == WM_ACTION_MODIFIED || message == WM_ACTION_RECORD || message == WM_ACTION_SHOWMESSAGE)) {
        state->posted.push_back({message, wParam, lParam});
        if (message == WM_ACTION_SHOWMESSAGE && lParam == kShowMessageDeleteAll) {
            ::PostMessageW(reinterpret_cast<HWND>(wParam), WM_ACTION_CLOSEMESSAGE, wParam, state->deleteAllAnswer);
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A clock the test moves (10 MHz counter).
class TestClock : public macro::IRecorderClock {
public:
    int64_t Counter() const override { return counter; }
    int64_t Frequency() const override { return 10'000'000; }
    uint32_t TickCount() const override { return tick; }
    void AdvanceMs(int ms) {
        counter += static_cast<int64_t>(ms) * 10'000;
        tick += static_cast<uint32_t>(ms);
    }
    std::atomic<int64_t> counter{1'000'000'000};
    std::atomic<uint32_t> tick{500'000};
};

template <typename Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs = kWaitMs) {
    return wine_support::PumpMessagesUntil(condition, timeoutMs);
}

void PumpFor(DWORD ms) {
    PumpUntil([] { return false; }, ms);
}

// Handles every message already posted to this thread (the proof that posted messages were dealt with).
void Drain() {
    PumpUntil([] { return true; });
}

INPUT Key(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_RCONTROL) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return input;
}

// Sends keyboard input from a second thread, as a keyboard would, while this thread (the hook's) pumps
// its messages; true once every event was taken.
bool SendKeys(std::vector<INPUT> inputs) {
    std::atomic<int> taken{-1};
    std::thread sender(
        [&] { taken = static_cast<int>(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT))); });
    PumpUntil([&] { return taken >= 0; });
    sender.join();
    return taken == static_cast<int>(inputs.size());
}

void SendMouse(POINT screen, DWORD flags) {
    INPUT input = wine_support::AbsoluteMouseInput(screen, flags | MOUSEEVENTF_MOVE);
    ASSERT_EQ(::SendInput(1, &input, sizeof(INPUT)), 1u);
}

POINT ScreenPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ::ClientToScreen(window, &point);
    return point;
}

KEY_RECORD KeyRecord(int32_t vk, bool press, int delay) {
    KEY_RECORD r;
    r.nVirtualKey = vk;
    r.nUsbKeyId = UsageFromVirtualKey(vk).value_or(0);
    r.bPress = press;
    r.nDelay = delay;
    r.lParam = static_cast<int32_t>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16) | (press ? 0 : int32_t(0x80000000));
    BuildKeyTexts(r);
    return r;
}

// Records "A".."Z" press and release alternately, delays 100, 110, ...
std::vector<KEY_RECORD> SomeRecords(int count) {
    std::vector<KEY_RECORD> records;
    for (int i = 0; i < count; ++i) records.push_back(KeyRecord('A' + (i / 2) % 26, i % 2 == 0, 100 + 10 * i));
    return records;
}

class MacroEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_skin = wine_support::UseProgramSkin(false, 1.0f);
        ASSERT_TRUE(m_skin) << "Tapforge.exe is built beside the tests";

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH));
        windowClass.lpszClassName = L"MacroEditorTestHost";
        ::RegisterClassExW(&windowClass);
        m_host = ::CreateWindowExW(0, L"MacroEditorTestHost", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40,
                                   760, 400, nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_TRUE(m_host);
        ::SetWindowLongPtrW(m_host, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&m_state));
        ::SetForegroundWindow(m_host);
        ASSERT_TRUE(CreateMemoryDC(760, 400, m_background, FALSE));
        ::PatBlt(m_background.Dc(), 0, 0, 760, 400, BLACKNESS);
        ASSERT_TRUE(m_editor.Create(m_host, m_background.Dc(), 20, 20, 701, 348));
        m_editor.SetClock(&m_clock);
        PumpFor(50);
    }
    void TearDown() override {
        SetHookInstallerForTests(nullptr);
        m_editor.Destroy();
        if (m_desktop) ::DestroyWindow(m_desktop);
        if (m_host) ::DestroyWindow(m_host);
        SetSkinModule(nullptr);
        if (m_skin) ::FreeLibrary(m_skin);
        SendMouse(POINT{5, 5}, MOUSEEVENTF_LEFTUP);
        PumpFor(50);
    }

    void Load(std::vector<KEY_RECORD> records) {
        m_editor.m_vtKeyRecord = std::move(records);
        m_editor.LoadVectorData();
    }

    void Click(HWND window, int x, int y, bool right = false) {
        SendMouse(ScreenPoint(window, x, y), right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
        SendMouse(ScreenPoint(window, x, y), right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
    }
    void ClickCentre(CTransparentButton& button) {
        Click(button.GetSafeHwnd(), button.Width() / 2, button.Height() / 2);
    }
    // A click on the screen row's action text.
    void ClickRow(int screenRow, int x = 150) {
        Click(m_editor.GetSafeHwnd(), x, m_editor.Layout().RowTop(screenRow) + 12);
    }
    int Count(UINT message, LPARAM lParam) const {
        int n = 0;
        for (const Posted& p : m_state.posted) n += p.message == message && p.lParam == lParam;
        return n;
    }

    void StartRecording() {
        ClickCentre(m_editor.m_RecButton);
        ASSERT_TRUE(PumpUntil([&] { return Count(WM_ACTION_RECORD, 1) == m_nStarts + 1; }));
        ++m_nStarts;
        ASSERT_TRUE(m_editor.m_bRecording);
        ASSERT_TRUE(IsKeyBoardHookInstalled());
    }
    void StopRecording() {
        ClickCentre(m_editor.m_RecButton);
        ASSERT_TRUE(PumpUntil([&] { return Count(WM_ACTION_RECORD, 0) == m_nStops + 1; }));
        ++m_nStops;
        ASSERT_FALSE(m_editor.m_bRecording);
        ASSERT_FALSE(IsKeyBoardHookInstalled());
    }
    // Types one key (press, release) and waits until the editor holds count records.
    void TypeKey(WORD vk, size_t count) {
        ASSERT_TRUE(SendKeys({Key(vk, false), Key(vk, true)}));
        ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.size() == count; }))
            << m_editor.m_vtKeyRecord.size() << " records, not " << count;
    }

    // Another program's window with an edit box holding the keyboard focus.
    HWND OpenDesktopEdit() {
        m_desktop = ::CreateWindowExW(0, L"Edit", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 820, 40, 200, 30, nullptr,
                                      nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetForegroundWindow(m_desktop);
        ::SetFocus(m_desktop);
        PumpFor(50);
        return m_desktop;
    }

    HMODULE m_skin = nullptr;
    HWND m_host = nullptr;
    HWND m_desktop = nullptr;
    HostState m_state;
    CBitmapDC m_background;
    TestClock m_clock;
    CMacroWnd m_editor;
    int m_nStarts = 0, m_nStops = 0;
};

std::wstring WindowText(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

TEST_F(MacroEditorTest, HookTakesKeysTypedOnTheDesktopAndLetsGoWhenRecordingStops) {
    Load({});
    EXPECT_EQ(m_editor.ShownTutorPage(), 0);
    StartRecording();
    EXPECT_EQ(m_editor.ShownTutorPage(), 1);
    HWND edit = OpenDesktopEdit();
    // Right Ctrl (extended) and then "A": each a press and a release, none reaching the focused box.
    ASSERT_TRUE(SendKeys({Key(VK_RCONTROL, false), Key(VK_RCONTROL, true)}));
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.size() == 2; }));
    TypeKey('A', 4);
    const std::vector<KEY_RECORD>& r = m_editor.m_vtKeyRecord;
    EXPECT_EQ(r[0].nVirtualKey, VK_RCONTROL);
    EXPECT_EQ(r[0].nUsbKeyId, 0xE4);
    EXPECT_TRUE(r[0].bPress);
    EXPECT_NE(r[0].lParam & 0x01000000, 0) << "extended-key flag";
    EXPECT_FALSE(r[1].bPress);
    EXPECT_NE(r[1].lParam & int32_t(0x80000000), 0) << "key-up flag";
    EXPECT_EQ(r[2].nUsbKeyId, 0x04);
    EXPECT_EQ(r[2].szKeyAction, r[2].szKeyName + L" Press");
    EXPECT_EQ(r[3].szKeyAction, r[3].szKeyName + L" Release");
    EXPECT_FALSE(m_editor.IsTutorialShown());
    EXPECT_EQ(m_editor.ShownCount(), 4);
    EXPECT_EQ(WindowText(edit), L"") << "keys are swallowed while recording";
    EXPECT_EQ(Count(WM_ACTION_MODIFIED, 0), 0) << "reported when recording stops";

    StopRecording();
    EXPECT_EQ(Count(WM_ACTION_MODIFIED, 0), 1);
    EXPECT_TRUE(m_editor.m_bKeyDataModified);
    // The hook is gone: typing reaches the box, and the editor records nothing more.
    ::SetForegroundWindow(edit);
    ::SetFocus(edit);
    ASSERT_TRUE(SendKeys({Key('B', false), Key('B', true)}));
    ASSERT_TRUE(PumpUntil([&] { return WindowText(edit) == L"b"; }));
    EXPECT_EQ(m_editor.m_vtKeyRecord.size(), 4u);
}

TEST_F(MacroEditorTest, HeldKeyRecordsOnePressAndDelaysComeFromTheClock) {
    Load({});
    m_clock.AdvanceMs(5000);
    StartRecording();
    m_clock.AdvanceMs(3000);  // however long the user waits, the first event gets 60 ms
    // A held key: the keyboard repeats the press.
    ASSERT_TRUE(SendKeys({Key('S', false), Key('S', false), Key('S', false), Key('S', false)}));
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.size() == 1; }));
    m_clock.AdvanceMs(250);
    ASSERT_TRUE(SendKeys({Key('S', true)}));
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.size() == 2; }));
    m_clock.AdvanceMs(1234);
    TypeKey('D', 4);  // press and release at once: 1234 ms, then 0 ms
    const std::vector<KEY_RECORD>& r = m_editor.m_vtKeyRecord;
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].nDelay, 60);
    EXPECT_EQ(r[1].nDelay, 250);
    EXPECT_EQ(r[2].nDelay, 1234);
    EXPECT_EQ(r[3].nDelay, 0);
    EXPECT_TRUE(r[0].bPress);
    EXPECT_FALSE(r[1].bPress);
    EXPECT_EQ(r[1].dwTime - r[0].dwTime, 250u);
    StopRecording();
}

TEST_F(MacroEditorTest, FixedDelayOverridesTheMeasuredAndTheFirstDelay) {
    Load({});
    ClickCentre(m_editor.m_FixDelayButton);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_bFixDelay == TRUE; }));
    StartRecording();
    m_clock.AdvanceMs(77);
    TypeKey('F', 2);
    StopRecording();
    for (const KEY_RECORD& r : m_editor.m_vtKeyRecord) EXPECT_EQ(r.nDelay, 400);
    EXPECT_EQ(m_editor.m_FixDelayButton.IsEnabled(), true);
}

TEST_F(MacroEditorTest, RecordsFollowTheSelectedRowAndMouseClicksInTheEditorAreRecorded) {
    Load(SomeRecords(10));
    ClickRow(3);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 3; }));
    StartRecording();
    const HWND editor = m_editor.GetSafeHwnd();
    Click(editor, 300, 150);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.size() == 12; }));
    Click(editor, 300, 150, true);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.size() == 14; }));
    TypeKey('Q', 16);
    StopRecording();
    const std::vector<KEY_RECORD>& r = m_editor.m_vtKeyRecord;
    const std::wstring expected[] = {L"L Button Down", L"L Button Up", L"R Button Down", L"R Button Up"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r[4 + i].szKeyAction, expected[i]) << i;
    EXPECT_EQ(r[4].nUsbKeyId, 0xD0);
    EXPECT_EQ(r[6].nUsbKeyId, 0xD1);
    EXPECT_EQ(r[6].nVirtualKey, 2);
    EXPECT_EQ(r[8].nVirtualKey, 'Q');
    EXPECT_EQ(r[9].nVirtualKey, 'Q');
    EXPECT_EQ(r[3], SomeRecords(10)[3]);
    EXPECT_EQ(r[10], SomeRecords(10)[4]);
    EXPECT_EQ(m_editor.List().Selection(), 3);
    EXPECT_EQ(r.size(), 16u);
}

TEST_F(MacroEditorTest, EventsBeyond256AreDropped) {
    Load(SomeRecords(255));
    ClickRow(2);  // a click on another row than the selected one selects it; clear it again
    ClickRow(2);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == -1; }));
    StartRecording();
    TypeKey('Z', 256);  // the press fits, the release is dropped
    ASSERT_TRUE(SendKeys({Key('X', false), Key('X', true)}));
    Drain();  // the hook posted both before the input was taken
    StopRecording();
    EXPECT_EQ(m_editor.m_vtKeyRecord.size(), 256u);
    EXPECT_EQ(m_editor.m_vtKeyRecord.back().nVirtualKey, 'Z');
    EXPECT_TRUE(m_editor.m_vtKeyRecord.back().bPress);
    EXPECT_EQ(m_editor.ShownCount(), 256);
    EXPECT_EQ(m_editor.List().ViewBegin(), 247);
}

TEST_F(MacroEditorTest, NextRecordingTakesAKeyThatEndedThePreviousOne) {
    Load({});
    StartRecording();
    TypeKey('K', 2);
    StopRecording();
    StartRecording();
    // The very message the last recording ended with (K released).
    ASSERT_TRUE(SendKeys({Key('K', true)}));
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.size() == 3; }));
    EXPECT_FALSE(m_editor.m_vtKeyRecord[2].bPress);
    EXPECT_EQ(m_editor.m_vtKeyRecord[2].nDelay, 60);
    StopRecording();
}

HHOOK RefusedHook(HOOKPROC) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

TEST_F(MacroEditorTest, RefusedHookDoesNotStartRecordingAndTheUserIsTold) {
    Load(SomeRecords(3));
    SetHookInstallerForTests(RefusedHook);
    ClickCentre(m_editor.m_RecButton);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_ACTION_SHOWMESSAGE, kShowMessageRecordFailed) == 1; }));
    EXPECT_FALSE(m_editor.m_bRecording);
    EXPECT_EQ(Count(WM_ACTION_RECORD, 1), 0);
    EXPECT_EQ(m_editor.m_DeleteAllButton.IsEnabled(), true);
    EXPECT_EQ(m_editor.m_FixDelayButton.IsEnabled(), true);
    // A click in the list is an ordinary click again, not a record.
    ClickRow(1);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 1; }));
    EXPECT_EQ(m_editor.m_vtKeyRecord.size(), 3u);
}

TEST_F(MacroEditorTest, RowButtonsDelayPopupDeleteAllAndUndoByMouseAndKeyboard) {
    const std::vector<KEY_RECORD> loaded = SomeRecords(4);
    Load(loaded);
    EXPECT_EQ(m_editor.List().Selection(), 0);  // loading selects the first row
    EXPECT_EQ(m_editor.m_DeleteAllButton.IsEnabled(), true);
    const HWND editor = m_editor.GetSafeHwnd();
    const macro::MacroLayout& l = m_editor.Layout();
    // Move the first row down with its button.
    Click(editor, l.moveDownX + 8, l.RowTop(0) + 12);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 1; }));
    EXPECT_EQ(m_editor.m_vtKeyRecord[1], loaded[0]);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_ACTION_MODIFIED, 0) == 1; }));

    // The delay pop-up: 5 is stored as 10, 40000 as 32768.
    struct Case {
        const wchar_t* typed;
        int stored;
    };
    for (const Case& c : {Case{L"5", 10}, Case{L"40000", 32768}}) {
        Click(editor, (l.delayColumnLeft + l.delayColumnRight) / 2, l.RowTop(2) + 12);
        ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_editor.DelayPopup().GetEditHwnd(); }));
        ASSERT_TRUE(wine_support::TypeText(c.typed));
        ASSERT_TRUE(PumpUntil([&] { return m_editor.DelayPopup().GetText() == c.typed; }));
        ClickRow(7);  // outside the rows: ends the edit
        ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord[2].nDelay == c.stored; })) << c.typed;
    }
    EXPECT_EQ(Count(WM_ACTION_MODIFIED, 0), 1) << "reported once";

    // Ctrl+Z three times returns to the loaded records and the flag follows; Ctrl+Y redoes.
    ::SetFocus(editor);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SendKeys({Key(VK_CONTROL, false), Key('Z', false), Key('Z', true), Key(VK_CONTROL, true)}));
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord == loaded; }));
    EXPECT_FALSE(m_editor.m_bKeyDataModified);
    ASSERT_TRUE(SendKeys({Key(VK_CONTROL, false), Key('Y', false), Key('Y', true), Key(VK_CONTROL, true)}));
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_bKeyDataModified == TRUE; }));
    EXPECT_EQ(m_editor.m_vtKeyRecord[1], loaded[0]);

    // Delete all: the host is asked; "no" keeps the rows, "yes" empties the list.
    m_state.deleteAllAnswer = 0;
    ClickCentre(m_editor.m_DeleteAllButton);
    ASSERT_TRUE(PumpUntil([&] { return Count(WM_ACTION_SHOWMESSAGE, kShowMessageDeleteAll) == 1; }));
    Drain();  // the answer
    EXPECT_EQ(m_editor.m_vtKeyRecord.size(), 4u);
    m_state.deleteAllAnswer = 1;
    ClickCentre(m_editor.m_DeleteAllButton);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.empty(); }));
    EXPECT_EQ(m_editor.ShownTutorPage(), 0);
    EXPECT_EQ(m_editor.ShownCount(), 0);
    EXPECT_EQ(m_editor.m_DeleteAllButton.IsEnabled(), false);
}

// The list area of the editor's picture, as 32-bit pixels.
std::vector<uint32_t> ListPixels(CMacroWnd& editor) {
    const macro::MacroLayout& l = editor.Layout();
    const int width = l.listRight - l.listLeft, height = l.ListHeight();
    CBitmapDC copy;
    if (!CreateMemoryDC(width, height, copy, TRUE)) return {};
    ::BitBlt(copy.Dc(), 0, 0, width, height, editor.BackBufferDC(), l.listLeft, l.listTop, SRCCOPY);
    ::GdiFlush();
    const auto* bits = static_cast<const uint32_t*>(copy.Bits());
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(width) * height);
}

TEST_F(MacroEditorTest, RowsDrawnAgainAfterEditsMatchAWholeNewDrawing) {
    Load(SomeRecords(12));
    const HWND editor = m_editor.GetSafeHwnd();
    const macro::MacroLayout& l = m_editor.Layout();
    ClickRow(2);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 2; }));
    Click(editor, l.moveDownX + 8, l.RowTop(2) + 12);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 3; }));
    ClickRow(5);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 5; }));
    Click(editor, l.deleteX + 8, l.RowTop(5) + 12);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_vtKeyRecord.size() == 11; }));
    Click(editor, (l.delayColumnLeft + l.delayColumnRight) / 2, l.RowTop(1) + 12);
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_editor.DelayPopup().GetEditHwnd(); }));
    ASSERT_TRUE(wine_support::TypeText(L"777"));
    ASSERT_TRUE(PumpUntil([&] { return m_editor.DelayPopup().GetText() == L"777"; }));
    ClickRow(8);  // ends the edit and selects row 8
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 8; }));
    ClickRow(8);  // and clears the selection again
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == -1; }));
    ASSERT_EQ(m_editor.m_vtKeyRecord[1].nDelay, 777);
    const std::vector<uint32_t> edited = ListPixels(m_editor);

    Load(m_editor.m_vtKeyRecord);  // every row drawn anew
    ClickRow(0);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == -1; }));
    const std::vector<uint32_t> fresh = ListPixels(m_editor);
    ASSERT_FALSE(fresh.empty());
    EXPECT_TRUE(edited == fresh);
}

// What the screen shows of a window, as 32-bit pixels.
std::vector<uint32_t> ScreenPixels(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    CBitmapDC copy;
    if (!CreateMemoryDC(width, height, copy, TRUE) || !CaptureScreenBehind(copy.Dc(), window)) return {};
    ::GdiFlush();
    const auto* bits = static_cast<const uint32_t*>(copy.Bits());
    return std::vector<uint32_t>(bits, bits + static_cast<size_t>(width) * height);
}

// While recording the fixed-delay switch is shown dimmed and a click on it changes nothing (and is not
// recorded); after the recording it works again.
TEST_F(MacroEditorTest, FixedDelaySwitchIsDimmedAndIgnoresClicksWhileRecording) {
    Load(SomeRecords(3));
    const HWND switchWindow = m_editor.m_FixDelayButton.GetSafeHwnd();
    PumpUntil([] { return false; }, 200);
    const std::vector<uint32_t> usable = ScreenPixels(switchWindow);
    StartRecording();
    EXPECT_FALSE(m_editor.m_FixDelayButton.IsEnabled());
    PumpUntil([] { return false; }, 200);
    const std::vector<uint32_t> dimmed = ScreenPixels(switchWindow);
    ASSERT_FALSE(dimmed.empty());
    EXPECT_FALSE(dimmed == usable) << "the switch looks disabled";
    ClickCentre(m_editor.m_FixDelayButton);
    StopRecording();  // handled after the click on the switch
    EXPECT_FALSE(m_editor.m_bFixDelay);
    EXPECT_EQ(m_editor.m_vtKeyRecord.size(), 3u) << "the click is not recorded";
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(ScreenPixels(switchWindow) == dimmed) << "the switch looks usable again";
    ClickCentre(m_editor.m_FixDelayButton);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.m_bFixDelay == TRUE; }));
}

// A long list draws the rows near the view at once and the others while idle, or when the view reaches
// them first: paging to the end straight after loading shows the same rows as after the idle drawing.
TEST_F(MacroEditorTest, RowsFarFromTheViewAreDrawnWhenReachedOrWhileIdle) {
    const HWND editor = m_editor.GetSafeHwnd();
    const auto pageToEnd = [&] {
        while (m_editor.List().ViewBegin() < m_editor.List().Count() - macro::kVisibleRows) {
            ::SendMessageW(editor, WM_SCROLL_PAGEDOWN, 0, 0);
        }
    };
    Load(SomeRecords(120));
    EXPECT_FALSE(m_editor.IsStripComplete()) << "rows far below the view wait";
    pageToEnd();
    ClickRow(8);  // clears the selection's bar from the compared picture
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 119; }));
    ClickRow(8);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == -1; }));
    const std::vector<uint32_t> reached = ListPixels(m_editor);

    Load(SomeRecords(120));
    ASSERT_TRUE(PumpUntil([&] { return m_editor.IsStripComplete(); }));
    pageToEnd();
    ClickRow(8);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == 119; }));
    ClickRow(8);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().Selection() == -1; }));
    const std::vector<uint32_t> idle = ListPixels(m_editor);
    ASSERT_FALSE(idle.empty());
    EXPECT_TRUE(reached == idle);
    // The rows hold text: the last page does not look like the first.
    while (m_editor.List().ViewBegin() > 0) ::SendMessageW(editor, WM_SCROLL_PAGEUP, 0, 0);
    EXPECT_FALSE(ListPixels(m_editor) == idle);
}

TEST_F(MacroEditorTest, PagingByWheelAndKeysIsRefusedWhileRecording) {
    Load(SomeRecords(12));
    const HWND editor = m_editor.GetSafeHwnd();
    ::PostMessageW(editor, WM_SCROLL_PAGEDOWN, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().ViewBegin() == 3; }));
    ::PostMessageW(editor, WM_SCROLL_PAGEUP, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().ViewBegin() == 0; }));
    // The wheel over the editor moves by three rows.
    SendMouse(ScreenPoint(editor, 200, 100), 0);
    INPUT wheel = wine_support::AbsoluteMouseInput(ScreenPoint(editor, 200, 100), MOUSEEVENTF_WHEEL);
    wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
    ASSERT_EQ(::SendInput(1, &wheel, sizeof(INPUT)), 1u);
    ASSERT_TRUE(PumpUntil([&] { return m_editor.List().ViewBegin() == 3; }));

    StartRecording();
    ::PostMessageW(editor, WM_SCROLL_PAGEUP, 0, 0);
    ::PostMessageW(editor, WM_ARROW_ACTION, 2, 0);
    Drain();
    EXPECT_EQ(m_editor.List().ViewBegin(), 3);
    StopRecording();
}

}  // namespace
