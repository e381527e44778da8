// Applying a full profile (five macro keys of 256 records: 197 reports) without any answer latency: once
// against the simulated keyboard (its report log and image files included), once against an in-memory
// controller that only answers, which leaves the host's own share.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "BenchProfiles.h"
#include "core/device/ApplyProtocol.h"
#include "core/device/EcProtocol.h"
#include "core/device/HidTransport.h"
#include "sim/SimKeyboard.h"

namespace {

constexpr size_t kReportLength = 32;
constexpr int64_t kReportsPerProfile = 197;

// Acknowledges every report at once; nothing is stored or written.
class EchoDevice final : public platform::IHidDevice {
public:
    explicit EchoDevice(int64_t& reports) : m_reports(reports) {}
    bool GetProperties(platform::HidProperties& properties) override {
        properties = {EC_USAGE_PAGE, EC_USAGE_FIRST_MODEL, kReportLength,
                      kReportLength, KEYBOARD_VENDOR_ID,   EC_PRODUCT_FIRST_MODEL};
        return true;
    }
    bool SetFeature(const uint8_t* report, size_t) override {
        m_ack = report[1] == EC_CMD_SYNC ? EC_SYNC_ACK_CODE : report[1];
        ++m_reports;
        return true;
    }
    bool GetFeature(uint8_t*, size_t) override { return false; }
    bool FlushQueue() override { return true; }
    platform::HidReadResult ReadInputReport(uint8_t* report, size_t length, uint32_t) override {
        std::fill(report, report + length, 0);
        report[0] = EC_REPORT_ID_FIRST_MODEL;
        report[1] = EC_ACK;
        report[2] = m_ack;
        return platform::HidReadResult::Report;
    }

private:
    int64_t& m_reports;
    uint8_t m_ack = 0;
};

class EchoBus final : public platform::IHidBus {
public:
    std::vector<std::wstring> InterfacePaths() override { return {L"\\\\?\\hid#echo#1"}; }
    std::unique_ptr<platform::IHidDevice> Open(const std::wstring&, bool) override {
        return std::make_unique<EchoDevice>(reports);
    }
    int64_t reports = 0;
};

void Apply(benchmark::State& state, platform::IHidBus& bus, const int64_t* reportCounter) {
    const PROFILE_RECORD profile = BenchProfile(1);
    // Natively there are no windows: the listener is never found.
    CKeyboardDevice device(DeviceSeams{bus, platform::SystemAcpi(), platform::SystemClock(),
                                       platform::SystemWindowMessages(), platform::SystemProcessStarter()});
    int64_t before = reportCounter ? *reportCounter : 0;
    for (auto _ : state) {
        if (ApplyProfile2EC(device, profile) != ApplyOutcome::Applied) state.SkipWithError("not applied");
    }
    if (reportCounter && *reportCounter - before != kReportsPerProfile * state.iterations()) {
        state.SkipWithError("not 197 reports per profile");
    }
    state.counters["reports"] = static_cast<double>(kReportsPerProfile);
}

void ApplyFullProfileHostOnly(benchmark::State& state) {
    EchoBus bus;
    Apply(state, bus, &bus.reports);
}
BENCHMARK(ApplyFullProfileHostOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void ApplyFullProfileToSimulator(benchmark::State& state) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tapforge-device-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::wstring corePath = folder.wstring();
    for (wchar_t& c : corePath) {
        if (c == L'/') c = L'\\';
    }
    {
        sim::CSimKeyboard keyboard(corePath);
        Apply(state, keyboard, nullptr);
    }
    // The folder stays for a look: reports.log, M1.bin..M5.bin, image.txt.
}
BENCHMARK(ApplyFullProfileToSimulator)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
BENCHMARK_MAIN();
