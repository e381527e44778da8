// A helper for the scripts: creates a Windows shortcut (.lnk) through the shell's link object.
//   make_shortcut.exe <shortcut path> <target path>
// Exit code 0 when the shortcut was saved, 1 otherwise. The folder of the shortcut is created.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fwprintf(stderr, L"usage: make_shortcut <shortcut.lnk> <target>\n");
        return 1;
    }
    const std::wstring link = argv[1];
    const size_t slash = link.find_last_of(L'\\');
    if (slash != std::wstring::npos) ::SHCreateDirectoryExW(nullptr, link.substr(0, slash).c_str(), nullptr);
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    bool saved = false;
    IShellLinkW* shell = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&shell)))) {
        IPersistFile* file = nullptr;
        saved = SUCCEEDED(shell->SetPath(argv[2])) &&
                SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                SUCCEEDED(file->Save(link.c_str(), TRUE));
        if (file) file->Release();
        shell->Release();
    }
    ::CoUninitialize();
    if (!saved) std::fwprintf(stderr, L"make_shortcut: %ls not saved\n", link.c_str());
    return saved ? 0 : 1;
}
