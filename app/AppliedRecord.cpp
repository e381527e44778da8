/*
 * Records in the profile index INI which profile the keyboard now holds, broadcasts the number to
 * other windows, then stops the listener and starts it again when the new profile needs it. The
 * write's result is returned, but the later steps run regardless of it.
 */
#include "app/AppliedRecord.h"

#include "core/device/Listener.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "core/profile/ProfileBroadcasts.h"
#include "core/profile/ProfileIndex.h"
#include "text/WideText.h"

bool RecordAppliedProfile(const std::wstring& iniDir, uint32_t number, bool needListen, uint32_t tick,
                          const AppliedRecordSeams& seams) {
    constexpr const wchar_t* kPlace = L"CTapforgeDlg::OnTimer";
    const std::wstring indexPath = ProfileIndexPath(iniDir);
    // Modify applies all three keys in one load-and-save pass, and the timestamp is written with
    // them, so readers can see that the file changed.
    const bool recorded = CIniFile::Modify(indexPath, [&](CIniFile& index) {
        StampChange(index, kProfileIndexSection, tick);
        index.SetString(kProfileIndexSection, kProfileIndexApplyKey, std::to_wstring(number));
        index.SetString(kProfileIndexSection, kProfileIndexApplyNeedListenKey, needListen ? L"1" : L"0");
    });
    if (!recorded) LogMessage(indexPath, L"Profile.ini @ CTapforgeDlg::OnTimer", false);
    LogMessage(L"++++++++++ m_vtProfileList[m_nApplyIndex].dwIndex ++++++++", kPlace, false, number);

    seams.windows.BroadcastRegistered(WM_PROFILEMODIFY_MESSAGE_NAME, kProfileApplied, number);
    // A running listener reads the old profile's launch keys: close it, and start it again when the new
    // profile has any.
    StopListener(seams.windows);
    // StopListener always runs, so a needListen of false leaves no listener running.
    if (needListen) StartListener(kPlace, seams.processes);
    return recorded;
}
