// Finding the maker's ACPI device, and reading and setting the BIOS macro-key switch through it.
#include <gtest/gtest.h>

#include <cstring>

#include "DeviceFixture.h"
#include "core/device/BiosSwitch.h"
#include "text/WideText.h"

namespace device_test {
namespace {

// An ACPI seam whose device list the test sets by hand; leaving it unset makes SystemDevices
// return an empty optional. Open records the name it was asked for and returns null, so any open
// through this seam fails.
class ListedAcpi final : public platform::IAcpi {
public:
    std::optional<std::vector<platform::SystemDevice>> SystemDevices() override { return devices; }
    std::unique_ptr<platform::IAcpiDevice> Open(const std::wstring& name) override {
        opened = name;
        return nullptr;
    }
    std::optional<std::vector<platform::SystemDevice>> devices;
    std::wstring opened;
};

// Records the control calls and answers with fixed bytes.
class RecordingAcpiDevice final : public platform::IAcpiDevice {
public:
    // One recorded control call: its code, a copy of its input bytes, and the size of the output
    // buffer it offered.
    struct Call {
        uint32_t code;
        std::vector<uint8_t> input;
        size_t outputSize;
    };
    // Writes answer.size() bytes into output whatever outputSize is, so a caller must offer at
    // least that many bytes; it reports success on every call.
    bool Control(uint32_t code, const void* input, size_t inputSize, void* output, size_t outputSize,
                 size_t& returned) override {
        const auto* bytes = static_cast<const uint8_t*>(input);
        calls.push_back({code, std::vector<uint8_t>(bytes, bytes + inputSize), outputSize});
        std::memcpy(output, answer.data(), answer.size());
        returned = answer.size();
        return true;
    }
    std::vector<Call> calls;
    // Read little-endian, these bytes make 0x00010000 (65536), with bit 16 set, which is the value
    // the log line in ControlCallsSendTheExactWords expects.
    std::vector<uint8_t> answer = {0x00, 0x00, 0x01, 0x00};
};

using BiosSwitchTest = DeviceTest;

// The enumerator name must be exactly "ACPI", matched case-sensitively, while the legacy id is
// found anywhere in the instance id and in any case. A WMI id must be the whole last part, so a
// suffix such as "_1" or "_0" gives 0. The list that holds both kinds, with the WMI entry first,
// gives 2, and an empty list gives 0.
TEST_F(BiosSwitchTest, LegacyIdIsContainedWmiIdsMatchWhole) {
    struct Case {
        std::vector<platform::SystemDevice> devices;
        int32_t type;
    };
    const Case cases[] = {
        {{{L"ACPI", L"ACPI\\ZEP0100\\2&DABA3FF&1"}}, 1},
        {{{L"ACPI", L"acpi\\zep0100"}}, 1},
        {{{L"ACPI", L"ACPI\\PNP0C14\\ZEP"}}, 2},
        {{{L"ACPI", L"ACPI\\PNP0C14\\HalvernWMI"}}, 2},
        {{{L"ACPI", L"ACPI\\PNP0C14\\ZEP_1"}}, 0},
        {{{L"ACPI", L"ACPI\\PNP0C14\\HALVERNWMI_0"}}, 0},
        {{{L"ROOT", L"ACPI\\ZEP0100"}}, 0},  // only devices the ACPI enumerator lists
        {{{L"acpi", L"ACPI\\ZEP0100"}}, 0},
        {{{L"ACPI", L"ACPI\\PNP0A08\\0"}, {L"ACPI", L"ACPI\\PNP0C14\\ZEP"}, {L"ACPI", L"ACPI\\ZEP0100"}}, 2},
        {{}, 0},
    };
    for (const Case& c : cases) {
        // Labels each case by the UTF-8 instance id of its last device, or by "none" when the list
        // is empty.
        SCOPED_TRACE(c.devices.empty() ? std::string("none") : text::EncodeUtf8(c.devices.back().instanceId));
        ListedAcpi listed;
        listed.devices = c.devices;
        // A fresh device for each case, so a type detected in an earlier case cannot carry over.
        CKeyboardDevice device(SeamsOn(*keyboard, listed));
        EXPECT_EQ(DetectAcpiType(device), c.type);
        EXPECT_EQ(device.g_nAcpiType, c.type);
    }
    ListedAcpi unavailable;  // the enumeration cannot start
    CKeyboardDevice device(SeamsOn(*keyboard, unavailable));
    EXPECT_EQ(DetectAcpiType(device), 0);
}

// Sets the open handle, the init flag and type 2 by hand, so both calls reach Control without
// detection or opening. The checks then pin each call's control code, its exact input bytes and
// its 1024-byte output buffer.
TEST_F(BiosSwitchTest, ControlCallsSendTheExactWords) {
    auto device = std::make_unique<RecordingAcpiDevice>();
    RecordingAcpiDevice* calls = device.get();
    keyboardDevice->g_hAcpiDevice = std::move(device);
    keyboardDevice->g_bAcpiInit = true;
    keyboardDevice->g_nAcpiType = 2;

    // The read comes first, so calls[0] is the read and calls[1] is the set.
    GetBIOSTapforgeStatus(*keyboardDevice);
    SetBIOSTapforgeStatus(*keyboardDevice);

    ASSERT_EQ(calls->calls.size(), 2u);
    EXPECT_EQ(calls->calls[0].code, 0x0022240Cu);
    EXPECT_EQ(calls->calls[0].input, (std::vector<uint8_t>{'D', 'S', 'T', 'S', 4, 0, 0, 0, 0x54, 0, 0x10, 0}));
    EXPECT_EQ(calls->calls[0].outputSize, 1024u);
    EXPECT_EQ(calls->calls[1].code, 0x0022240Cu);
    EXPECT_EQ(calls->calls[1].input,
              (std::vector<uint8_t>{'D', 'E', 'V', 'S', 8, 0, 0, 0, 0x54, 0, 0x10, 0, 2, 0, 0, 0}));
    // Bit 16 of the recorded answer is what turns the switch flag on.
    EXPECT_TRUE(keyboardDevice->g_bBiosKeySwitch);
    // Value and name are swapped on this line.
    EXPECT_TRUE(
        Logged(L"[Tapforge][Notify](One_WMIMethod_INT) Tapforge value: 65536 (0x00010000) -> "
               L"GetBIOSTapforgeStatus\r\n"));
    EXPECT_TRUE(Logged(L"[Tapforge][Notify]SetBIOSTapforgeStatus -> Two_WMIMethod_INT (Tapforge)  succeed.\r\n"));
}

// Only bit 16 counts: 0xFFFEFFFF has every other bit set and still reads false, and 1 reads false.
// A three-byte answer is read as 0, and a device detected as the legacy type fails before any
// call.
TEST_F(BiosSwitchTest, StatusReadsOnlyBit16) {
    struct Case {
        const char* acpi;
        bool switchOffered;
        const wchar_t* logged;
    };
    const Case cases[] = {
        {"Status=0x00010000\n", true, L"Tapforge value: 65536 (0x00010000)"},
        {"Status=0xFFFEFFFF\n", false, L"Tapforge value: -65537 (0xFFFEFFFF)"},
        {"Status=0x00000001\n", false, L"Tapforge value: 1 (0x00000001)"},
        {"Status=0x00010000\nStatusBytes=3\n", false, L"Tapforge value: 0 (0x00000000)"},
        // Only the WMI device answers; the legacy one is refused without a call.
        {"InstanceId=ACPI\\ZEP0100\n", false,
         L"[Tapforge]GetBIOSTapforgeStatus -> One_WMIMethod_INT (Tapforge) failed !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acpi);
        Configure(std::string("[Acpi]\n") + c.acpi);
        // Starting each case from the opposite of the expected flag shows that the read writes the
        // flag and does not leave it as it was.
        keyboardDevice->g_bBiosKeySwitch = !c.switchOffered;
        GetBIOSTapforgeStatus(*keyboardDevice);
        EXPECT_EQ(keyboardDevice->g_bBiosKeySwitch, c.switchOffered);
        EXPECT_TRUE(Logged(c.logged));
    }
}

// With Present=0 the fixture's open fails, so both calls only log and return, and neither the flag
// nor the simulator's switch changes.
TEST_F(BiosSwitchTest, WithoutAnOpenDeviceNothingIsCalled) {
    Configure("[Acpi]\nPresent=0\n");
    EXPECT_FALSE(keyboardDevice->g_bAcpiInit);
    keyboardDevice->g_bBiosKeySwitch = true;
    GetBIOSTapforgeStatus(*keyboardDevice);
    SetBIOSTapforgeStatus(*keyboardDevice);
    EXPECT_TRUE(keyboardDevice->g_bBiosKeySwitch);  // unchanged
    EXPECT_TRUE(Logged(L"[Tapforge]GetBIOSTapforgeStatus -> !g_bAcpiInit !!"));
    EXPECT_TRUE(Logged(L"[Tapforge]SetBIOSTapforgeStatus -> !g_bAcpiInit !!"));
    EXPECT_FALSE(sim::ReadBiosSwitch(folder.Path()));
}

// SwitchFails=1 makes the simulator refuse the set; the failure is then logged with error code 31
// and the stored switch stays off.
TEST_F(BiosSwitchTest, SwitchIsSetInTheSimulatorOrItsFailureLogged) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        Configure(fails ? "[Acpi]\nSwitchFails=1\n" : "");
        SetBIOSTapforgeStatus(*keyboardDevice);
        EXPECT_EQ(sim::ReadBiosSwitch(folder.Path()), !fails);
        EXPECT_EQ(Logged(L"[Tapforge]SetBIOSTapforgeStatus -> Two_WMIMethod_INT (Tapforge)  failed !! error: 31 - "),
                  fails);
    }
}

// Open asks for the fixed device path even when no device is listed, and a failed open leaves the
// init flag false. Closing a device that was never opened succeeds, and after a real open, close
// drops both the handle and the flag.
TEST_F(BiosSwitchTest, OpenAndCloseFollowTheDevice) {
    ListedAcpi missing;
    CKeyboardDevice withoutAcpi(SeamsOn(*keyboard, missing));
    EXPECT_FALSE(OpenAcpiDevice(withoutAcpi));
    EXPECT_EQ(missing.opened, L"\\\\.\\ZEPACPI");
    EXPECT_FALSE(withoutAcpi.g_bAcpiInit);
    EXPECT_TRUE(CloseAcpiDevice(withoutAcpi));  // never opened: nothing to do

    ASSERT_TRUE(OpenAcpiDevice(*keyboardDevice));
    EXPECT_TRUE(keyboardDevice->g_bAcpiInit);
    EXPECT_TRUE(CloseAcpiDevice(*keyboardDevice));
    EXPECT_FALSE(keyboardDevice->g_hAcpiDevice);
    EXPECT_FALSE(keyboardDevice->g_bAcpiInit);

    keyboardDevice->g_bAcpiInit = true;  // marked open without a handle
    EXPECT_FALSE(CloseAcpiDevice(*keyboardDevice));
}

}  // namespace
}  // namespace device_test
