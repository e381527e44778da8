// The simulated keyboard: a HID bus whose interfaces lead to one simulated embedded controller, and the
// maker's ACPI device with the BIOS macro-key switch. Both keep their state in a folder so that separate
// processes (/init, /apply, the editor) see the same keyboard:
//
//   keyboard.ini   the settings it starts with (absent: the first model, 5 keys, no faults), see
//                  SimSettings below and the README
//   reports.log    one line per report, appended: "SET <hex>" received feature report, "GET <hex>"
//                  returned feature report, "IN <hex>" delivered input report (whole report, upper-case hex
//                  bytes separated by spaces)
//   M1.bin..M5.bin the committed EC image of each key (its 4-byte entries)
//   image.txt      a readable dump of the committed image ("M1: 04 press 0 ms, 04 release 120 ms")
//   bios.ini       the BIOS macro-key switch ([Bios] MacroKeySwitch=1 once the ACPI device turned it on)
//
// Time passes through an IClock: answer delays and read time-outs are waits on it, so tests drive them
// with a test clock and no test sleeps.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/device/EcProtocol.h"
#include "platform/Acpi.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Hid.h"

namespace sim {

// The environment variable that selects the simulated keyboard: its value is the folder.
inline constexpr wchar_t kSimulatedKeyboardVariable[] = L"TAPFORGE_SIMULATED_KEYBOARD";

// One HID interface the simulated bus lists.
struct SimInterface {
    uint16_t usagePage = EC_USAGE_PAGE;
    uint16_t usage = EC_USAGE_FIRST_MODEL;
    uint16_t vendorId = KEYBOARD_VENDOR_ID;
    uint16_t productId = EC_PRODUCT_FIRST_MODEL;
    uint16_t featureReportLength = 32;
    uint16_t inputReportLength = 32;
};

// keyboard.ini. Numbers are decimal or "0x" hexadecimal; command lists are hexadecimal codes separated by
// blanks or commas ("F2 FF"), or "all".
struct SimSettings {
    // [Keyboard]
    bool present = true;       // Present: 0 = no interface at all
    int model = 1;             // Model: 1 (usage 0x76, product 0x1819, report ID 0x5A) or 2 (0x78,
                               // 0x1837, 0x5C)
    int keyCount = 5;          // KeyCount: the controller's keys, given in the capability answer
    bool macroSupport = true;  // MacroSupport: bit 4 of byte 6 of the capability answer
    // The interfaces in enumeration order: sections [Interface1], [Interface2], ... with UsagePage, Usage,
    // VendorId, ProductId, FeatureReportLength, InputReportLength, each defaulting to the model's value and
    // to [Keyboard] FeatureReportLength / InputReportLength (32 / 32). Without [Interface1], one interface.
    // All of them lead to the same controller.
    std::vector<SimInterface> interfaces;
    // [Faults]
    std::set<uint8_t> noAcknowledgement;     // NoAcknowledgement: commands it never acknowledges
    std::set<uint8_t> wrongAcknowledgement;  // WrongAcknowledgement: acknowledged with code 0x00
    bool absentUntilBiosSwitch = false;      // AbsentUntilBiosSwitch: no interface until bios.ini says on
    uint32_t appearsAfterSearches = 0;       // AppearsAfterSearches: searches after the switch still empty
    uint32_t vanishAfterReports = 0;         // VanishAfterReports: gone after this many feature reports (0 never)
    uint32_t answerDelayMs = 0;              // AnswerDelayMs: each acknowledgement arrives this much later
    // [Acpi]
    bool acpiPresent = true;                              // Present
    std::wstring acpiEnumerator = L"ACPI";                // Enumerator
    std::wstring acpiInstanceId = L"ACPI\\PNP0C14\\ZEP";  // InstanceId
    uint32_t acpiStatus = 0x00010000;                     // Status: the "DSTS" answer
    uint32_t acpiStatusBytes = 4;                         // StatusBytes: bytes returned (0..4)
    bool acpiSwitchFails = false;                         // SwitchFails: "DEVS" fails
};

// Reads folder\keyboard.ini; a missing file or key gives the defaults above.
SimSettings LoadSimSettings(const std::wstring& folder);

// The BIOS macro-key switch kept in folder\bios.ini.
bool ReadBiosSwitch(const std::wstring& folder);
bool WriteBiosSwitch(const std::wstring& folder, bool on);

class CSimController;

// The simulated HID bus. Settings are read when it is made.
class CSimKeyboard final : public platform::IHidBus {
public:
    explicit CSimKeyboard(const std::wstring& folder, platform::IClock& clock = platform::SystemClock());
    ~CSimKeyboard() override;
    CSimKeyboard(const CSimKeyboard&) = delete;
    CSimKeyboard& operator=(const CSimKeyboard&) = delete;

    std::vector<std::wstring> InterfacePaths() override;
    std::unique_ptr<platform::IHidDevice> Open(const std::wstring& path, bool readWrite) override;

    const SimSettings& Settings() const;
    // The device path of the n-th listed interface (0-based).
    static std::wstring InterfacePath(size_t index);

private:
    std::shared_ptr<CSimController> m_controller;
};

// The simulated ACPI device object "\\.\ZEPACPI" and the system device list it appears in.
class CSimAcpi final : public platform::IAcpi {
public:
    explicit CSimAcpi(const std::wstring& folder);
    std::optional<std::vector<platform::SystemDevice>> SystemDevices() override;
    std::unique_ptr<platform::IAcpiDevice> Open(const std::wstring& name) override;

private:
    std::wstring m_folder;
    SimSettings m_settings;
};

// The devices the program uses: the simulated ones when TAPFORGE_SIMULATED_KEYBOARD names a folder, the
// system's otherwise. Read at every call, so a process that sets the variable switches over.
platform::IHidBus& ActiveHidBus();
platform::IAcpi& ActiveAcpi();

}  // namespace sim
