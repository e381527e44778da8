// The head tokenizer and the scan of a page head: what a page's markup gives, what it hides (comments,
// scripts, declarations), and the bounds on what a hostile page can make it keep.
#include <gtest/gtest.h>

#include <string>

#include "text/WideText.h"
#include "ui/launch/HeadTokenizer.h"
#include "ui/launch/SiteHead.h"

using namespace launch;

namespace {

// Every tag of a page as "name[attr=value,...]" with the title text after a colon, joined by spaces.
std::string Tags(std::string_view html) {
    // The loop stops as soon as Next gives anything but Tag, so the end of the data and a read
    // error both end the string.
    CMemoryByteSource source(html);
    CHeadTokenizer tokenizer(source);
    HtmlTag tag;
    std::string out;
    while (tokenizer.Next(tag) == CHeadTokenizer::Result::Tag) {
        if (!out.empty()) out += ' ';
        out += text::EncodeUtf8(tag.name);
        if (!tag.attributes.empty()) {
            out += '[';
            for (size_t i = 0; i < tag.attributes.size(); ++i) {
                if (i != 0) out += ',';
                out += text::EncodeUtf8(tag.attributes[i].name) + '=' + text::EncodeUtf8(tag.attributes[i].value);
            }
            out += ']';
        }
        // Only a title tag carries titleBytes, and its closing tag is never given as a tag of its
        // own, as the TITLE case shows.
        if (!tag.titleBytes.empty()) out += ':' + tag.titleBytes;
    }
    return out;
}

struct TokenCase {
    const char* html;
    const char* tags;
};

class HeadTokenizerCases : public testing::TestWithParam<TokenCase> {};

TEST_P(HeadTokenizerCases, GivesTheTagsOfThePage) {
    EXPECT_EQ(Tags(GetParam().html), GetParam().tags) << GetParam().html;
}

// Names and values keep their case, an attribute without a value gets an empty one, and quoted
// values may hold ">". A trailing "/" is dropped and end tags come as "/name". Declarations,
// comments and script bodies are skipped, the last up to "</script >" with its space. Title text
// keeps its entities, and a tag cut off by the end of the data gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Markup, HeadTokenizerCases,
    testing::Values(TokenCase{R"(<link rel="icon" href="/a.png">)", "link[rel=icon,href=/a.png]"},
                    TokenCase{R"(<LINK REL='Shortcut Icon' HREF=x.ico>)", "LINK[REL=Shortcut Icon,HREF=x.ico]"},
                    TokenCase{R"(<link rel = "icon"  href= 'b'>)", "link[rel=icon,href=b]"},
                    TokenCase{"<link rel=icon href=x />after", "link[rel=icon,href=x]"},
                    TokenCase{"<input disabled name=a>", "input[disabled=,name=a]"},
                    TokenCase{R"(<meta content="a>b" x>)", "meta[content=a>b,x=]"}, TokenCase{"<br/><p>", "br p"},
                    TokenCase{"</head><body>", "/head body"}, TokenCase{"<!DOCTYPE html><html>", "html"},
                    TokenCase{R"(<!-- <link rel="icon" href="no"> --><meta charset=utf-8>)", "meta[charset=utf-8]"},
                    TokenCase{"<!----><a>", "a"},
                    TokenCase{R"(<script>if (a<b) x="<link rel=icon>";</script ><script>y</script><b>)", "b"},
                    TokenCase{R"(<title lang="en">Hello &amp; more</title>)", "title:Hello &amp; more"},
                    TokenCase{"<TITLE>A</TITLE></head>", "TITLE:A /head"},
                    TokenCase{"<link rel=icon", ""},  // cut off by the end of the data
                    TokenCase{"no markup at all", ""}));

TEST(HeadTokenizer, KeepsTheTitleAsTheDocumentsBytes) {
    // Shift_JIS and GBK bytes are not UTF-8: lead bytes must not swallow the "<" that ends the title.
    for (const std::string& title : {std::string("\x83\x65\x83\x58\x83\x67"), std::string("\xD6\xD0\xCE\xC4"),
                                     std::string("ab\xE0"), std::string("\xF0\x9F\x98\x80 \xC3\xA9")}) {
        CMemoryByteSource source("<title>" + title + "</title>");
        CHeadTokenizer tokenizer(source);
        HtmlTag tag;
        ASSERT_EQ(tokenizer.Next(tag), CHeadTokenizer::Result::Tag);
        EXPECT_EQ(tag.name, L"title");
        // The title stays as undecoded bytes, whatever encoding the page uses.
        EXPECT_EQ(tag.titleBytes, title);
        EXPECT_EQ(tokenizer.Next(tag), CHeadTokenizer::Result::End);  // the "<" of "</title>" ended the title
    }
}

TEST(HeadTokenizer, CutsWhatAHostilePageMakesTooLong) {
    const std::string longName = "<" + std::string(40, 'n') + " a=1>";
    const std::string longValue = "<meta content=\"" + std::string(100000, 'v') + "\" charset=utf-8>";
    const std::string longTitle = "<title>" + std::string(70000, 't') + "</title>";
    CMemoryByteSource source(longName + longValue + longTitle);
    CHeadTokenizer tokenizer(source);
    HtmlTag tag;
    ASSERT_EQ(tokenizer.Next(tag), CHeadTokenizer::Result::Tag);
    // The tag name keeps only kMaxNameUnits letters, but the rest of the tag is still read, so a=1
    // survives.
    EXPECT_EQ(tag.name, std::wstring(HtmlTag::kMaxNameUnits, L'n'));
    EXPECT_EQ(*tag.Attribute(L"a"), L"1");
    ASSERT_EQ(tokenizer.Next(tag), CHeadTokenizer::Result::Tag);
    ASSERT_EQ(tag.attributes.size(), 1u);  // the second attribute no longer fits
    // The attributes share one kMaxAttributeUnits budget for the tag. The 7 units of the name
    // "content" and 2 more are counted before the value, which gets the rest, so charset no longer
    // fits.
    EXPECT_EQ(tag.attributes[0].value.size(), HtmlTag::kMaxAttributeUnits - 2 - 7);
    ASSERT_EQ(tokenizer.Next(tag), CHeadTokenizer::Result::Tag);
    // The long title is cut both as decoded text and as raw bytes, each at its own limit.
    EXPECT_EQ(tag.titleText.size(), HtmlTag::kMaxTitleUnits);
    EXPECT_EQ(tag.titleBytes.size(), HtmlTag::kMaxTitleBytes);
}

TEST(HeadTokenizer, ReportsAFailedRead) {
    class CFailingSource : public IByteSource {
    public:
        // Gives "<" three times and then an error, and Next must report Error for it, not End.
        Result Next(uint8_t& byte) override {
            if (m_left == 0) return Result::Error;
            --m_left;
            byte = '<';
            return Result::Byte;
        }
        int m_left = 3;
    } source;
    CHeadTokenizer tokenizer(source);
    HtmlTag tag;
    EXPECT_EQ(tokenizer.Next(tag), CHeadTokenizer::Result::Error);
}

PageHead Scan(std::string_view html, uint32_t headerCodePage = 0) {
    CMemoryByteSource source(html);
    CHeadTokenizer tokenizer(source);
    PageHead head;
    head.codePage = headerCodePage;
    // ScanPageHead returns true for every page these tests give. The preset codePage plays the
    // part of a character set named by the header.
    EXPECT_TRUE(ScanPageHead(tokenizer, head));
    return head;
}

TEST(PageHeadScan, FillsTheIconSlotsUntilTheHeadEnds) {
    PageHead head = Scan(R"(<html><head><link rel="icon" href="first.png"><link rel="ICON" href="second.png">
        <link href="s.ico" rel="Shortcut Icon"><link rel="stylesheet" href="x.css"><link rel="apple-touch-icon" href="t">
        </head><body><link rel="icon" href="body.png">)");
    // Slot 0 takes "shortcut icon" links and slot 1 takes "icon" links, with rel compared ignoring
    // case and attribute order free. Other rel values such as stylesheet are ignored, and so is
    // the icon link after </head>.
    EXPECT_EQ(head.iconHref[0], L"s.ico");
    EXPECT_EQ(head.iconHref[1], L"second.png");  // a later link replaces an earlier one of its slot
}

TEST(PageHeadScan, TakesTheCharacterSetFromTheHeaderThenTheMetaTags) {
    // A charset inside content counts only in an http-equiv content-type meta tag. An unknown name
    // there still lets a known charset attribute of the same tag count, and nothing after </head>
    // is read.
    struct Case {
        const char* html;
        uint32_t header;
        uint32_t codePage;
    } cases[] = {
        {R"(<meta http-equiv="content-type" content="text/html; charset=windows-1251">)", 0, 1251},
        {R"(<meta charset="Shift_JIS">)", 0, 932},
        {R"(<meta http-equiv="Content-Type" content="text/html; charset=nonsense" charset="gbk">)", 0, 936},
        {R"(<meta charset="utf-8"><meta charset="gbk">)", 0, 65001},  // the first one known wins
        {R"(<meta charset="gbk">)", 65001, 65001},                    // the header's comes first
        {R"(<meta name="viewport" content="charset=gbk">)", 0, 0},
        {R"(</head><meta charset="gbk">)", 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.html, c.header).codePage, c.codePage) << c.html;
}

TEST(PageHeadScan, KeepsTheTitleBytes) {
    // The title keeps its spaces and entities as bytes, and the second title after </head> is
    // ignored.
    EXPECT_EQ(Scan("<head><title>  One &amp; two  </title></head><title>late</title>").titleBytes, "  One &amp; two  ");
}

}  // namespace
