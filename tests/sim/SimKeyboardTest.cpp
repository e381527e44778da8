// The simulated keyboard behaves like a HID device where the host code cannot see it: selection through
// the environment, the class driver's refusals, and a device that went away.
#include <gtest/gtest.h>

#include "../core/device/DeviceFixture.h"
#include "core/device/HidTransport.h"
#include "platform/Errors.h"
#include "sim/SelectedDevice.h"

namespace device_test {
namespace {

using SimKeyboardTest = DeviceTest;

// Every list is read while the variable names the fixture's folder, and the variable is set back
// to empty before any expectation runs. The last three checks therefore show what the seams and
// the active accessors give once the simulator is no longer selected.
TEST_F(SimKeyboardTest, EnvironmentSelectsTheSimulator) {
    testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", folder.Path());
    DeviceSeams selected = sim::SelectedDeviceSeams();  // made once, follows the variable at every call
    std::vector<std::wstring> paths = sim::ActiveHidBus().InterfacePaths();
    std::vector<std::wstring> selectedPaths = selected.hid.InterfacePaths();
    // These checks only need more than one system device, from the active accessor and from the
    // selected seams alike.
    bool acpiListed = sim::ActiveAcpi().SystemDevices()->size() > 1;
    bool selectedAcpiListed = selected.acpi.SystemDevices()->size() > 1;
    testing_support::SetEnvironment("TAPFORGE_SIMULATED_KEYBOARD", L"");

    EXPECT_EQ(paths, std::vector<std::wstring>{sim::CSimKeyboard::InterfacePath(0)});
    EXPECT_EQ(selectedPaths, paths);
    EXPECT_TRUE(acpiListed);
    EXPECT_TRUE(selectedAcpiListed);
    // After clearing, the seams made while the simulator was selected report the system bus's
    // paths, and the active accessors are the very objects the platform functions return.
    EXPECT_EQ(selected.hid.InterfacePaths(), platform::SystemHidBus().InterfacePaths());
    EXPECT_EQ(&sim::ActiveHidBus(), &platform::SystemHidBus());
    EXPECT_EQ(&sim::ActiveAcpi(), &platform::SystemAcpi());
}

TEST_F(SimKeyboardTest, RefusesWhatTheClassDriverRefuses) {
    const std::wstring path = sim::CSimKeyboard::InterfacePath(0);
    // A handle opened with false still opens, but the first check below shows it cannot send
    // feature reports; only the handle opened with true can.
    std::unique_ptr<platform::IHidDevice> properties = keyboard->Open(path, false);
    std::unique_ptr<platform::IHidDevice> device = keyboard->Open(path, true);
    ASSERT_TRUE(properties && device);
    std::vector<uint8_t> report = BuildKeyReport(0x5A, 32, 0xF1, 0, 0);

    EXPECT_FALSE(properties->SetFeature(report.data(), report.size()));  // opened without access
    EXPECT_EQ(platform::GetLastErrorCode(), platform::kErrorAccessDenied);
    EXPECT_FALSE(device->SetFeature(report.data(), 31));  // not the interface's length
    EXPECT_EQ(platform::GetLastErrorCode(), platform::kErrorInvalidParameter);
    report[0] = 0x5C;  // not its report ID
    EXPECT_FALSE(device->SetFeature(report.data(), report.size()));
    // None of the refused reports reached the simulator's log.
    EXPECT_TRUE(ReportLog().empty());
    EXPECT_FALSE(keyboard->Open(L"\\\\?\\hid#other#1", false));
}

TEST_F(SimKeyboardTest, VanishedDeviceFailsAtOnceAndIsNoLongerListed) {
    // With one report allowed before the device vanishes, the sync report below is accepted and
    // the device is gone afterwards.
    Configure("[Faults]\nVanishAfterReports=1\n");
    std::unique_ptr<platform::IHidDevice> device = keyboard->Open(sim::CSimKeyboard::InterfacePath(0), true);
    ASSERT_TRUE(device);
    std::vector<uint8_t> report = BuildSyncReport(0x5A, 32);
    EXPECT_TRUE(device->SetFeature(report.data(), report.size()));  // received, never answered
    uint8_t input[32];
    // Comparing the simulated clock shows that the read fails without waiting out its 100 timeout.
    uint32_t start = clock.now;
    EXPECT_EQ(device->ReadInputReport(input, sizeof(input), 100), platform::HidReadResult::Failed);
    EXPECT_EQ(platform::GetLastErrorCode(), platform::kErrorDeviceNotConnected);
    EXPECT_EQ(clock.now, start);
    EXPECT_FALSE(device->SetFeature(report.data(), report.size()));
    // Once gone, the device leaves the interface list, and its path can no longer be opened even
    // with access.
    EXPECT_TRUE(keyboard->InterfacePaths().empty());
    EXPECT_FALSE(keyboard->Open(sim::CSimKeyboard::InterfacePath(0), true));
}

}  // namespace
}  // namespace device_test
