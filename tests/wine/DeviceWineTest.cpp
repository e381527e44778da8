// The device code against the real system under Wine: SetupDi and the HID class driver on Wine's own HID
// devices (which are not the keyboard), the missing ACPI device, the listener's window, and the simulated
// keyboard selected through the environment by this process and by the program.
#include <gtest/gtest.h>

#include <iostream>

#include "TestSupport.h"
#include "WineTestSupport.h"
#include "core/device/ApplyProtocol.h"
#include "core/device/BiosSwitch.h"
#include "core/device/HidTransport.h"
#include "core/device/Listener.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/WindowMessages.h"
#include "sim/SelectedDevice.h"
#include "sim/SimKeyboard.h"
#include "ui/toolkit/win32/Wnd.h"

namespace {

// The bound on how long the launched program may run before its run counts as a failure.
constexpr DWORD kProgramTimeoutMs = 30000;

using wine_support::SimulatedKeyboardSelected;

// The system's own devices, clock, windows and process starter.
DeviceSeams SystemSeams() {
    // Aggregate initialisation fills the members in declaration order, so these five must follow
    // the order of DeviceSeams.
    return DeviceSeams{platform::SystemHidBus(), platform::SystemAcpi(), platform::SystemClock(),
                       platform::SystemWindowMessages(), platform::SystemProcessStarter()};
}

TEST(DeviceWine, WineOwnHidDevicesAreReadAndSkipped) {
    testing_support::LogCapture log;
    platform::IHidBus& bus = platform::SystemHidBus();
    std::vector<std::wstring> paths = bus.InterfacePaths();
    size_t described = 0;
    for (const std::wstring& path : paths) {
        // Interfaces that fail to open or to report properties are skipped and not counted as
        // described.
        std::unique_ptr<platform::IHidDevice> device = bus.Open(path, false);
        platform::HidProperties properties;
        if (device && device->GetProperties(properties)) {
            ++described;
            EXPECT_NE(properties.vendorId, KEYBOARD_VENDOR_ID) << text::EncodeUtf8(path);
        }
    }
    std::cout << paths.size() << " HID interfaces, " << described << " described\n";

    CKeyboardDevice device(SystemSeams());
    // With no keyboard among the interfaces, both report lengths stay zero and the matching
    // device's "Pass check !" line is never logged.
    GetHidDeviceHandle(device);
    EXPECT_EQ(device.g_dwFeatureReportByteLength, 0u);
    EXPECT_EQ(device.g_dwInputReportByteLength, 0u);
    EXPECT_FALSE(log.Contains(L"Pass check !"));
    for (const std::wstring& path : paths) {
        // Each interface path appears in the log exactly when at least one interface could be
        // described.
        EXPECT_EQ(log.Contains(L"pdp->szPath @ GetHidDeviceHandle -> " + path), described > 0)
            << text::EncodeUtf8(path);
    }
}

// A read on a real device that sends nothing ends with a time-out, not a failure, and leaves the buffer.
TEST(DeviceWine, InputReportReadEndsAtItsBound) {
    platform::IHidBus& bus = platform::SystemHidBus();
    std::unique_ptr<platform::IHidDevice> device;
    platform::HidProperties properties;
    for (const std::wstring& path : bus.InterfacePaths()) {
        device = bus.Open(path, true);
        if (device && device->GetProperties(properties) && properties.inputReportByteLength > 0) break;
        // Reset on every miss, so device ends null when no interface qualifies and the assertion
        // below catches it.
        device.reset();
    }
    ASSERT_TRUE(device) << "none of Wine's HID interfaces can be opened for reading";
    // Filled with 0xAB so the check below can show that a timed-out read wrote nothing.
    std::vector<uint8_t> report(properties.inputReportByteLength, 0xAB);
    EXPECT_EQ(device->ReadInputReport(report.data(), report.size(), kInputReportTimeoutMs),
              platform::HidReadResult::TimedOut);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(report, std::vector<uint8_t>(report.size(), 0xAB));
}

TEST(DeviceWine, NoMakerAcpiDeviceIsFound) {
    // Enumerating the system's devices succeeds even though none of them matches.
    EXPECT_TRUE(platform::SystemAcpi().SystemDevices().has_value());
    CKeyboardDevice device(SystemSeams());
    EXPECT_EQ(DetectAcpiType(device), 0);
    EXPECT_FALSE(OpenAcpiDevice(device));
    DWORD error = ::GetLastError();
    // Either "not found" code is accepted for the missing device.
    EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) << error;
    EXPECT_FALSE(device.g_bAcpiInit);
}

TEST(DeviceWine, ListenerWindowGetsWmClose) {
    // No window with the listener's name exists yet, so StopListener reports that it did nothing.
    EXPECT_FALSE(StopListener(platform::SystemWindowMessages()));  // none: nothing to do

    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    // Class and title both equal LISTENER_WINDOW_NAME, the name StopListener looks for.
    windowClass.lpszClassName = LISTENER_WINDOW_NAME;
    ASSERT_TRUE(RegisterWindowClass(windowClass, L"ListenerWindowGetsWmClose"));
    HWND window = ::CreateWindowW(LISTENER_WINDOW_NAME, LISTENER_WINDOW_NAME, 0, 0, 0, 0, 0, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_TRUE(window);

    EXPECT_TRUE(StopListener(platform::SystemWindowMessages()));
    MSG message{};
    // Finding WM_CLOSE in this window's queue shows that StopListener posted it.
    EXPECT_TRUE(::PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    ::DestroyWindow(window);
    ::UnregisterClassW(LISTENER_WINDOW_NAME, windowClass.hInstance);
}

TEST(DeviceWine, SimulatedKeyboardIsSelectedByTheEnvironment) {
    // Holds the environment selection and the folder the simulated keyboard reads from and writes
    // to until the end of the test.
    SimulatedKeyboardSelected selected;
    // The simulated keyboard takes its input report length from this file; 64 is checked after
    // applying.
    testing_support::WriteBytes(selected.folder / L"keyboard.ini", "[Keyboard]\nInputReportLength=64\n");
    CKeyboardDevice device(sim::SelectedDeviceSeams());
    PROFILE_RECORD profile;
    // Record 0 presses usage 0x04 at its default delay, which image.txt shows as 0 ms; record 1
    // releases it after 120 ms.
    profile.stKey[0].vtKeyRecord.resize(2);
    profile.stKey[0].vtKeyRecord[0].nUsbKeyId = 0x04;
    profile.stKey[0].vtKeyRecord[0].bPress = true;
    profile.stKey[0].vtKeyRecord[1].nUsbKeyId = 0x04;
    profile.stKey[0].vtKeyRecord[1].nDelay = 120;

    EXPECT_EQ(ApplyProfile2EC(device, profile), ApplyOutcome::Applied);
    EXPECT_EQ(device.g_dwInputReportByteLength, 64u);
    std::string reports = testing_support::ReadBytes(selected.folder / L"reports.log");
    // find must return 0, so this report is the first one logged.
    EXPECT_EQ(reports.find("SET 5A 41 48 61 6C 76 65 72 6E 20 43 6F 72 70 2E 00"), 0u);
    // The key records follow F2 00 00; the delay 120 appears as the byte 0x78.
    EXPECT_NE(reports.find("SET 5A F2 00 00 04 00 00 00 04 10 00 78 00"), std::string::npos);
    // M1.bin holds the same eight record bytes that the report carries after F2 00 00.
    EXPECT_EQ(testing_support::ReadBytes(selected.folder / L"M1.bin"),
              std::string("\x04\x00\x00\x00\x04\x10\x00\x78", 8));
    EXPECT_NE(testing_support::ReadBytes(selected.folder / L"image.txt").find("M1: 04 press 0 ms, 04 release 120 ms"),
              std::string::npos);

    // Clearing the variable sends device access back to the system's own HID bus.
    testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", L"");
    EXPECT_EQ(&sim::ActiveHidBus(), &platform::SystemHidBus());
}

// The program opens the ACPI device at start: the simulated one when selected, else none exists here.
TEST(DeviceWine, ProgramOpensTheSimulatedAcpiDevice) {
    // Turns on file logging so the program writes the log read below; RemoveLogSwitches undoes it
    // at the end.
    wine_support::SetSwitchDword(L"WriteFile", 1);
    std::wstring logPath =
        *platform::GetSpecialFolderPath(platform::SpecialFolder::LocalAppData) + L"\\Halvern\\Tapforge\\Tapforge.log";
    std::wstring program = testing_support::ProgramBesideTests(L"Tapforge");
    for (bool simulated : {true, false}) {
        SCOPED_TRACE(simulated);
        // Deleted before each run so only that run's lines are read.
        platform::DeleteFileAt(logPath);
        std::unique_ptr<SimulatedKeyboardSelected> selected;
        // Only the simulated run holds a selection; the unique_ptr is declared inside the loop, so
        // the selection ends with its iteration.
        if (simulated) selected = std::make_unique<SimulatedKeyboardSelected>();
        // The command line repeats the quoted program path ahead of /init, as argv[0].
        auto job = platform::SystemProcessStarter().Start(program, L"\"" + program + L"\" /init");
        ASSERT_TRUE(job);
        EXPECT_EQ(job->Wait(kProgramTimeoutMs), platform::WaitOutcome::Ended);
        std::string bytes = testing_support::ReadBytes(logPath);
        // The first two bytes are dropped before the rest is decoded as UTF-16LE; a log of two
        // bytes or fewer is read as empty.
        std::wstring logged = bytes.size() > 2 ? text::DecodeUtf16LE(bytes.substr(2)) : std::wstring();
        // Each run must log the success line only when simulated and the failure line only when
        // not.
        EXPECT_EQ(logged.find(L"[Tapforge][Notify]CTapforgeApp::InitInstance -> InitializeZEPACPIDevice succeed") !=
                      std::wstring::npos,
                  simulated);
        EXPECT_EQ(logged.find(L"[Tapforge]CTapforgeApp::InitInstance -> InitializeZEPACPIDevice failed !! error: ") !=
                      std::wstring::npos,
                  !simulated);
    }
    wine_support::RemoveLogSwitches();
    platform::DeleteFileAt(logPath);
}

}  // namespace
