/*
 * Builds the helpers that the device tests share: key records and assignments for test profiles,
 * hex lines in the report log's form, and the DeviceTest fixture. Configure tears down the
 * keyboard device, the simulated keyboard, the ACPI simulator and the log capture, in that order.
 * It then deletes the simulator's files, resets the shared clock, the posted windows and the
 * started listeners, writes keyboard.ini, and builds everything again, detecting the ACPI type and
 * opening the ACPI device. ReportLog and Sent read back what the simulated keyboard logged, either
 * every line or only the lines of one tag.
 */
#include "DeviceFixture.h"

#include <cstdio>
#include <sstream>

#include "core/device/BiosSwitch.h"
#include "core/device/HidTransport.h"

namespace device_test {

// Fills one macro step: a usage id, press or release, and a delay.
KEY_RECORD Record(int32_t usage, bool press, int32_t delay) {
    KEY_RECORD record;
    record.nUsbKeyId = usage;
    record.bPress = press;
    record.nDelay = delay;
    return record;
}

// Makes n press records with no releases and no delays; n = 0 gives an empty macro.
KEY_ASSIGNMENT PressesOfA(size_t n) {
    KEY_ASSIGNMENT assignment;
    assignment.nKeyType = KEYTYPE_MACRO;
    for (size_t i = 0; i < n; ++i) assignment.vtKeyRecord.push_back(Record(0x04, true, 0));
    return assignment;
}

KEY_ASSIGNMENT Launch(KeyType type) {
    KEY_ASSIGNMENT assignment;
    assignment.nKeyType = type;
    assignment.tszPath = L"C:\\Windows\\notepad.exe";
    assignment.tszURL = L"https://example.org/";
    return assignment;
}

// Writes the tag, then each of the first length bytes as " %02X", padding with 00 past the
// vector's end: Line("SET", {0x5A}, 3) gives "SET 5A 00 00". hex holds a space, two digits and the
// terminator.
std::string Line(const char* tag, const std::vector<uint8_t>& bytes, size_t length) {
    std::string line = tag;
    char hex[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof(hex), " %02X", i < bytes.size() ? bytes[i] : 0);
        line += hex;
    }
    return line;
}

void DeviceTest::SetUp() { Configure(""); }

void DeviceTest::TearDown() { keyboardDevice.reset(); }

void DeviceTest::Configure(const std::string& keyboardIni) {
    // The device goes first because it was built from the keyboard and ACPI simulators.
    keyboardDevice.reset();
    keyboard.reset();  // closes its report log, so the files can go
    acpi.reset();
    log.reset();
    log = std::make_unique<testing_support::LogCapture>();
    for (const wchar_t* name :
         {L"reports.log", L"bios.ini", L"image.txt", L"M1.bin", L"M2.bin", L"M3.bin", L"M4.bin", L"M5.bin"}) {
        testing_support::RemoveTree(folder / name);
    }
    clock.now = 5000;
    clock.sleeps = 0;
    clock.onSleep = nullptr;
    windows.posted.clear();
    starter.started.clear();

    testing_support::WriteBytes(folder / L"keyboard.ini", keyboardIni);
    keyboard = std::make_unique<sim::CSimKeyboard>(folder.Path(), clock);
    acpi = std::make_unique<sim::CSimAcpi>(folder.Path());
    keyboardDevice = std::make_unique<CKeyboardDevice>(SeamsOn(*keyboard, *acpi));
    // The type is detected before the open, so the open and later BIOS calls see the type the
    // listing gives.
    DetectAcpiType(*keyboardDevice);
    OpenAcpiDevice(*keyboardDevice);
}

std::vector<std::string> DeviceTest::ReportLog() const {
    std::vector<std::string> lines;
    std::istringstream in(testing_support::ReadBytes(folder / L"reports.log"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> DeviceTest::Sent(const char* tag) const {
    std::vector<std::string> lines;
    std::string prefix = std::string(tag) + " ";
    for (const std::string& line : ReportLog()) {
        // rfind(prefix, 0) == 0 tests for a prefix, and the space after the tag keeps a longer tag
        // that begins with the same letters from matching.
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

}  // namespace device_test
