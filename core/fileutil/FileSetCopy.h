// Replacing a file set (an index file and the files it names, all matching one pattern) in one INI folder
// by the set of another, where either folder may be shared with other users: the machine-wide folder takes
// files from every user, and the service copies into it as SYSTEM.
//
// What is read is checked on the handle it is read through: a regular file with one name, reached by its
// own name (no link, junction or mount point anywhere on its path), within a size bound, with an accepted
// owner. What is written goes in under a fresh, exclusively created name and is renamed into place, so a
// planted file or link of the set's name is replaced, never written through. Subfolders are never touched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct FileSetCopyRules {
    uint64_t maxFileBytes = 0;  // a larger source file is refused
    // Whether a source file of this owner (a SID string) may be copied; unset: any owner.
    std::function<bool(const std::wstring& ownerSid)> ownerAccepted;
};

// Why a source file was refused, or Accepted.
enum class SourceFileVerdict { Accepted, Unreadable, NotRegular, HardLinked, Redirected, TooLarge, ForeignOwner };

// Makes target's files matching pattern an image of source's, all or nothing:
// 1. every acceptable source file is copied into target under a temporary name (refused files are logged
//    and left out);
// 2. the temporary files are renamed into place, indexName last;
// 3. target's files of the pattern that the new set does not have are removed (a link as itself).
// When a source file cannot be read, a temporary file cannot be written, the source has no acceptable
// indexName, or a rename before the index fails, the temporary files are removed and the index of target
// stays the old one: false. Every step is logged under place.
bool ReplaceFileSet(const std::wstring& source, const std::wstring& target, const std::wstring& pattern,
                    const std::wstring& indexName, const FileSetCopyRules& rules, const std::wstring& place);

// Removes one directory entry: a link, or a file with other names, goes as an entry (its target and the
// file's attributes are left alone); a read-only file of its own is made writable first. false, last error
// set, when it stays.
bool RemoveFileEntry(const std::wstring& path);

// Removes the temporary files that saves killed half-way left in folder ("~tapforge-*.tmp").
// A temporary file another program is still writing is kept: it is open without delete sharing.
void RemoveSaveLeftovers(const std::wstring& folder, const std::wstring& place);
