// Linux has no service control manager: every call fails the way a missing manager fails on Windows.
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/ServiceControl.h"

namespace platform {

namespace {

// Every service method fails with the not-supported code; Fail's zero becomes a zero handle or
// false, so callers see a failed call and never a usable handle.
class NoServiceControlManager final : public IServiceControlManager {
public:
    ServiceHandle OpenManager() override { return Fail(); }
    ServiceHandle CreateOwnProcessService(ServiceHandle, const std::wstring&, const std::wstring&,
                                          const std::wstring&) override {
        return Fail();
    }
    ServiceHandle OpenExistingService(ServiceHandle, const std::wstring&) override { return Fail(); }
    bool Start(ServiceHandle) override { return Fail(); }
    bool Stop(ServiceHandle) override { return Fail(); }
    bool Delete(ServiceHandle) override { return Fail(); }
    bool QueryState(ServiceHandle, uint32_t&) override { return Fail(); }
    bool Close(ServiceHandle) override { return Fail(); }
    // Sleep alone does real work, so callers' wait loops still pause.
    void Sleep(uint32_t milliseconds) override { SleepMilliseconds(milliseconds); }

private:
    // Returns 0 after setting the last error, which fits both the ServiceHandle and the bool
    // returns.
    static ServiceHandle Fail() {
        SetLastErrorCode(kErrorNotSupported);
        return 0;
    }
};

}  // namespace

// One instance, built on first use, serves the whole process.
IServiceControlManager& SystemServiceControlManager() {
    static NoServiceControlManager manager;
    return manager;
}

}  // namespace platform
