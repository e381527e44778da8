/*
 * Simulates the keyboard's embedded controller behind a HID bus and keeps its state in a folder:
 * settings come from keyboard.ini, committed key images go to M<n>.bin and image.txt, and every
 * report is appended to reports.log. CSimKeyboard owns one shared CSimController. Each CSimDevice
 * it opens holds that controller and a copy of its interface, and forwards feature reports,
 * flushes and reads to it. The controller serializes these calls with one mutex and turns accepted
 * SET reports into acknowledgements. It queues them with a due time on the injected clock, and
 * Read hands them out. Key entries are staged until a commit command writes them to files.
 */
#include "sim/SimKeyboard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ini/IniFile.h"
#include "text/WideText.h"
#include "platform/Environment.h"
#include "platform/Errors.h"

namespace sim {

namespace {

constexpr wchar_t kSettingsFile[] = L"keyboard.ini";
constexpr wchar_t kBiosFile[] = L"bios.ini";
constexpr wchar_t kReportLogFile[] = L"reports.log";
constexpr wchar_t kImageDumpFile[] = L"image.txt";
constexpr wchar_t kInterfacePathPrefix[] = L"\\\\?\\hid#tapforge_simulated_keyboard#";
// Sent in place of the real code for any command listed in WrongAcknowledgement.
constexpr uint8_t kWrongAcknowledgementCode = 0x00;
// Caps the entry number StoreEntries accepts, so one key image holds at most 256 four-byte entries
// (1024 bytes).
constexpr size_t kMaxEntriesPerKey = 256;

std::wstring InFolder(const std::wstring& folder, const wchar_t* name) { return folder + L"\\" + name; }

// Only leading blanks and tabs are trimmed. A value starting with 0x or 0X is parsed in base 16
// and anything else in base 10, so "65" is decimal and " 0x41" is hexadecimal.
uint32_t ParseNumber(const std::wstring& value) {
    std::wstring trimmed = value;
    trimmed.erase(0, trimmed.find_first_not_of(L" \t"));
    bool hex = trimmed.size() > 1 && trimmed[0] == L'0' && (trimmed[1] == L'x' || trimmed[1] == L'X');
    return text::ParseCULong32(trimmed, hex ? 16 : 10);
}

// The fallback applies only when the key is missing. A present key, even an empty one, goes
// through ParseNumber.
uint32_t Number(const CIniFile& ini, const wchar_t* section, const wchar_t* key, uint32_t fallback) {
    return ini.HasKey(section, key) ? ParseNumber(ini.GetString(section, key)) : fallback;
}

// "F2 FF", "0x41,0xF1" or "all".
std::set<uint8_t> CommandList(const CIniFile& ini, const wchar_t* key) {
    std::set<uint8_t> commands;
    std::wstring value = ini.GetString(L"Faults", key);
    if (text::EqualsIgnoreCase(value, L"all")) {
        for (int code = 0; code < 256; ++code) commands.insert(static_cast<uint8_t>(code));
        return commands;
    }
    // Turning commas into blanks lets one token loop handle both separators, so "0x41,0xF1" and
    // "41 F1" split the same way.
    for (wchar_t& c : value) {
        if (c == L',') c = L' ';
    }
    size_t start = 0;
    while ((start = value.find_first_not_of(L" \t", start)) != std::wstring::npos) {
        size_t end = value.find_first_of(L" \t", start);
        // Each token is parsed in base 16 and cut to a byte. "F2" gives 0xF2.
        commands.insert(static_cast<uint8_t>(text::ParseCULong32(value.substr(start, end - start), 16)));
        // When no blank follows the last token, end is npos. The next search from npos also
        // returns npos, which ends the loop.
        start = end;
    }
    return commands;
}

// Puts a blank before each byte as two upper-case hex digits: the tag "SET" with bytes 5A 01 gives
// "SET 5A 01\n".
std::string HexLine(const char* tag, const uint8_t* bytes, size_t length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string line(tag);
    line.reserve(line.size() + length * 3 + 1);
    for (size_t i = 0; i < length; ++i) {
        line += ' ';
        line += kDigits[bytes[i] >> 4];
        line += kDigits[bytes[i] & 0x0F];
    }
    line += '\n';
    return line;
}

// The exact 4-byte launch marker is recognised before anything else. Fewer than 4 bytes read as
// "(empty)". Otherwise each whole 4-byte entry becomes "<key hex> press|release <delay> ms|s", and
// 1 to 3 trailing bytes are ignored.
std::string DescribeEntries(const std::vector<uint8_t>& bytes) {
    if (bytes.size() == 4 && bytes[0] == EC_LAUNCH_MARKER.byKeyCode && bytes[1] == EC_LAUNCH_MARKER.byFlags &&
        bytes[2] == EC_LAUNCH_MARKER.byDelayHigh && bytes[3] == EC_LAUNCH_MARKER.byDelayLow) {
        return "launch marker (D2 press 15 ms)";
    }
    if (bytes.size() < 4) return "(empty)";
    std::string text;
    char entry[48];
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        // The delay is byte 2 times EC_DELAY_BASE plus byte 3. The seconds flag in byte 1 only
        // changes the unit printed.
        uint32_t delay = bytes[i + 2] * EC_DELAY_BASE + bytes[i + 3];
        std::snprintf(entry, sizeof(entry), "%s%02X %s %u %s", text.empty() ? "" : ", ", bytes[i],
                      (bytes[i + 1] & ENTRY_RELEASE) ? "release" : "press", delay,
                      (bytes[i + 1] & ENTRY_SECONDS) ? "s" : "ms");
        text += entry;
    }
    return text;
}

// Leaves a file that already holds the bytes alone: rewriting it unchanged after every commit would only
// cost the disk's time.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    std::optional<std::vector<uint8_t>> existing = platform::ReadWholeFile(path);
    // If the file cannot be read, it is simply written again.
    if (existing && std::string(existing->begin(), existing->end()) == bytes) return true;
    platform::File file;
    return file.Open(path, platform::File::Mode::CreateAlways) && file.Write(bytes.data(), bytes.size());
}

}  // namespace

SimSettings LoadSimSettings(const std::wstring& folder) {
    SimSettings settings;
    CIniFile ini;
    ini.Load(InFolder(folder, kSettingsFile));  // missing: the defaults

    settings.present = Number(ini, L"Keyboard", L"Present", 1) != 0;
    // Any Model value other than 2 falls back to model 1.
    settings.model = Number(ini, L"Keyboard", L"Model", 1) == 2 ? 2 : 1;
    settings.keyCount = static_cast<int>(Number(ini, L"Keyboard", L"KeyCount", EC_MAX_KEYS));
    settings.macroSupport = Number(ini, L"Keyboard", L"MacroSupport", 1) != 0;

    // The model template starts from the SimInterface defaults, takes model 2's usage and product
    // when selected, and takes the [Keyboard] report lengths. It supplies the defaults for every
    // [InterfaceN] and is the only interface when none is configured.
    SimInterface model;
    if (settings.model == 2) {
        model.usage = EC_USAGE_SECOND_MODEL;
        model.productId = EC_PRODUCT_SECOND_MODEL;
    }
    model.featureReportLength = static_cast<uint16_t>(Number(ini, L"Keyboard", L"FeatureReportLength", 32));
    model.inputReportLength = static_cast<uint16_t>(Number(ini, L"Keyboard", L"InputReportLength", 32));
    // Sections are read in order from Interface1 up to the first missing number. With Interface1
    // and Interface3 present, only Interface1 is used.
    for (int n = 1;; ++n) {
        std::wstring section = L"Interface" + std::to_wstring(n);
        if (!ini.HasSection(section)) break;
        const wchar_t* s = section.c_str();
        SimInterface item;
        item.usagePage = static_cast<uint16_t>(Number(ini, s, L"UsagePage", model.usagePage));
        item.usage = static_cast<uint16_t>(Number(ini, s, L"Usage", model.usage));
        item.vendorId = static_cast<uint16_t>(Number(ini, s, L"VendorId", model.vendorId));
        item.productId = static_cast<uint16_t>(Number(ini, s, L"ProductId", model.productId));
        item.featureReportLength =
            static_cast<uint16_t>(Number(ini, s, L"FeatureReportLength", model.featureReportLength));
        item.inputReportLength = static_cast<uint16_t>(Number(ini, s, L"InputReportLength", model.inputReportLength));
        settings.interfaces.push_back(item);
    }
    if (settings.interfaces.empty()) settings.interfaces.push_back(model);

    settings.noAcknowledgement = CommandList(ini, L"NoAcknowledgement");
    settings.wrongAcknowledgement = CommandList(ini, L"WrongAcknowledgement");
    settings.absentUntilBiosSwitch = Number(ini, L"Faults", L"AbsentUntilBiosSwitch", 0) != 0;
    settings.appearsAfterSearches = Number(ini, L"Faults", L"AppearsAfterSearches", 0);
    settings.vanishAfterReports = Number(ini, L"Faults", L"VanishAfterReports", 0);
    settings.answerDelayMs = Number(ini, L"Faults", L"AnswerDelayMs", 0);

    settings.acpiPresent = Number(ini, L"Acpi", L"Present", 1) != 0;
    // A missing Acpi key keeps the default already held in settings.
    settings.acpiEnumerator = ini.GetString(L"Acpi", L"Enumerator", settings.acpiEnumerator);
    settings.acpiInstanceId = ini.GetString(L"Acpi", L"InstanceId", settings.acpiInstanceId);
    settings.acpiStatus = Number(ini, L"Acpi", L"Status", settings.acpiStatus);
    // Caps StatusBytes at 4 to match the 4-byte status buffer in the ACPI device: StatusBytes=6
    // gives 4.
    settings.acpiStatusBytes = std::min<uint32_t>(Number(ini, L"Acpi", L"StatusBytes", 4), 4);
    settings.acpiSwitchFails = Number(ini, L"Acpi", L"SwitchFails", 0) != 0;
    return settings;
}

bool ReadBiosSwitch(const std::wstring& folder) {
    CIniFile ini;
    // A missing bios.ini, or any value other than 1, reads as off.
    return ini.Load(InFolder(folder, kBiosFile)) && ini.GetInt(L"Bios", L"MacroKeySwitch", 0) == 1;
}

bool WriteBiosSwitch(const std::wstring& folder, bool on) {
    // Changes only the MacroKeySwitch key through CIniFile::Modify and writes the file as 8-bit
    // text.
    return CIniFile::Modify(
        InFolder(folder, kBiosFile),
        [on](CIniFile& ini) { ini.SetString(L"Bios", L"MacroKeySwitch", on ? L"1" : L"0"); },
        CIniFile::Encoding::EightBit);
}

// The simulated embedded controller behind every interface of the bus.
class CSimController {
public:
    CSimController(const std::wstring& folder, platform::IClock& clock)
        : m_folder(folder), m_settings(LoadSimSettings(folder)), m_clock(clock) {
        // The report ID is fixed for the controller's lifetime and checked against byte 0 of every
        // feature report.
        m_reportId = m_settings.model == 2 ? EC_REPORT_ID_SECOND_MODEL : EC_REPORT_ID_FIRST_MODEL;
    }

    const SimSettings& Settings() const { return m_settings; }

    // Each call counts as a search for AppearsAfterSearches, so the number of listings decides
    // when a delayed keyboard shows up. Paths are numbered from 1.
    std::vector<std::wstring> InterfacePaths() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::wstring> paths;
        if (!Appears()) return paths;
        for (size_t i = 0; i < m_settings.interfaces.size(); ++i) paths.push_back(CSimKeyboard::InterfacePath(i));
        return paths;
    }

    // The interface behind a path, when it is there now.
    const SimInterface* Find(const std::wstring& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_settings.present || m_vanished || (m_settings.absentUntilBiosSwitch && !m_appeared)) return nullptr;
        for (size_t i = 0; i < m_settings.interfaces.size(); ++i) {
            if (text::EqualsIgnoreCase(path, CSimKeyboard::InterfacePath(i))) return &m_settings.interfaces[i];
        }
        return nullptr;
    }

    // A report that passes the check is logged and counted before the vanish test. With
    // VanishAfterReports=3, the third report is logged but never handled, queued answers are
    // dropped, and every later call fails with device-not-connected.
    bool SetFeature(const SimInterface& item, const uint8_t* report, size_t length) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!CheckReport(item, report, length)) return false;
        Log(HexLine("SET", report, length));
        ++m_reportsReceived;
        if (m_settings.vanishAfterReports != 0 && m_reportsReceived >= m_settings.vanishAfterReports) {
            m_vanished = true;  // unplugged before it could answer
            m_pending.clear();
            return true;
        }
        Handle(item, report, length);
        return true;
    }

    bool GetFeature(const SimInterface& item, uint8_t* report, size_t length) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!CheckReport(item, report, length)) return false;
        // Zero-fills the report and sets the report ID. The stored capability then overwrites the
        // start; before any query it is empty, so only the report ID is returned.
        std::fill(report, report + length, 0);
        report[0] = m_reportId;
        std::copy_n(m_capability.begin(), std::min(length, m_capability.size()), report);
        Log(HexLine("GET", report, length));
        return true;
    }

    bool FlushQueue() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!CheckPresent()) return false;
        uint32_t now = m_clock.Now();
        // Drops only answers already due. Answers whose delay has not passed stay queued.
        std::erase_if(m_pending, [now](const Pending& p) { return Until(p.readyAt, now) == 0; });
        return true;
    }

    platform::HidReadResult Read(const SimInterface& item, uint8_t* report, size_t length, uint32_t timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!CheckPresent()) return platform::HidReadResult::Failed;
        uint32_t now = m_clock.Now();
        // Only the front answer is examined; answers are queued in order with the same delay
        // added. With the front due at 1050 and now at 1000, a 100 ms timeout waits 50 ms and
        // returns it, while a 30 ms timeout sleeps 30 ms and reports a timeout.
        if (m_pending.empty() || Until(m_pending.front().readyAt, now) > timeoutMs) {
            // The mutex is released while sleeping, so other calls on the controller can proceed
            // during the wait.
            lock.unlock();
            m_clock.Sleep(timeoutMs);
            platform::SetLastErrorCode(platform::kWaitTimeoutCode);
            return platform::HidReadResult::TimedOut;
        }
        // The answer is taken off the queue before unlocking, so a concurrent reader cannot
        // receive the same answer.
        Pending answer = std::move(m_pending.front());
        m_pending.pop_front();
        uint32_t wait = Until(answer.readyAt, now);
        if (wait > 0) {
            lock.unlock();
            m_clock.Sleep(wait);
            lock.lock();
        }
        std::fill(report, report + length, 0);
        // Truncates the answer to the caller's buffer or pads it with zeros. The log line still
        // shows the whole answer.
        std::copy_n(answer.bytes.begin(), std::min(length, answer.bytes.size()), report);
        Log(HexLine("IN", answer.bytes.data(), answer.bytes.size()));
        return platform::HidReadResult::Report;
    }

private:
    struct Pending {
        uint32_t readyAt = 0;
        std::vector<uint8_t> bytes;
    };

    // Milliseconds from now until a tick, 0 when it has passed (tick counts wrap).
    static uint32_t Until(uint32_t tick, uint32_t now) {
        // The signed difference survives counter wrap-around: tick 5 and now 0xFFFFFFFB give 10.
        int32_t left = static_cast<int32_t>(tick - now);
        return left > 0 ? static_cast<uint32_t>(left) : 0;
    }

    // Whether the interfaces are listed now; counts the searches after the BIOS switch went on.
    bool Appears() {
        if (!m_settings.present || m_vanished) return false;
        if (!m_settings.absentUntilBiosSwitch || m_appeared) return true;
        if (!ReadBiosSwitch(m_folder)) return false;
        // The post-increment makes AppearsAfterSearches=2 return empty for the first two searches
        // after the switch and list on the third. The count advances only while the switch is on.
        if (m_searchesAfterSwitch++ < m_settings.appearsAfterSearches) return false;
        // Once set, the keyboard stays listed even if bios.ini is later switched off.
        m_appeared = true;
        return true;
    }

    bool CheckPresent() {
        if (m_vanished) {
            platform::SetLastErrorCode(platform::kErrorDeviceNotConnected);
            return false;
        }
        return true;
    }

    // The class driver takes only whole reports of the interface's length with its report ID.
    bool CheckReport(const SimInterface& item, const uint8_t* report, size_t length) {
        if (!CheckPresent()) return false;
        // The length is tested first, so report[0] is never read from an empty buffer.
        if (length == 0 || length != item.featureReportLength || report[0] != m_reportId) {
            platform::SetLastErrorCode(platform::kErrorInvalidParameter);
            return false;
        }
        return true;
    }

    void Acknowledge(const SimInterface& item, uint8_t command, uint8_t code) {
        // Commands listed in NoAcknowledgement queue nothing, so the host's read simply times out.
        if (m_settings.noAcknowledgement.count(command)) return;
        Pending answer;
        answer.readyAt = m_clock.Now() + m_settings.answerDelayMs;
        // The answer is inputReportLength bytes, or at least 1 byte. The three-byte head is cut to
        // fit, so a 2-byte input report carries only the report ID and EC_ACK.
        answer.bytes.assign(std::max<size_t>(item.inputReportLength, 1), 0);
        const uint8_t head[3] = {m_reportId, EC_ACK,
                                 m_settings.wrongAcknowledgement.count(command) ? kWrongAcknowledgementCode : code};
        std::copy_n(head, std::min<size_t>(3, answer.bytes.size()), answer.bytes.begin());
        m_pending.push_back(std::move(answer));
    }

    void Handle(const SimInterface& item, const uint8_t* report, size_t length) {
        // Byte 1 is the command, byte 2 the first entry number and byte 3 the key. A key must be
        // below both KeyCount and EC_MAX_KEYS to index the staged arrays.
        uint8_t command = length > 1 ? report[1] : 0;
        uint8_t key = length > 3 ? report[3] : 0;
        bool keyExists = length > 3 && key < m_settings.keyCount && key < EC_MAX_KEYS;
        switch (command) {
            case EC_CMD_SYNC:
                if (length < 2 + EC_SYNC_SIGNATURE_LENGTH ||
                    std::memcmp(report + 2, EC_SYNC_SIGNATURE, EC_SYNC_SIGNATURE_LENGTH) != 0) {
                    return;  // not the host it expects: silence
                }
                // A valid sync discards everything staged and every begin, so entries from an
                // interrupted transfer never reach a commit.
                for (auto& entries : m_staged) entries.clear();
                m_begun.fill(false);
                Acknowledge(item, command, EC_SYNC_ACK_CODE);
                return;
            case EC_CMD_QUERY:
                // The capability is the query report's first EC_QUERY_LENGTH bytes, zero-padded to
                // the feature length. The flag and key-count bytes are set only when the buffer
                // reaches them, and GetFeature returns the result.
                m_capability.assign(item.featureReportLength, 0);
                std::copy_n(report, std::min(length, EC_QUERY_LENGTH), m_capability.begin());
                if (m_capability.size() > EC_CAPS_FLAGS_BYTE && m_settings.macroSupport) {
                    m_capability[EC_CAPS_FLAGS_BYTE] = EC_CAPS_MACRO_SUPPORT;
                }
                if (m_capability.size() > EC_CAPS_KEY_COUNT_BYTE) {
                    m_capability[EC_CAPS_KEY_COUNT_BYTE] = static_cast<uint8_t>(m_settings.keyCount);
                }
                return;  // answered through the feature report, not with an input report
            case EC_CMD_KEY_BEGIN:
                // A begin for a nonexistent key is silently dropped, without an acknowledgement.
                if (!keyExists) return;
                m_staged[key].clear();
                m_begun[key] = true;
                Acknowledge(item, command, command);
                return;
            case EC_CMD_KEY_DATA:
                // Data is stored only after a begin for that key since the last sync or commit.
                // Otherwise it is ignored and not acknowledged.
                if (!keyExists || !m_begun[key]) return;
                StoreEntries(m_staged[key], report, length);
                Acknowledge(item, command, command);
                return;
            case EC_CMD_KEY_END:
                if (!keyExists) return;
                // End only acknowledges. The key stays begun until a commit or sync.
                Acknowledge(item, command, command);
                return;
            case EC_CMD_COMMIT:
                Commit();
                Acknowledge(item, command, command);
                return;
            default: return;
        }
    }

    // Entries from byte 4 on, up to the first all-zero one, placed from the entry number in byte 2.
    static void StoreEntries(std::vector<uint8_t>& image, const uint8_t* report, size_t length) {
        // Byte 2 counts entries, not bytes. A value of 3 puts the first entry at image offset 12,
        // and any gap before it is zero-filled.
        size_t position = report[2];
        for (size_t offset = EC_REPORT_HEADER_LENGTH; offset + 4 <= length; offset += 4, ++position) {
            const uint8_t* entry = report + offset;
            // An all-zero entry marks the end of the data in this report. Entries past
            // kMaxEntriesPerKey are dropped.
            if ((entry[0] | entry[1] | entry[2] | entry[3]) == 0) break;
            if (position >= kMaxEntriesPerKey) break;
            if (image.size() < (position + 1) * 4) image.resize((position + 1) * 4, 0);
            std::copy_n(entry, 4, image.begin() + position * 4);
        }
    }

    void Commit() {
        for (int key = 0; key < EC_MAX_KEYS; ++key) {
            // Only begun keys are written. A begun key that received no data writes an empty file,
            // which the dump shows as "(empty)". Staged bytes stay in memory until the next begin
            // or sync.
            if (!m_begun[key]) continue;
            WriteWholeFile(ImagePath(key), std::string(m_staged[key].begin(), m_staged[key].end()));
            m_begun[key] = false;
        }
        std::string dump;
        // The dump is rebuilt from every M file present, including files from earlier commits or
        // other processes sharing the folder.
        for (int key = 0; key < EC_MAX_KEYS; ++key) {
            std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(ImagePath(key));
            if (!bytes) continue;
            char name[8];
            std::snprintf(name, sizeof(name), "M%d: ", key + 1);
            dump += name;
            dump += DescribeEntries(*bytes);
            dump += '\n';
        }
        WriteWholeFile(InFolder(m_folder, kImageDumpFile), dump);
    }

    // File names are 1-based: key 0 is M1.bin.
    std::wstring ImagePath(int key) const { return m_folder + L"\\M" + std::to_wstring(key + 1) + L".bin"; }

    void Log(const std::string& line) {
        // The log opens lazily in append mode. If the open fails, the line is dropped and the next
        // call tries to open it again.
        if (!m_log.IsOpen() && !m_log.Open(InFolder(m_folder, kReportLogFile), platform::File::Mode::AppendOrCreate)) {
            return;
        }
        m_log.Write(line.data(), line.size());
    }

    std::wstring m_folder;
    SimSettings m_settings;
    platform::IClock& m_clock;
    std::mutex m_mutex;
    uint8_t m_reportId = EC_REPORT_ID_FIRST_MODEL;
    std::deque<Pending> m_pending;                           // acknowledgements not yet read
    std::vector<uint8_t> m_capability;                       // the answer to the last query
    std::array<std::vector<uint8_t>, EC_MAX_KEYS> m_staged;  // entries received since the sync
    // Keys given a begin since the last sync or commit. Only these are written by Commit.
    std::array<bool, EC_MAX_KEYS> m_begun{};
    // Counts feature reports that passed the check, for VanishAfterReports.
    uint32_t m_reportsReceived = 0;
    uint32_t m_searchesAfterSwitch = 0;
    bool m_appeared = false;
    // Permanent for this controller. Only a new controller, made when the folder changes, brings
    // the keyboard back.
    bool m_vanished = false;
    platform::File m_log;
};

namespace {

class CSimDevice final : public platform::IHidDevice {
public:
    // Keeps a copy of the interface, so the device's properties do not depend on the controller's
    // lifetime.
    CSimDevice(std::shared_ptr<CSimController> controller, const SimInterface& item, bool readWrite)
        : m_controller(std::move(controller)), m_interface(item), m_readWrite(readWrite) {}

    // Works on read-only handles too, which lets a search inspect interfaces without access
    // rights.
    bool GetProperties(platform::HidProperties& properties) override {
        properties.usagePage = m_interface.usagePage;
        properties.usage = m_interface.usage;
        properties.vendorId = m_interface.vendorId;
        properties.productId = m_interface.productId;
        properties.featureReportByteLength = m_interface.featureReportLength;
        properties.inputReportByteLength = m_interface.inputReportLength;
        return true;
    }
    bool SetFeature(const uint8_t* report, size_t length) override {
        return CheckAccess() && m_controller->SetFeature(m_interface, report, length);
    }
    bool GetFeature(uint8_t* report, size_t length) override {
        return CheckAccess() && m_controller->GetFeature(m_interface, report, length);
    }
    bool FlushQueue() override { return CheckAccess() && m_controller->FlushQueue(); }
    platform::HidReadResult ReadInputReport(uint8_t* report, size_t length, uint32_t timeoutMs) override {
        if (!CheckAccess()) return platform::HidReadResult::Failed;
        return m_controller->Read(m_interface, report, length, timeoutMs);
    }

private:
    // A handle opened only for its properties may not talk to the device.
    bool CheckAccess() {
        if (m_readWrite) return true;
        platform::SetLastErrorCode(platform::kErrorAccessDenied);
        return false;
    }

    std::shared_ptr<CSimController> m_controller;
    SimInterface m_interface;
    bool m_readWrite;
};

}  // namespace

// Every device opened from this bus shares this one controller, so its queue, staged entries and
// fault counters are common to all interfaces.
CSimKeyboard::CSimKeyboard(const std::wstring& folder, platform::IClock& clock)
    : m_controller(std::make_shared<CSimController>(folder, clock)) {}

CSimKeyboard::~CSimKeyboard() = default;

std::vector<std::wstring> CSimKeyboard::InterfacePaths() { return m_controller->InterfacePaths(); }

// Opening follows Find's presence rules. A read-only open still succeeds, but that handle can then
// only read properties.
std::unique_ptr<platform::IHidDevice> CSimKeyboard::Open(const std::wstring& path, bool readWrite) {
    const SimInterface* item = m_controller->Find(path);
    if (!item) {
        platform::SetLastErrorCode(platform::kErrorFileNotFound);
        return nullptr;
    }
    return std::make_unique<CSimDevice>(m_controller, *item, readWrite);
}

const SimSettings& CSimKeyboard::Settings() const { return m_controller->Settings(); }

// Index 0 gives the prefix followed by "1".
std::wstring CSimKeyboard::InterfacePath(size_t index) { return kInterfacePathPrefix + std::to_wstring(index + 1); }

// Reads the variable on every call. A changed folder builds a fresh keyboard on the system clock,
// which reloads the settings and starts with an empty queue and no staged entries.
platform::IHidBus& ActiveHidBus() {
    std::optional<std::wstring> folder = platform::EnvironmentValue(kSimulatedKeyboardVariable);
    if (!folder) return platform::SystemHidBus();
    static std::unique_ptr<CSimKeyboard> keyboard;
    static std::wstring keyboardFolder;
    if (!keyboard || keyboardFolder != *folder) {
        keyboard = std::make_unique<CSimKeyboard>(*folder);
        keyboardFolder = *folder;
    }
    return *keyboard;
}

}  // namespace sim
