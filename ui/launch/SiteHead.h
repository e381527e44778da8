// What the website icon fetcher reads from a page and how it treats it, as plain code: the character-set
// names, the scan of the page head for icon links and the title, the title's clean-up, the image type of a
// downloaded icon, and the address rules of the website editor's URL box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/launch/HeadTokenizer.h"

namespace launch {

// The code page of a character-set name (no regard to case), 0 when it has none. The named table is
// fixed; "iso-8859-N" gives 28590 + N and "windows-N", "cpN", "dos-N", "asmo-N", "ibmN" give N. The
// table is never changed after start, so any number of threads may look names up at once.
uint32_t LookupCharset(std::wstring_view name);

// The character-set name of a content type ("text/html; charset=UTF-8" gives "UTF-8"): the text after
// "charset=" without surrounding blanks or quotes and without what follows a ";". false when the type
// names no character set.
bool CharsetOfContentType(std::wstring_view contentType, std::wstring& charset);

// The icon link slots: 0 for rel "shortcut icon", 1 for rel "icon".
inline constexpr int kIconSlots = 2;

// What the head of a page gives.
struct PageHead {
    uint32_t codePage = 0;              // 0 until a character set is known (the header's may be set before the scan)
    std::string titleBytes;             // the title as the document's bytes
    std::wstring iconHref[kIconSlots];  // as written in the page, not yet combined with its address
};

// Reads tags until the head ends (a "/head" tag), the data ends or the source fails; false only when the
// source failed.
bool ScanPageHead(CHeadTokenizer& tokenizer, PageHead& head);

// Replaces the character references of a decoded title: "&#N;" with the character N (only values that
// are characters: 1 to 0x10FFFF without the surrogates; other references stay as they are; the scan stops
// at the first "&#" followed by something else before its ";"), then "&amp;", "&quot;", "&apos;", "&lt;"
// and "&gt;" in that order.
std::wstring ReplaceTitleEntities(std::wstring_view title);

// Drops characters below 0x20 and repeated, leading and trailing spaces.
std::wstring CleanUpTitle(std::wstring_view title);

// A title is kept to this many UTF-16 units (it is stored in 260-unit fields).
inline constexpr size_t kMaxTitleUnits = 255;

// The file extension for a downloaded image from its first bytes (".ico", ".bmp", ".gif", ".png", ".jpg"),
// empty when the bytes are not an image type known here.
std::wstring ImageExtension(const uint8_t* bytes, size_t size);

// True for an address the fetcher may download: it starts with "http://" or "https://" (no regard to case)
// and has something after it.
bool IsWebAddress(std::wstring_view address);
bool IsSecureAddress(std::wstring_view address);

// The address the URL box keeps for what the user typed: text that starts with "https://" (no regard to
// case) or "http://" (exactly) stays, anything else gets "http://" in front. Empty stays empty.
std::wstring CompleteTypedAddress(std::wstring_view typed);

// The bounds of one fetch. Everything from the network is capped so that a hostile or dead server can
// neither exhaust memory nor hold a fetch for ever.
struct FetchLimits {
    uint32_t connectTimeoutMs = 10000;
    uint32_t receiveTimeoutMs = 10000;
    // The whole fetch, page and icons, ends after this time even when data keeps trickling in.
    uint32_t totalTimeMs = 30000;
    size_t maxHeadBytes = 1024 * 1024;  // the page is read up to its head's end, at most this much
    size_t maxIconBytes = 1024 * 1024;  // a bigger icon is refused
};

// The error codes a fetch ends with.
enum FetchError : int {
    kFetchOk = 0,
    kFetchStatusNot200 = 1,
    kFetchNotHtml = 2,
    kFetchNoIcon = 3,
    kFetchSystemFailure = 4,
};

}  // namespace launch
