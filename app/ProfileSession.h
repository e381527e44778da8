// The editor's profile session: the profile store, the working copy of the selected profile that the key
// editors change, the modified flag, the selected and the applied positions, and every file the editor writes
// for them (the profile's file and Profile.ini's stamp on save, the applied record, the user's folder for the
// service, the committed profile list). The main dialog draws the session and forwards input to it; it
// writes no file itself.
//
// The working copy is kept apart from the store's list: the list holds what the profile's file holds (its
// saved twin), and takes the working copy's keys only once they are written. A save that fails leaves the
// list as it was, so that Restore still goes back to what the file holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/profile/IniSync.h"
#include "core/profile/ProfileCommit.h"
#include "core/profile/ProfileStore.h"
#include "core/profile/ProfileTypes.h"
#include "platform/Process.h"
#include "platform/WindowMessages.h"

struct ProfileSessionSeams {
    platform::IWindowMessages& windows;    // the applied record's broadcast and the listener's window
    platform::IProcessStarter& processes;  // the listener's start
    std::function<uint32_t()> tickCount;   // the change stamps
};
ProfileSessionSeams SystemProfileSessionSeams();

class CProfileSession {
public:
    explicit CProfileSession(IniFolders folders = SystemIniFolders(),
                             ProfileSessionSeams seams = SystemProfileSessionSeams());

    // The list from the user's folder (refreshed from the machine-wide copy first). The selection is not
    // made: Select follows. The working copy is no longer modified.
    void Load();

    CProfileStore& Store() { return m_store; }
    const CProfileStore& Store() const { return m_store; }
    const std::vector<PROFILE_RECORD>& Profiles() const { return m_store.m_vtProfileList; }
    const std::wstring& IniDir() const { return m_store.m_tszIniDir; }

    // The selected position in the list (it may lie outside the list while the list is empty).
    int Selected() const { return m_selected; }
    bool SelectedIsValid() const { return IsInList(m_selected); }
    // The applied profile's position; negative or outside the list: none.
    int Applied() const { return m_store.m_nApplyIndex; }

    // Selects the profile at position and makes its saved keys the working copy. Refused (false, nothing
    // changes) while the working copy is modified: its changes are saved or dropped first (the dialog asks).
    // A position outside the list is selected with the working copy kept (logged).
    bool Select(int position);

    // The working copy of the selected profile.
    const PROFILE_RECORD& Working() const { return m_working; }
    bool Modified() const { return m_modified; }
    // Key k of the working copy for an editor to store its changes into; the copy is modified from then on.
    // k must be below MACRO_KEY_COUNT.
    KEY_ASSIGNMENT& EditKey(size_t k);
    // Gives key k another type; a type the editors show (macro, application, website) marks the copy
    // modified. The other assignments of the key stay.
    void SetKeyType(size_t k, KeyType type);
    // Marks the working copy modified; true when it was not before.
    bool MarkModified();

    // Writes the working copy into the selected profile's file and stamps Profile.ini, then records the
    // user's folder for the service. True when there was nothing to save or it was saved (no longer
    // modified); false (logged) when the selection is outside the list or the file could not be written:
    // the copy stays modified and the list keeps what the file holds.
    bool Save();
    // The working copy back to the selected profile's saved keys; no longer modified.
    void Restore();

    // The profile with Profile.ini number number reached the keyboard (the one selected when Apply was
    // pressed; the selection may have moved since): the applied mark moves to it and its number is recorded
    // in Profile.ini (RecordAppliedProfile: the broadcast and the listener follow). False when no loaded
    // profile carries the number (nothing changes) or Profile.ini could not be written (the mark moved all
    // the same: the keyboard holds the profile).
    bool MarkApplied(uint32_t number, bool needListen);
    // Another program applied the profile with Profile.ini number number: the mark moves to it, nothing is
    // written. Its position, or -1 when no loaded profile carries the number or it is applied already.
    int MoveAppliedMark(uint32_t number);

    // Records the user's INI folder for the service in the machine-wide folder (made when missing), as the
    // editor does when it closes; logged under place.
    bool RecordUserFolder(const std::wstring& place) const;

    // The profile management window's list: its edits committed into the store, Profile.ini and the
    // profiles' files (CommitProfileItems), or the files it imported removed. The working copy is not
    // modified afterwards (the window opens only when it is not); Select follows.
    ProfileCommitResult CommitProfileList(const std::vector<PROFILE_MANAGEMENT_ITEM>& items, int32_t selected,
                                          const std::wstring& defaultApplication);
    void DiscardProfileItems(const std::vector<PROFILE_MANAGEMENT_ITEM>& items) const;

private:
    bool IsInList(int position) const {
        return position >= 0 && position < static_cast<int>(m_store.m_vtProfileList.size());
    }

    CProfileStore m_store;
    ProfileSessionSeams m_seams;
    PROFILE_RECORD m_working;
    bool m_modified = false;
    int m_selected = 0;
};
