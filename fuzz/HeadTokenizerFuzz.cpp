// Fuzz target of the website fetcher's page-head reading: any bytes tokenize without running past the
// bounds, and the title clean-up keeps its promises. A rule broken aborts, which the fuzzer reports.
//   - a tag name has at most 15 units, the attribute text (names and values with a terminator each) at
//     most 65534, the title at most 65535 units and 65535 bytes;
//   - the raw title bytes are bytes of the input;
//   - a cleaned-up title has no character below 0x20, no leading, trailing or doubled space.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/WideText.h"
#include "ui/launch/HeadTokenizer.h"
#include "ui/launch/SiteHead.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    launch::CMemoryByteSource source(input);
    launch::CHeadTokenizer tokenizer(source);
    launch::HtmlTag tag;
    while (tokenizer.Next(tag) == launch::CHeadTokenizer::Result::Tag) {
        Check(tag.name.size() <= launch::HtmlTag::kMaxNameUnits);
        size_t units = 0;
        for (const launch::HtmlAttribute& attribute : tag.attributes)
            units += attribute.name.size() + attribute.value.size() + 2;
        Check(units <= launch::HtmlTag::kMaxAttributeUnits);
        Check(tag.titleText.size() <= launch::HtmlTag::kMaxTitleUnits);
        Check(tag.titleBytes.size() <= launch::HtmlTag::kMaxTitleBytes);
        Check(tag.titleBytes.empty() || input.find(tag.titleBytes) != std::string_view::npos);
    }

    launch::CMemoryByteSource again(input);
    launch::CHeadTokenizer headTokenizer(again);
    launch::PageHead head;
    Check(launch::ScanPageHead(headTokenizer, head));
    const std::wstring title = launch::CleanUpTitle(launch::ReplaceTitleEntities(text::DecodeWindows1252(input)));
    for (size_t i = 0; i < title.size(); ++i) {
        Check(static_cast<uint32_t>(title[i]) >= 0x20);
        if (title[i] == L' ') Check(i != 0 && i + 1 != title.size() && title[i - 1] != L' ');
    }
    return 0;
}
