// The service control manager as the installer uses it: create, open, start, stop, delete and query a
// service. An interface, so the installer's retry and rollback rules are tested with a fake; the real one
// talks to the system's service control manager. Failing calls leave the reason in the last error.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using ServiceHandle = uintptr_t;  // 0: none

inline constexpr uint32_t kServiceStopped = 1;
inline constexpr uint32_t kServiceStartPending = 2;
inline constexpr uint32_t kServiceStopPending = 3;
inline constexpr uint32_t kServiceRunning = 4;

inline constexpr uint32_t kErrorServiceAlreadyRunning = 1056;
inline constexpr uint32_t kErrorServiceDoesNotExist = 1060;
inline constexpr uint32_t kErrorServiceMarkedForDelete = 1072;
inline constexpr uint32_t kErrorServiceExists = 1073;

class IServiceControlManager {
public:
    virtual ~IServiceControlManager() = default;
    // The local machine's manager with all access.
    virtual ServiceHandle OpenManager() = 0;
    // An own-process service started automatically, with normal error control, run as LocalSystem.
    virtual ServiceHandle CreateOwnProcessService(ServiceHandle manager, const std::wstring& name,
                                                  const std::wstring& displayName, const std::wstring& binaryPath) = 0;
    virtual ServiceHandle OpenExistingService(ServiceHandle manager, const std::wstring& name) = 0;
    virtual bool Start(ServiceHandle service) = 0;
    virtual bool Stop(ServiceHandle service) = 0;
    virtual bool Delete(ServiceHandle service) = 0;
    virtual bool QueryState(ServiceHandle service, uint32_t& state) = 0;
    virtual bool Close(ServiceHandle handle) = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

IServiceControlManager& SystemServiceControlManager();

}  // namespace platform
