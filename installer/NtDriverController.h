// Creates, starts, stops and deletes the session service through the service control manager.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ServiceControl.h"

inline constexpr wchar_t kTapforgeServiceName[] = L"Halvern Tavik Tapforge";
inline constexpr wchar_t kTapforgeServiceDisplayName[] = L"Halvern Tavik Tapforge Service";

class CNtDriverController {
public:
    // Opens the manager; installerPath is the running installer's own path, beside which the service
    // program lies.
    CNtDriverController(platform::IServiceControlManager& manager, const std::wstring& installerPath);
    virtual ~CNtDriverController();
    CNtDriverController(const CNtDriverController&) = delete;
    CNtDriverController& operator=(const CNtDriverController&) = delete;

    // Creates the service (or opens it when it exists) and starts it; a failed start deletes it again.
    bool InstallAndStart();
    void StopAndRemove();
    // Waits about 2 s at most for the state; running out of time counts as success.
    bool WaitForState(uint32_t desiredState, uint32_t& currentState);
    void Close();

    bool Result() const { return m_result != 0; }
    bool RolledBack() const { return m_rolledBack != 0; }
    const std::wstring& BinaryPath() const { return m_binaryPath; }

private:
    platform::ServiceHandle CreateOrOpenService();

    platform::IServiceControlManager& m_manager;
    uint32_t m_result = 0;
    platform::ServiceHandle m_hSCM = 0;
    platform::ServiceHandle m_hDriver = 0;
    uint32_t m_rolledBack = 0;
    std::wstring m_serviceName;
    std::wstring m_displayName;
    std::wstring m_binaryPath;
};

// Runs the installer's command: the command line after the program name, "-create"/"/create" or
// "-delete"/"/delete" without regard to case. Logs the outcome; the exit code carries none.
void RunInstallerCommand(const std::wstring& commandTail, platform::IServiceControlManager& manager,
                         const std::wstring& installerPath);
