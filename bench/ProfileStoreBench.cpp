// Loading a list of 100 profiles with five full macros each, and saving one such profile.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchProfiles.h"
#include "core/profile/ProfileStore.h"

namespace {

constexpr int kProfiles = 100;

// Writes the kProfiles bench profiles only once, on first call, and aborts the program if writing
// fails. Every benchmark then reads the same folder.
const std::wstring& Folder() {
    static const std::wstring folder = [] {
        std::wstring path = BenchFolder();
        if (!WriteBenchProfiles(path, kProfiles)) std::abort();
        return path;
    }();
    return folder;
}

void LoadProfileList(benchmark::State& state) {
    CProfileStore store(IniFolders{Folder(), Folder(), std::wstring()});
    for (auto _ : state) {
        store.LoadProfileListFromIni(true);
        // A wrong count marks the run as an error instead of timing a partial load.
        if (store.m_vtProfileList.size() != kProfiles) state.SkipWithError("wrong profile count");
    }
}
BENCHMARK(LoadProfileList)->Unit(benchmark::kMillisecond);

void SaveProfile(benchmark::State& state) {
    CProfileStore store(IniFolders{Folder(), Folder(), std::wstring()});
    store.m_tszIniDir = Folder();
    const PROFILE_RECORD profile = BenchProfile(1);
    for (auto _ : state) {
        if (!store.SaveProfileIni(profile)) state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveProfile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after all benchmarks. The separators become '/' before removal, and the error_code
    // overload keeps a failed removal from throwing or changing the exit code.
    std::wstring folder = Folder();
    for (wchar_t& c : folder) {
        if (c == L'\\') c = L'/';
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
