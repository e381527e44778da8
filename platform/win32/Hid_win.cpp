// The HID class on Windows: SetupDi enumeration of the HID interface class, the HID class driver's
// functions for properties and feature reports, and overlapped ReadFile for one input report with a bound.
#include <windows.h>

#include <setupapi.h>

// The HID headers lack their own extern "C" guards.
extern "C" {
#include <hidsdi.h>

#include <hidpi.h>
}

#include <vector>

#include "platform/Hid.h"
#include "platform/win32/Win32Owners.h"

namespace platform {

namespace {

// {4D1E55B2-F16F-11CF-88CB-001111000030}, the HID interface class.
const GUID kHidInterfaceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

class WinHidDevice final : public IHidDevice {
public:
    WinHidDevice(CKernelHandle handle, CKernelHandle readEvent)
        : m_handle(std::move(handle)), m_readEvent(std::move(readEvent)) {}

    bool GetProperties(HidProperties& properties) override {
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (!::HidD_GetPreparsedData(m_handle.Get(), &preparsed)) return false;
        HIDP_CAPS caps{};
        NTSTATUS status = ::HidP_GetCaps(preparsed, &caps);
        ::HidD_FreePreparsedData(preparsed);
        if (status != HIDP_STATUS_SUCCESS) {
            ::SetLastError(ERROR_INVALID_DATA);
            return false;
        }
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof(attributes);
        if (!::HidD_GetAttributes(m_handle.Get(), &attributes)) return false;
        properties.usagePage = caps.UsagePage;
        properties.usage = caps.Usage;
        properties.inputReportByteLength = caps.InputReportByteLength;
        properties.featureReportByteLength = caps.FeatureReportByteLength;
        properties.vendorId = attributes.VendorID;
        properties.productId = attributes.ProductID;
        return true;
    }

    bool SetFeature(const uint8_t* report, size_t length) override {
        return ::HidD_SetFeature(m_handle.Get(), const_cast<uint8_t*>(report), static_cast<ULONG>(length)) != FALSE;
    }

    bool GetFeature(uint8_t* report, size_t length) override {
        return ::HidD_GetFeature(m_handle.Get(), report, static_cast<ULONG>(length)) != FALSE;
    }

    bool FlushQueue() override { return ::HidD_FlushQueue(m_handle.Get()) != FALSE; }

    // The read is overlapped so that it can be abandoned: on a time-out it is cancelled and its end awaited,
    // so the driver never writes into the buffer after the call has returned.
    HidReadResult ReadInputReport(uint8_t* report, size_t length, uint32_t timeoutMs) override {
        OVERLAPPED overlapped{};
        overlapped.hEvent = m_readEvent.Get();
        ::ResetEvent(m_readEvent.Get());
        DWORD bytesRead = 0;
        if (!::ReadFile(m_handle.Get(), report, static_cast<DWORD>(length), &bytesRead, &overlapped)) {
            if (::GetLastError() != ERROR_IO_PENDING) return HidReadResult::Failed;
            DWORD waited = ::WaitForSingleObject(m_readEvent.Get(), timeoutMs);
            if (waited != WAIT_OBJECT_0) {
                DWORD waitError = waited == WAIT_TIMEOUT ? WAIT_TIMEOUT : ::GetLastError();
                ::CancelIoEx(m_handle.Get(), &overlapped);
                // A report that arrived while cancelling still counts.
                if (::GetOverlappedResult(m_handle.Get(), &overlapped, &bytesRead, TRUE)) return HidReadResult::Report;
                ::SetLastError(waitError);
                return waited == WAIT_TIMEOUT ? HidReadResult::TimedOut : HidReadResult::Failed;
            }
        }
        if (!::GetOverlappedResult(m_handle.Get(), &overlapped, &bytesRead, FALSE)) return HidReadResult::Failed;
        return HidReadResult::Report;
    }

private:
    CKernelHandle m_handle;
    CKernelHandle m_readEvent;  // manual-reset event of the overlapped read
};

class WinHidBus final : public IHidBus {
public:
    std::vector<std::wstring> InterfacePaths() override {
        std::vector<std::wstring> paths;
        CDeviceInfoList list(
            ::SetupDiGetClassDevsW(&kHidInterfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
        if (!list) return paths;
        HDEVINFO set = list.Get();
        SP_DEVICE_INTERFACE_DATA interfaceData{};
        interfaceData.cbSize = sizeof(interfaceData);
        for (DWORD index = 0; ::SetupDiEnumDeviceInterfaces(set, nullptr, &kHidInterfaceClass, index, &interfaceData);
             ++index) {
            DWORD needed = 0;
            ::SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &needed, nullptr);
            if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
            std::vector<uint8_t> buffer(needed);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
            detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
            if (::SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detail, needed, nullptr, nullptr)) {
                paths.emplace_back(detail->DevicePath);
            }
        }
        return paths;  // the last error stays ERROR_NO_MORE_ITEMS after the last interface
    }

    std::unique_ptr<IHidDevice> Open(const std::wstring& path, bool readWrite) override {
        CKernelHandle handle(::CreateFileW(path.c_str(), readWrite ? GENERIC_READ | GENERIC_WRITE : 0,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_OVERLAPPED, nullptr));
        if (!handle) return nullptr;
        CKernelHandle readEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!readEvent) return nullptr;  // the device's handle is closed keeping the last error
        return std::make_unique<WinHidDevice>(std::move(handle), std::move(readEvent));
    }
};

}  // namespace

IHidBus& SystemHidBus() {
    static WinHidBus bus;
    return bus;
}

}  // namespace platform
