#include "sim/SelectedDevice.h"

#include "sim/SimKeyboard.h"

namespace sim {

namespace {

// Hands every call to the bus selected at that moment.
class CSelectedHidBus final : public platform::IHidBus {
public:
    std::vector<std::wstring> InterfacePaths() override { return ActiveHidBus().InterfacePaths(); }
    std::unique_ptr<platform::IHidDevice> Open(const std::wstring& path, bool readWrite) override {
        return ActiveHidBus().Open(path, readWrite);
    }
};

// Hands every call to the ACPI device list selected at that moment.
class CSelectedAcpi final : public platform::IAcpi {
public:
    std::optional<std::vector<platform::SystemDevice>> SystemDevices() override { return ActiveAcpi().SystemDevices(); }
    std::unique_ptr<platform::IAcpiDevice> Open(const std::wstring& name) override { return ActiveAcpi().Open(name); }
};

}  // namespace

DeviceSeams SelectedDeviceSeams() {
    static CSelectedHidBus hid;
    static CSelectedAcpi acpi;
    return DeviceSeams{hid, acpi, platform::SystemClock(), platform::SystemWindowMessages(),
                       platform::SystemProcessStarter()};
}

}  // namespace sim
