/*
 * Finds the keyboard's vendor HID interface and runs the EC handshake on it, with the
 * CKeyboardDevice as the state they share. GetHidDeviceHandle checks each bus path against
 * kRecognised and stores the report ID, path and report lengths. For the second model it then
 * calls GetTapforgeCount, which reopens that stored path, so the path and lengths must be set
 * first. GetTapforgeCount sends the sync report, checks the acknowledgement through FetchECSync,
 * then sends the query and reads back the capability answer. BuildKeyReport and BuildSyncReport
 * make zero-padded reports at the interface's feature length.
 */
#include "core/device/HidTransport.h"

#include <algorithm>
#include <memory>

#include "core/device/EcProtocol.h"
#include "core/log/Log.h"
#include "text/WideText.h"

namespace {

// One recognised interface: its usage, its product, the report ID it uses, and whether it is asked
// for its key count.
struct RecognisedInterface {
    uint16_t usage;
    uint16_t productId;
    uint8_t reportId;
    bool queryKeyCount;
};

// Both rows share the usage page and the vendor.
constexpr RecognisedInterface kRecognised[] = {
    {EC_USAGE_FIRST_MODEL, EC_PRODUCT_FIRST_MODEL, EC_REPORT_ID_FIRST_MODEL, false},
    {EC_USAGE_SECOND_MODEL, EC_PRODUCT_SECOND_MODEL, EC_REPORT_ID_SECOND_MODEL, true},
};

// Null unless the usage page and the vendor both match; then the first row that matches both usage
// and product.
const RecognisedInterface* Recognise(const platform::HidProperties& properties) {
    if (properties.usagePage != EC_USAGE_PAGE || properties.vendorId != KEYBOARD_VENDOR_ID) return nullptr;
    for (const RecognisedInterface& row : kRecognised) {
        if (properties.usage == row.usage && properties.productId == row.productId) return &row;
    }
    return nullptr;
}

void AppendHexBytes(std::wstring& line, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) line += text::Format(L" 0x%02X", bytes[i]);
}

}  // namespace

void ClearHidDeviceState(CKeyboardDevice& device) {
    device.g_tszHidPath.clear();
    device.g_dwFeatureReportByteLength = 0;
    device.g_dwInputReportByteLength = 0;
}

std::vector<uint8_t> BuildKeyReport(uint8_t reportId, size_t length, uint8_t command, uint8_t byte2, uint8_t key) {
    std::vector<uint8_t> report(length, 0);
    const uint8_t head[EC_REPORT_HEADER_LENGTH] = {reportId, command, byte2, key};
    // A report shorter than the header keeps only its leading bytes: a length of 2 gives
    // [reportId, command].
    std::copy_n(head, std::min(length, EC_REPORT_HEADER_LENGTH), report.begin());
    return report;
}

std::vector<uint8_t> BuildSyncReport(uint8_t reportId, size_t length) {
    std::vector<uint8_t> report = BuildKeyReport(reportId, length, EC_CMD_SYNC, 0, 0);
    // The signature starts at byte 2 and stops at the report's end: a 10-byte report holds only
    // its first 8 characters.
    for (size_t i = 0; i < EC_SYNC_SIGNATURE_LENGTH && 2 + i < length; ++i) {
        report[2 + i] = static_cast<uint8_t>(EC_SYNC_SIGNATURE[i]);
    }
    return report;
}

void GetHidDeviceHandle(CKeyboardDevice& device) {
    platform::IHidBus& bus = device.seams.hid;
    for (const std::wstring& path : bus.InterfacePaths()) {
        platform::HidProperties properties;
        {
            // The block ends here, so the probing handle is closed before the path is used any
            // further.
            std::unique_ptr<platform::IHidDevice> handle = bus.Open(path, false);
            if (!handle) continue;
            if (!handle->GetProperties(properties)) continue;
        }
        LogMessage(path, L"pdp->szPath @ GetHidDeviceHandle", true);

        const RecognisedInterface* row = Recognise(properties);
        if (!row) continue;
        // The report ID and the model flag are taken as soon as a row matches, even when this
        // interface is then skipped for a zero length. Nothing here clears g_bQueryKeyCount.
        device.g_byReportID = row->reportId;
        if (row->queryKeyCount) device.g_bQueryKeyCount = true;
        LogMessage(path, L"Pass check ! @ GetHidDeviceHandle", true);

        if (properties.featureReportByteLength == 0 || properties.inputReportByteLength == 0) {
            LogMessage(path, L"report byte length is 0 !! @ GetHidDeviceHandle", false);
            continue;
        }
        LogMessage(path, L"HidDevice.szPath @ GetHidDeviceHandle", true);
        device.g_tszHidPath = path;
        device.g_dwFeatureReportByteLength = properties.featureReportByteLength;
        device.g_dwInputReportByteLength = properties.inputReportByteLength;
        if (device.g_bQueryKeyCount) {
            int32_t count = 0;
            GetTapforgeCount(device, count);
            // count starts at 0 and GetTapforgeCount leaves it alone when the answer is not valid,
            // so only an answer of 1 to EC_MAX_KEYS replaces g_nKeyCount.
            if (count >= 1 && count <= EC_MAX_KEYS) device.g_nKeyCount = count;
        }
        // The first usable interface ends the search, and later paths are not opened.
        return;
    }
}

bool GetTapforgeCount(CKeyboardDevice& keyboard, int32_t& count) {
    constexpr const wchar_t* kPlace = L"GetTapforgeCount";
    // This opens the path stored by GetHidDeviceHandle, using the lengths found with it.
    std::unique_ptr<platform::IHidDevice> device = keyboard.seams.hid.Open(keyboard.g_tszHidPath, true);
    if (!device) {
        LogMessage(L"CreateFile return INVALID_HANDLE_VALUE !!", kPlace, false);
        return false;
    }
    const size_t length = keyboard.g_dwFeatureReportByteLength;

    std::vector<uint8_t> report = BuildSyncReport(keyboard.g_byReportID, length);
    // A failed sync is only logged. The handshake goes on, and the acknowledgement is read twice
    // at most.
    if (device->SetFeature(report.data(), length)) {
        LogMessage(L"SetFeature (0x5A 0x41) succeed.", kPlace, true);
    } else {
        LogMessage(L"SetFeature (0x5A 0x41) failed !!!", kPlace, false);
    }
    if (FetchECSync(keyboard, *device, EC_CMD_SYNC)) {
        LogMessage(L"FetchECSync (0x5A 0x41) succeed.", kPlace, true);
    } else {
        LogMessage(L"FetchECSync (0x5A 0x41) failed !!!", kPlace, false);
        if (FetchECSync(keyboard, *device, EC_CMD_SYNC)) {
            LogMessage(L"FetchECSync check again (0x5A 0x41) succeed.", kPlace, true);
        } else {
            LogMessage(L"FetchECSync check again (0x5A 0x41) failed !!!", kPlace, false);
        }
    }

    // The query: only its first six bytes are set, fewer when the report is shorter.
    uint8_t query[EC_QUERY_LENGTH] = {keyboard.g_byReportID, EC_CMD_QUERY};
    // The query is kept apart from the report, so the answer's first six bytes can be compared
    // with it.
    std::copy(EC_QUERY_ARGUMENTS.begin(), EC_QUERY_ARGUMENTS.end(), query + 2);
    std::fill(report.begin(), report.end(), 0);
    std::copy_n(query, std::min(length, EC_QUERY_LENGTH), report.begin());
    if (!device->SetFeature(report.data(), length)) {
        LogMessage(L"SetFeature (0x5A 0x5) failed !!!", kPlace, false);
        // A failed query or read still returns true and leaves count unchanged. Only a failed open
        // returns false.
        return true;
    }
    LogMessage(L"SetFeature (0x5A 0x5) succeed.", kPlace, true);

    std::fill(report.begin(), report.end(), 0);
    // Byte 0 names the feature report that GetFeature is to fill.
    if (length > 0) report[0] = keyboard.g_byReportID;
    if (!device->GetFeature(report.data(), length)) {
        LogMessage(L"GetFeature (0x5A) failed !!!", kPlace, false);
        return true;
    }
    std::wstring dump = L"HidD_GetFeature -";
    AppendHexBytes(dump, report.data(), std::min<size_t>(length, 16));
    LogMessage(dump, kPlace, true);

    // The answer must be at least 14 bytes long and must echo the six query bytes. The support bit
    // is only logged, and byte 8 becomes count whether the bit is set or not.
    if (length < EC_CAPS_MIN_LENGTH) {
        LogMessage(L"FeatureReportByteLength is too small adter GetFeature (0x5A) !!!", kPlace, false);
    } else if (!std::equal(query, query + EC_QUERY_LENGTH, report.begin())) {
        LogMessage(L"GetFeature Byte 0~5 is not equal  !!!", kPlace, false);
    } else {
        bool supported = (report[EC_CAPS_FLAGS_BYTE] & EC_CAPS_MACRO_SUPPORT) != 0;
        LogMessage(supported ? L"GetFeature return support Tapforge" : L"GetFeature return not support Tapforge",
                   kPlace, true);
        count = report[EC_CAPS_KEY_COUNT_BYTE];
    }
    return true;
}

bool FetchECSync(const CKeyboardDevice& device, platform::IHidDevice& handle, uint8_t command) {
    // Room for the three bytes checked even when the interface's reports are shorter.
    std::vector<uint8_t> report(std::max<size_t>(device.g_dwInputReportByteLength, 3), 0);
    // Only a delivered report counts. A timeout after kInputReportTimeoutMs is a failed
    // acknowledgement.
    bool received = handle.ReadInputReport(report.data(), device.g_dwInputReportByteLength, kInputReportTimeoutMs) ==
                    platform::HidReadResult::Report;
    LogMessage(text::Format(L"InputReport: 0x%02X 0x%02X 0x%02X", report[0], report[1], report[2]), L"FetchECSync",
               true);

    uint8_t expected = 0;
    // The read happens before the command is checked, so an unknown command still uses up one
    // input report. 0x41 expects code 0x02, and 0xF2 expects 0xF2.
    switch (command) {
        case EC_CMD_SYNC: expected = EC_SYNC_ACK_CODE; break;
        case EC_CMD_KEY_BEGIN:
        case EC_CMD_KEY_DATA:
        case EC_CMD_KEY_END:
        case EC_CMD_COMMIT: expected = command; break;
        default: return false;
    }
    return received && report[0] == device.g_byReportID && report[1] == EC_ACK && report[2] == expected;
}
