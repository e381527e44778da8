/*
 * Keeps the selected profile's working copy apart from the store's list and moves keys between
 * them. Select and Restore copy from the list, while EditKey and SetKeyType change the copy and
 * set m_modified. Save writes the file and only then copies the keys into the list. MarkApplied
 * and MoveAppliedMark move the bApply flag between list entries and mirror it into the working
 * copy. m_modified blocks Select, so a caller must Save or Restore before another profile can be
 * selected.
 */
#include "app/ProfileSession.h"

#include <utility>

#include "app/AppliedRecord.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/ProfileIndex.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "ui/main/MainDialogRules.h"

ProfileSessionSeams SystemProfileSessionSeams() {
    return ProfileSessionSeams{platform::SystemWindowMessages(), platform::SystemProcessStarter(),
                               [] { return platform::TickCount(); }};
}

CProfileSession::CProfileSession(IniFolders folders, ProfileSessionSeams seams)
    : m_store(std::move(folders)), m_seams(std::move(seams)) {
    // Save reads this folder for Profile.ini's path and for the folder it records for the service.
    m_store.m_tszIniDir = m_store.Folders().user;
}

void CProfileSession::Load() {
    // Outside /apply the user's folder is refreshed from the machine-wide copy first.
    m_store.LoadProfileListFromIni(false);
    m_modified = false;
}

bool CProfileSession::Select(int position) {
    constexpr const wchar_t* kPlace = L"CopySelectedProfile2Bak";
    if (m_modified) {
        LogMessage(L"m_bProfileModified, selection refused", kPlace, false, static_cast<uint32_t>(position));
        return false;
    }
    // The position is stored before it is checked, so on an empty list it is still recorded, and a
    // later Save refuses with false.
    m_selected = position;
    LogMessage(L"+++++  m_uiTabSelected is +++++", kPlace, false, static_cast<uint32_t>(position));
    if (!SelectedIsValid()) {
        LogMessage(L"selected index > nSize", kPlace, true);
        return true;
    }
    // Copies the whole record, including its name and bApply, not only its keys.
    m_working = m_store.m_vtProfileList[static_cast<size_t>(position)];
    return true;
}

KEY_ASSIGNMENT& CProfileSession::EditKey(size_t k) {
    m_modified = true;
    return m_working.stKey[k];
}

void CProfileSession::SetKeyType(size_t k, KeyType type) {
    if (k >= MACRO_KEY_COUNT) return;
    m_working.stKey[k].nKeyType = type;
    // Other types change the key without marking the copy modified, so they reach the file only
    // along with some other edit.
    if (IsEditableKeyType(type)) m_modified = true;
}

// std::exchange sets the flag and returns its old value: false before gives true here, and a copy
// that was already modified gives false.
bool CProfileSession::MarkModified() { return !std::exchange(m_modified, true); }

bool CProfileSession::Save() {
    constexpr const wchar_t* kPlace = L"OnBnClickedSave";
    if (!m_modified) {
        LogMessage(L"!m_bProfileModified -> Not Save!", kPlace, true);
        return true;
    }
    LogMessage(L"m_bProfileModified! Save!", kPlace, true);
    if (!SelectedIsValid()) {
        LogMessage(L"last selected < vector size", kPlace, true);
        return false;
    }
    PROFILE_RECORD& saved = m_store.m_vtProfileList[static_cast<size_t>(m_selected)];
    // The record written is the saved one with only the working keys swapped in, so its name and
    // other fields come from the list.
    PROFILE_RECORD record = saved;
    record.stKey = m_working.stKey;
    // The edits stay in the working copy, still marked as unsaved; the list keeps what the file holds.
    if (!m_store.SaveProfileIni(record)) return false;
    saved.stKey = m_working.stKey;

    const std::wstring indexPath = ProfileIndexPath(m_store.m_tszIniDir);
    const uint32_t tick = m_seams.tickCount();
    // A failed stamp is only logged; the save still counts as done.
    if (!CIniFile::Modify(indexPath, [&](CIniFile& index) { StampChange(index, kProfileIndexSection, tick); }))
        LogMessage(indexPath, L"Timestamp not written @ OnBnClickedSave", false);
    WriteUserIniPath(m_store.Folders().global, m_store.m_tszIniDir, kPlace);
    m_modified = false;
    return true;
}

void CProfileSession::Restore() {
    m_modified = false;
    if (SelectedIsValid()) m_working.stKey = m_store.m_vtProfileList[static_cast<size_t>(m_selected)].stKey;
}

bool CProfileSession::MarkApplied(uint32_t number, bool needListen) {
    constexpr const wchar_t* kPlace = L"CTapforgeDlg::OnTimer";
    auto& list = m_store.m_vtProfileList;
    LogMessage(L"last m_nApplyIndex", kPlace, false, static_cast<uint32_t>(m_store.m_nApplyIndex));
    // number is a Profile.ini number, not a list position; a negative result means no loaded
    // profile carries it.
    const int position = PositionOfProfileNumber(list, number);
    if (position < 0) {
        LogMessage(L"the applied profile is no longer listed, nothing recorded", kPlace, false, number);
        return false;
    }
    // An old index that is negative or out of range is only logged, since there is no old mark to
    // clear.
    if (IsInList(m_store.m_nApplyIndex)) {
        list[static_cast<size_t>(m_store.m_nApplyIndex)].bApply = false;
    } else {
        LogMessage(L"last m_nApplyIndex wrong", kPlace, true);
    }
    m_store.m_nApplyIndex = position;
    PROFILE_RECORD& applied = list[static_cast<size_t>(position)];
    applied.bApply = true;
    // The working copy's bApply is true only when the applied profile is the selected one.
    m_working.bApply = m_selected == position;
    LogMessage(L"new m_nApplyIndex", kPlace, false, static_cast<uint32_t>(m_store.m_nApplyIndex));
    LogMessage(L"++++++++++ m_nApplyIndex ++++++++", kPlace, false, static_cast<uint32_t>(m_store.m_nApplyIndex));
    // The mark has already moved, so false here means only that the record was not written.
    return RecordAppliedProfile(m_store.m_tszIniDir, applied.dwIndex, needListen, m_seams.tickCount(),
                                {m_seams.windows, m_seams.processes});
}

int CProfileSession::MoveAppliedMark(uint32_t number) {
    auto& list = m_store.m_vtProfileList;
    const int position = PositionOfProfileNumber(list, number);
    // Returns -1 both for an unknown number and for the profile already applied; nothing changes
    // in either case.
    if (position < 0 || position == m_store.m_nApplyIndex) return -1;
    if (IsInList(m_store.m_nApplyIndex)) list[static_cast<size_t>(m_store.m_nApplyIndex)].bApply = false;
    m_store.m_nApplyIndex = position;
    list[static_cast<size_t>(position)].bApply = true;
    m_working.bApply = m_selected == position;
    return position;
}

bool CProfileSession::RecordUserFolder(const std::wstring& place) const {
    const std::wstring& global = m_store.Folders().global;
    // The machine-wide folder is made first so that the write has a place to go.
    platform::CreateFolderChain(global);
    return WriteUserIniPath(global, m_store.m_tszIniDir, place);
}

ProfileCommitResult CProfileSession::CommitProfileList(const std::vector<PROFILE_MANAGEMENT_ITEM>& items,
                                                       int32_t selected, const std::wstring& defaultApplication) {
    // The flag is cleared before committing, whatever the commit returns.
    m_modified = false;
    return CommitProfileItems(m_store, items, selected, defaultApplication, m_seams.tickCount());
}

void CProfileSession::DiscardProfileItems(const std::vector<PROFILE_MANAGEMENT_ITEM>& items) const {
    ::DiscardProfileItems(m_store, items);
}
