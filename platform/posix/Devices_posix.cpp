// Linux has no HID class of the Windows kind, no maker ACPI device object and no top-level windows: the
// searches find nothing and the opens fail the way a missing Windows object does.
#include "platform/Acpi.h"
#include "platform/Errors.h"
#include "platform/Hid.h"
#include "platform/WindowMessages.h"

namespace platform {

namespace {

class PosixHidBus final : public IHidBus {
public:
    std::vector<std::wstring> InterfacePaths() override { return {}; }
    std::unique_ptr<IHidDevice> Open(const std::wstring&, bool) override {
        SetLastErrorCode(kErrorFileNotFound);
        return nullptr;
    }
};

class PosixAcpi final : public IAcpi {
public:
    std::optional<std::vector<SystemDevice>> SystemDevices() override { return std::vector<SystemDevice>(); }
    std::unique_ptr<IAcpiDevice> Open(const std::wstring&) override {
        SetLastErrorCode(kErrorFileNotFound);
        return nullptr;
    }
};

class PosixWindowMessages final : public IWindowMessages {
public:
    bool PostToWindow(const std::wstring&, const std::wstring&, uint32_t, uintptr_t, intptr_t) override {
        SetLastErrorCode(kErrorWindowNotFound);
        return false;
    }
};

}  // namespace

IHidBus& SystemHidBus() {
    static PosixHidBus bus;
    return bus;
}

IAcpi& SystemAcpi() {
    static PosixAcpi acpi;
    return acpi;
}

IWindowMessages& SystemWindowMessages() {
    static PosixWindowMessages windows;
    return windows;
}

}  // namespace platform
