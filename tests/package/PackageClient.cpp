// A small client of an installed suite, run by scripts/package-test.sh under Wine. It loads the profile
// library the way other programs do and reports what the system sees, one fact per line (UTF-8):
//
//   package_client list <dll>            "count N", "profile N <display> <ini>" per profile, "applied N <ini>"
//   package_client apply <dll> <ini>     SetApplyProfile(ini): "applied true|false", then "applied N <ini>"
//   package_client service <name>        "state N" (SERVICE_RUNNING = 4), "state 0" when not installed
//   package_client version <file>        "version <FileVersion of its version resource>"
//   package_client window <class> <s>    exit 0 once a top-level window of that class exists, within s seconds
//
// Exit code 0 when the step worked, 1 when it did not, 2 for a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "text/WideText.h"

namespace {

using GetApplyProfileIndexFn = bool (*)(uint32_t*, wchar_t*);
using GetProfileCountFn = bool (*)(int*);
using GetProfileNameFn = bool (*)(uint32_t, wchar_t*, wchar_t*);
using SetApplyProfileFn = bool (*)(const wchar_t*);

void Say(const std::wstring& line) {
    std::string utf8 = text::EncodeUtf8(line) + "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

bool SayApplied(HMODULE module) {
    auto getApplied = Export<GetApplyProfileIndexFn>(module, "GetApplyProfileIndex");
    uint32_t index = 0;
    wchar_t ini[260] = {};
    if (!getApplied || !getApplied(&index, ini)) return false;
    Say(L"applied " + std::to_wstring(index) + L" " + ini);
    return true;
}

int List(HMODULE module) {
    auto getCount = Export<GetProfileCountFn>(module, "GetProfileCount");
    auto getName = Export<GetProfileNameFn>(module, "GetProfileName");
    int count = 0;
    if (!getCount || !getName || !getCount(&count)) return 1;
    Say(L"count " + std::to_wstring(count));
    for (int n = 1; n <= count; ++n) {
        wchar_t name[260] = {}, ini[260] = {};
        if (!getName(static_cast<uint32_t>(n), name, ini)) return 1;
        Say(L"profile " + std::to_wstring(n) + L" " + name + L" " + ini);
    }
    return SayApplied(module) ? 0 : 1;
}

int Apply(HMODULE module, const std::wstring& ini) {
    auto setApply = Export<SetApplyProfileFn>(module, "SetApplyProfile");
    if (!setApply) return 1;
    bool applied = setApply(ini.c_str());
    Say(applied ? L"applied true" : L"applied false");
    return applied && SayApplied(module) ? 0 : 1;
}

int ServiceState(const std::wstring& name) {
    DWORD state = 0;
    if (SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT)) {
        if (SC_HANDLE service = ::OpenServiceW(manager, name.c_str(), SERVICE_QUERY_STATUS)) {
            SERVICE_STATUS status{};
            if (::QueryServiceStatus(service, &status)) state = status.dwCurrentState;
            ::CloseServiceHandle(service);
        }
        ::CloseServiceHandle(manager);
    }
    Say(L"state " + std::to_wstring(state));
    return 0;
}

int FileVersion(const std::wstring& path) {
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return 1;
    std::vector<uint8_t> data(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return 1;
    wchar_t* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\FileVersion", reinterpret_cast<void**>(&value),
                          &length) ||
        !value)
        return 1;
    Say(std::wstring(L"version ") + value);
    return 0;
}

int WaitForWindow(const std::wstring& windowClass, int seconds) {
    for (int tenth = 0; tenth <= seconds * 10; ++tenth) {
        if (::FindWindowW(windowClass.c_str(), nullptr)) return 0;
        ::Sleep(100);
    }
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    std::wstring command = argv[1];
    if (command == L"service") return ServiceState(argv[2]);
    if (command == L"version") return FileVersion(argv[2]);
    if (command == L"window") return argc == 4 ? WaitForWindow(argv[2], _wtoi(argv[3])) : 2;
    if (command != L"list" && command != L"apply") return 2;

    HMODULE module = ::LoadLibraryW(argv[2]);
    if (!module) {
        Say(std::wstring(L"cannot load ") + argv[2]);
        return 1;
    }
    int result = command == L"list" ? List(module) : (argc == 4 ? Apply(module, argv[3]) : 2);
    ::FreeLibrary(module);
    return result;
}
