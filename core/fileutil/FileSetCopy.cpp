/*
 * Replaces one folder's file set with another's. ReplaceFileSet first checks that both folders are
 * themselves. It then judges each matching source file on its open handle (OpenSourceFile) and
 * copies it into the target under a fresh temporary name (StageCopy), keeping the index last. Next
 * it renames the copies into place (PutInPlace, which falls back on RemoveFileEntry) and removes
 * the target files of the pattern that the new set lacks. A failure before the index is renamed
 * deletes the temporaries that are not yet in place. RemoveSaveLeftovers clears temporaries that
 * interrupted saves left behind.
 */
#include "core/fileutil/FileSetCopy.h"

#include <vector>

#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

// The wording of a refusal in the log.
const wchar_t* VerdictText(SourceFileVerdict verdict) {
    switch (verdict) {
        case SourceFileVerdict::Accepted: return L"accepted";
        case SourceFileVerdict::Unreadable: return L"cannot be opened";
        case SourceFileVerdict::NotRegular: return L"not a regular file (a link, junction, folder or device)";
        case SourceFileVerdict::HardLinked: return L"has more than one name (a hard link)";
        case SourceFileVerdict::Redirected: return L"reached through a link, junction or mount point";
        case SourceFileVerdict::TooLarge: return L"too large";
        case SourceFileVerdict::ForeignOwner: return L"owned by another account";
    }
    return L"";
}

// Opens a source file by its entry and decides on the handle whether it may be copied.
SourceFileVerdict OpenSourceFile(const std::wstring& path, const FileSetCopyRules& rules, platform::File& file) {
    // Every check runs on the open handle, in order: facts, regular file, one name, final path
    // equal to the given one, size, owner. The first that fails is the verdict.
    if (!file.Open(path, platform::File::Mode::ReadEntry)) {
        // A link that cannot be opened as itself (O_NOFOLLOW) is a link all the same.
        return platform::IsLink(path) ? SourceFileVerdict::NotRegular : SourceFileVerdict::Unreadable;
    }
    platform::File::Facts facts;
    if (!file.GetFacts(facts)) return SourceFileVerdict::Unreadable;
    if (!facts.regular) return SourceFileVerdict::NotRegular;
    if (facts.linkCount != 1) return SourceFileVerdict::HardLinked;
    if (!platform::SamePath(file.FinalPath(), path)) return SourceFileVerdict::Redirected;
    if (facts.size > rules.maxFileBytes) return SourceFileVerdict::TooLarge;
    // With no owner rule set, any owner is accepted.
    if (rules.ownerAccepted && !rules.ownerAccepted(file.OwnerSid())) return SourceFileVerdict::ForeignOwner;
    return SourceFileVerdict::Accepted;
}

// A folder is used only where it is itself: no link, junction or mount point on its path.
bool FolderIsItself(const std::wstring& folder, const std::wstring& place) {
    // A missing folder yields no final path and is refused just like a redirected one.
    std::optional<std::wstring> final = platform::FinalPathOf(folder);
    if (final && platform::SamePath(*final, folder)) return true;
    LogMessage(folder, L"refused, the folder is missing or reached through a link @ " + place, false,
               platform::kErrorAccessDenied);
    return false;
}

// One file of the new set, written under its temporary name.
struct StagedFile {
    std::wstring name;
    std::wstring temporary;
};

// Copies an open source file into a new temporary file of folder.
bool StageCopy(platform::File& source, const std::wstring& folder, uint64_t maxBytes, std::wstring& temporary) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadOpenFile(source, bytes, maxBytes)) return false;
    platform::File staged;
    // Up to four names are tried, and only while the failure is "file exists". Any other error
    // stops at once, and temporary is left empty so the caller has nothing to remove.
    for (int attempt = 0;; ++attempt) {
        temporary =
            folder + L"\\" + platform::UnguessableName(platform::kSaveTemporaryPrefix, platform::kSaveTemporarySuffix);
        if (staged.Open(temporary, platform::File::Mode::CreateNew)) break;
        if (platform::GetLastErrorCode() != platform::kErrorFileExists || attempt == 3) {
            temporary.clear();
            return false;
        }
    }
    if (staged.Write(bytes.data(), bytes.size()) && staged.Flush()) return true;
    // The write's error is kept before Close and the delete, which may change the last error, and
    // is restored for the caller.
    const uint32_t error = platform::GetLastErrorCode();
    staged.Close();
    platform::DeleteFileAt(temporary);
    temporary.clear();
    platform::SetLastErrorCode(error);
    return false;
}

}  // namespace

bool RemoveFileEntry(const std::wstring& path) {
    // A plain delete comes first. The entry is examined only when that fails.
    if (platform::DeleteFileAt(path)) return true;
    const uint32_t error = platform::GetLastErrorCode();
    platform::File entry;
    platform::File::Facts facts;
    // The read-only fallback is only for a regular file with one name reached by its own path. A
    // link or a hard-linked file gives back the first error.
    const bool ownFile = entry.Open(path, platform::File::Mode::ReadEntry) && entry.GetFacts(facts) && facts.regular &&
                         facts.linkCount == 1 && platform::SamePath(entry.FinalPath(), path);
    entry.Close();
    if (!ownFile || !platform::IsReadOnly(path)) {
        platform::SetLastErrorCode(error);
        return false;
    }
    return platform::SetFileAttributesNormal(path) && platform::DeleteFileAt(path);
}

namespace {

// Renames a staged file over the set's entry of its name (a planted link is replaced as an entry).
bool PutInPlace(const StagedFile& file, const std::wstring& target) {
    const std::wstring path = target + L"\\" + file.name;
    // ReplaceFile renames the temporary over the entry, so whatever stood there is replaced, not
    // written into.
    if (platform::ReplaceFile(file.temporary, path)) return true;
    // A read-only file of the old set cannot be replaced: remove it first.
    return RemoveFileEntry(path) && platform::ReplaceFile(file.temporary, path);
}

void DiscardStaged(const std::vector<StagedFile>& staged, size_t from) {
    // Entries before from have already been renamed into place and no longer have a temporary.
    for (size_t i = from; i < staged.size(); ++i) platform::DeleteFileAt(staged[i].temporary);
}

std::vector<platform::DirectoryEntry> ListFiles(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<platform::DirectoryEntry> entries;
    platform::DirectoryListing listing;
    if (!listing.Start(folder + L"\\" + pattern)) return entries;
    platform::DirectoryEntry entry;
    while (listing.Next(entry)) {
        if (entry.name != L"." && entry.name != L"..") entries.push_back(entry);
    }
    return entries;
}

}  // namespace

bool ReplaceFileSet(const std::wstring& source, const std::wstring& target, const std::wstring& pattern,
                    const std::wstring& indexName, const FileSetCopyRules& rules, const std::wstring& place) {
    if (!FolderIsItself(source, place) || !FolderIsItself(target, place)) return false;

    std::vector<StagedFile> staged;
    bool haveIndex = false;
    for (const platform::DirectoryEntry& entry : ListFiles(source, pattern)) {
        // A link to a folder is not skipped here. It goes on to OpenSourceFile and is judged
        // there.
        if (entry.isFolder && !entry.isLink) continue;  // sets never hold folders
        const std::wstring path = source + L"\\" + entry.name;
        platform::File file;
        SourceFileVerdict verdict = OpenSourceFile(path, rules, file);
        // A refused file is only logged and left out. The rest of the set goes ahead without it.
        if (verdict != SourceFileVerdict::Accepted) {
            LogMessage(path + L" refused, " + VerdictText(verdict), place, false, platform::kErrorAccessDenied);
            continue;
        }
        StagedFile copy{entry.name, std::wstring()};
        // One failed copy deletes every temporary made so far, and the target's files stay
        // untouched.
        if (!StageCopy(file, target, rules.maxFileBytes, copy.temporary)) {
            LogMessage(path, L"copy failed, the old set stays @ " + place, false);
            DiscardStaged(staged, 0);
            return false;
        }
        haveIndex = haveIndex || text::EqualsIgnoreCase(entry.name, indexName);
        // The index goes in last: until then the old index names the old set.
        if (text::EqualsIgnoreCase(entry.name, indexName)) {
            staged.push_back(std::move(copy));
        } else {
            staged.insert(staged.begin(), std::move(copy));
        }
    }
    // Without an accepted index nothing has been renamed, so the old set stays whole.
    if (!haveIndex) {
        LogMessage(source + L"\\" + indexName, L"no readable index, the old set stays @ " + place, false);
        DiscardStaged(staged, 0);
        return false;
    }

    // A failure at i leaves the copies before i in place and the old index still current. Copies
    // from i onward are deleted.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (PutInPlace(staged[i], target)) continue;
        LogMessage(target + L"\\" + staged[i].name, L"rename failed, the old index stays @ " + place, false);
        DiscardStaged(staged, i);
        return false;
    }

    // Stale files are found after every rename, comparing names without case. A failed removal is
    // only logged, and the result stays true.
    for (const platform::DirectoryEntry& entry : ListFiles(target, pattern)) {
        if (entry.isFolder && !entry.isLink) continue;
        bool kept = false;
        for (const StagedFile& file : staged) kept = kept || text::EqualsIgnoreCase(file.name, entry.name);
        if (kept) continue;
        const std::wstring path = target + L"\\" + entry.name;
        if (!RemoveFileEntry(path)) LogMessage(path, L"DeleteFile failed @ " + place, false);
    }
    return true;
}

void RemoveSaveLeftovers(const std::wstring& folder, const std::wstring& place) {
    const std::wstring pattern = std::wstring(platform::kSaveTemporaryPrefix) + L"*" + platform::kSaveTemporarySuffix;
    // Only entries of the "prefix*suffix" pattern that are not folders are deleted, and only the
    // ones actually removed are logged.
    for (const platform::DirectoryEntry& entry : ListFiles(folder, pattern)) {
        if (entry.isFolder) continue;
        const std::wstring path = folder + L"\\" + entry.name;
        if (platform::DeleteFileAt(path))
            LogMessage(path, L"left over by an interrupted save, removed @ " + place, true);
    }
}
