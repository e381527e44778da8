/*
 * Exposes the service control manager through IServiceControlManager. Handles travel as the opaque
 * ServiceHandle and are cast back to SC_HANDLE for each call. A caller opens the manager, creates
 * or opens a service with it, then starts, stops, queries or deletes that service, and closes each
 * handle with Close. SystemServiceControlManager returns one shared instance.
 */
#include <windows.h>

#include "platform/ServiceControl.h"

namespace platform {

namespace {

SC_HANDLE AsHandle(ServiceHandle handle) { return reinterpret_cast<SC_HANDLE>(handle); }
ServiceHandle FromHandle(SC_HANDLE handle) { return reinterpret_cast<ServiceHandle>(handle); }

class WinServiceControlManager final : public IServiceControlManager {
public:
    ServiceHandle OpenManager() override {
        // Requests full access to the local manager, which needs administrator rights; a failure
        // comes back as a null ServiceHandle.
        return FromHandle(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    }
    ServiceHandle CreateOwnProcessService(ServiceHandle manager, const std::wstring& name,
                                          const std::wstring& displayName, const std::wstring& binaryPath) override {
        // The service runs in its own process and starts automatically at boot. Because no account
        // is given, it runs as LocalSystem.
        return FromHandle(::CreateServiceW(AsHandle(manager), name.c_str(), displayName.c_str(), SERVICE_ALL_ACCESS,
                                           SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                           binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    }
    ServiceHandle OpenExistingService(ServiceHandle manager, const std::wstring& name) override {
        return FromHandle(::OpenServiceW(AsHandle(manager), name.c_str(), SERVICE_ALL_ACCESS));
    }
    bool Start(ServiceHandle service) override { return ::StartServiceW(AsHandle(service), 0, nullptr) != FALSE; }
    bool Stop(ServiceHandle service) override {
        SERVICE_STATUS status{};
        // The returned status is discarded; only whether the stop request was accepted is
        // reported.
        return ::ControlService(AsHandle(service), SERVICE_CONTROL_STOP, &status) != FALSE;
    }
    bool Delete(ServiceHandle service) override { return ::DeleteService(AsHandle(service)) != FALSE; }
    bool QueryState(ServiceHandle service, uint32_t& state) override {
        SERVICE_STATUS status{};
        if (!::QueryServiceStatus(AsHandle(service), &status)) return false;
        // state receives a SERVICE_* value such as SERVICE_RUNNING or SERVICE_STOPPED, and it is
        // left unchanged on failure.
        state = status.dwCurrentState;
        return true;
    }
    bool Close(ServiceHandle handle) override { return ::CloseServiceHandle(AsHandle(handle)) != FALSE; }
    void Sleep(uint32_t milliseconds) override { ::Sleep(milliseconds); }
};

}  // namespace

IServiceControlManager& SystemServiceControlManager() {
    static WinServiceControlManager manager;
    return manager;
}

}  // namespace platform
