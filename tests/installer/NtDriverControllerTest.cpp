/*
 * Checks CNtDriverController and RunInstallerCommand against FakeServiceManager, a scripted
 * service control manager, so every install, retry, rollback and removal path runs without
 * touching real services. Each fake call takes its scripted error code from a queue, records its
 * name in calls, and sets the last error code the controller reads. A test fills the queues, runs
 * the controller, then counts calls by name. QueryState scripts service states the same way, and
 * Sleep records durations instead of waiting, so retry and polling timing can be asserted as exact
 * lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "installer/NtDriverController.h"
#include "platform/Errors.h"

namespace {

using platform::ServiceHandle;

// A scripted service manager: each call takes its answer from a queue (success when the queue is empty)
// and is recorded by name.
class FakeServiceManager final : public platform::IServiceControlManager {
public:
    // Handles differ by kind of call (manager 1, created service 2, opened service 3) and 0 means
    // failure, so a scripted failure hands the controller a null handle.
    ServiceHandle OpenManager() override { return Answer("open-manager", openManagerFails) ? 1 : 0; }
    ServiceHandle CreateOwnProcessService(ServiceHandle, const std::wstring& name, const std::wstring& display,
                                          const std::wstring& path) override {
        // The arguments are captured before the answer is chosen, so the controller's name,
        // display name and quoted binary path can be read even when creation is scripted to fail.
        createdName = name, createdDisplay = display, createdPath = path;
        return Answer("create", createErrors) ? 2 : 0;
    }
    ServiceHandle OpenExistingService(ServiceHandle, const std::wstring&) override {
        return Answer("open-service", openServiceErrors) ? 3 : 0;
    }
    bool Start(ServiceHandle) override { return Answer("start", startErrors); }
    bool Stop(ServiceHandle) override { return Answer("stop", stopErrors); }
    bool Delete(ServiceHandle) override { return Answer("delete", deleteErrors); }
    // The last queued state is never popped, so it repeats for every later query: {StartPending}
    // alone never reaches running, while an empty queue reports running at once.
    bool QueryState(ServiceHandle, uint32_t& state) override {
        calls.push_back("query");
        state = states.empty() ? platform::kServiceRunning : states.front();
        if (states.size() > 1) states.pop_front();
        return true;
    }
    bool Close(ServiceHandle) override {
        calls.push_back("close");
        return true;
    }
    void Sleep(uint32_t milliseconds) override { slept.push_back(milliseconds); }

    size_t Count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }

    bool openManagerFails = false;
    std::deque<uint32_t> createErrors, openServiceErrors, startErrors, stopErrors, deleteErrors;
    std::deque<uint32_t> states;
    std::vector<std::string> calls;
    std::vector<uint32_t> slept;
    std::wstring createdName, createdDisplay, createdPath;

private:
    // A queued 0 still sets the last error but counts as success, so a queue like marked14 can end
    // its run of failures with a success on a chosen attempt.
    bool Answer(const std::string& call, std::deque<uint32_t>& errors) {
        calls.push_back(call);
        if (errors.empty()) return true;
        uint32_t error = errors.front();
        errors.pop_front();
        platform::SetLastErrorCode(error);
        return error == 0;
    }
    bool Answer(const std::string& call, bool fails) {
        calls.push_back(call);
        if (fails) platform::SetLastErrorCode(platform::kErrorAccessDenied);
        return !fails;
    }
};

const std::wstring kInstaller = L"C:\\Program Files\\Tapforge\\TapforgeInst.exe";

TEST(NtDriverController, CreatesTheServiceBesideTheInstallerAndStartsIt) {
    FakeServiceManager manager;
    {
        // The destructor closes the handles, so the inner scope ends the controller before the
        // close count is read.
        CNtDriverController controller(manager, kInstaller);
        EXPECT_TRUE(controller.InstallAndStart());
        EXPECT_TRUE(controller.Result());
    }
    EXPECT_EQ(manager.createdName, L"Halvern Tavik Tapforge");
    EXPECT_EQ(manager.createdDisplay, L"Halvern Tavik Tapforge Service");
    EXPECT_EQ(manager.createdPath, L"\"C:\\Program Files\\Tapforge\\TapforgeSrv.exe\"");
    EXPECT_EQ(manager.Count("close"), 2u);  // service and manager
    EXPECT_EQ(manager.Count("delete"), 0u);
}

TEST(NtDriverController, CreateOutcomes) {
    using platform::kErrorServiceAlreadyRunning;
    using platform::kErrorServiceExists;
    using platform::kErrorServiceMarkedForDelete;
    struct Case {
        const char* label;
        std::deque<uint32_t> createErrors, openErrors, startErrors;
        bool result;
        size_t creates;
        bool rolledBack;
    };
    // marked15 fails the first 15 creates as marked for delete, and the 16th finds the queue empty
    // and succeeds. marked14 ends in 0, so the 15th create succeeds. marked16 fails all 16
    // attempts, and the controller gives up with false.
    const std::deque<uint32_t> marked15(15, kErrorServiceMarkedForDelete);
    std::deque<uint32_t> marked14 = marked15;
    marked14.pop_back();
    marked14.push_back(0);
    std::deque<uint32_t> marked16 = marked15;
    marked16.push_back(kErrorServiceMarkedForDelete);
    // Already running counts as a successful start. A failed start deletes the service, even one
    // that existed before this install.
    const Case cases[] = {
        {"exists: opened and started", {kErrorServiceExists}, {}, {}, true, 1, false},
        {"exists and runs", {kErrorServiceExists}, {}, {kErrorServiceAlreadyRunning}, true, 1, false},
        {"exists but cannot be opened", {kErrorServiceExists}, {platform::kErrorAccessDenied}, {}, false, 1, false},
        {"pending deletion ends on the 15th retry", marked14, {}, {}, true, 15, false},
        {"pending deletion for 15 retries", marked15, {}, {}, true, 16, false},
        {"pending deletion beyond 15 retries", marked16, {}, {}, false, 16, false},
        {"other create error", {platform::kErrorAccessDenied}, {}, {}, false, 1, false},
        {"start fails: rolled back", {}, {}, {platform::kErrorAccessDenied}, false, 1, true},
        {"existing service fails to start: deleted too",
         {kErrorServiceExists},
         {},
         {platform::kErrorAccessDenied},
         false,
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeServiceManager manager;
        manager.createErrors = c.createErrors;
        manager.openServiceErrors = c.openErrors;
        manager.startErrors = c.startErrors;
        CNtDriverController controller(manager, kInstaller);
        EXPECT_EQ(controller.InstallAndStart(), c.result);
        EXPECT_EQ(manager.Count("create"), c.creates);
        EXPECT_EQ(controller.RolledBack(), c.rolledBack);
        EXPECT_EQ(manager.Count("delete"), c.rolledBack ? 1u : 0u);
        // Every create after the first is preceded by one 100 ms sleep, so the sleep list is one
        // shorter than the create count: 16 creates give 15 sleeps.
        size_t retries = c.creates - 1;
        EXPECT_EQ(manager.slept.size(), retries);
        EXPECT_THAT(manager.slept, ::testing::Each(100u));
    }
}

TEST(NtDriverController, WaitForStateGivesUpAfterAboutTwoSecondsAsSuccess) {
    FakeServiceManager manager;
    manager.states = {platform::kServiceStartPending};
    CNtDriverController controller(manager, kInstaller);
    EXPECT_TRUE(controller.InstallAndStart());
    EXPECT_EQ(manager.Count("query"), 11u);  // one query and ten more 200 ms apart
    EXPECT_EQ(manager.slept, std::vector<uint32_t>(10, 200u));

    // The states pending, pending, running end the wait on the third query, so polling stops as
    // soon as running is seen.
    FakeServiceManager quick;
    quick.states = {platform::kServiceStartPending, platform::kServiceStartPending, platform::kServiceRunning};
    CNtDriverController controller2(quick, kInstaller);
    EXPECT_TRUE(controller2.InstallAndStart());
    EXPECT_EQ(quick.Count("query"), 3u);
}

TEST(NtDriverController, StopAndRemoveDeletesEvenWhenTheStopFails) {
    FakeServiceManager manager;
    manager.stopErrors = {platform::kErrorAccessDenied};
    CNtDriverController controller(manager, kInstaller);
    controller.StopAndRemove();
    EXPECT_EQ(manager.Count("delete"), 1u);
    // No query means the controller does not wait for a stopped state after a failed stop and goes
    // straight to delete.
    EXPECT_EQ(manager.Count("query"), 0u);

    FakeServiceManager missing;
    // A service that does not exist is neither stopped nor deleted.
    missing.openServiceErrors = {platform::kErrorServiceDoesNotExist};
    CNtDriverController controller2(missing, kInstaller);
    controller2.StopAndRemove();
    EXPECT_EQ(missing.Count("stop"), 0u);
    EXPECT_EQ(missing.Count("delete"), 0u);
}

TEST(NtDriverController, WithoutTheManagerNothingIsAttempted) {
    FakeServiceManager manager;
    manager.openManagerFails = true;
    CNtDriverController controller(manager, kInstaller);
    EXPECT_FALSE(controller.InstallAndStart());
    // When the manager cannot be opened, the binary path stays empty and no create is tried.
    EXPECT_TRUE(controller.BinaryPath().empty());
    EXPECT_EQ(manager.Count("create"), 0u);
}

TEST(InstallerCommand, OnlyTheTwoSwitchesActAndCaseDoesNotMatter) {
    struct Case {
        const wchar_t* tail;
        size_t creates;
        size_t opens;
    };
    // The whole tail must be exactly one switch with a dash or slash, in any case. A trailing
    // word, a missing prefix or an empty tail does nothing. create opens the manager and creates;
    // delete opens the manager and then the existing service.
    const Case cases[] = {
        {L"-create", 1, 0},     {L"/CREATE", 1, 0}, {L"-Delete", 0, 1}, {L"/delete", 0, 1},
        {L"-create now", 0, 0}, {L"create", 0, 0},  {L"", 0, 0},
    };
    for (const Case& c : cases) {
        FakeServiceManager manager;
        RunInstallerCommand(c.tail, manager, kInstaller);
        EXPECT_EQ(manager.Count("create"), c.creates);
        EXPECT_EQ(manager.Count("open-service"), c.opens);
        EXPECT_EQ(manager.Count("open-manager"), c.creates + c.opens);  // no controller for a bad command
    }
}

}  // namespace
