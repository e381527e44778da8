/*
 * Checks InitializeScalingAndLanguage, which turns a measured DPI, the /dpirate and /langid values
 * and the chosen skin set into scale rates, then picks a language from the UTF-16LE Tapforge.ini
 * beside the executable path and loads its texts. Each test chooses a skin set with
 * ApplySkinSetChoice(ChooseSkinSet(...)) before calling Start. The fixture writes the ini, resets
 * the language index and makes the texts stale. The title callback records the globals at the
 * moment startup calls it, which shows the order of its steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "text/WideText.h"
#include "tests/TestSupport.h"
#include "tests/ui/UiGlobalsGuard.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/main/UiStartup.h"

namespace {

using testing_support::LogCapture;
using testing_support::ScratchFolder;

class UiStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring ini =
            L"\xFEFF[Language]\r\n0x409=English\r\n0x411=Japanese\r\n"
            L"[Japanese]\r\nIDS_MACRO=\x30DE\x30AF\x30ED\r\nIDS_APP=\x30A2\x30D7\x30EA\r\n"
            L"[English]\r\nIDS_MACRO=Macro\r\nIDS_APP=Application\r\n";
        // The text starts with a byte-order mark and is written as UTF-16LE; [Language] maps each
        // id to the section that holds its texts.
        testing_support::WriteBytes(m_folder / L"Tapforge.ini", text::EncodeUtf16LE(ini));
        g_nLanguageIndex = 0;
        // Stale values prove that a text missing from every section becomes empty rather than
        // keeping what was there.
        g_tszMacroText = g_tszAppText = g_tszWebText = L"stale";
    }
    // dpiSwitch and langIdSwitch are the /dpirate and /langid values (0: absent).
    void Start(int dpi, uint32_t dpiSwitch, uint32_t langIdSwitch) {
        // The measured DPI is passed for both axes; the executable sits in the scratch folder, so
        // the ini path checked later is derived from it.
        InitializeScalingAndLanguage(dpi, dpi, m_folder / L"Tapforge.exe", dpiSwitch, langIdSwitch, [this] {
            // The title comes after the language index and before the language id.
            m_order.push_back(text::Format(L"title index %d id %ls", g_nLanguageIndex, g_tszLangID.c_str()));
        });
    }

    UiGlobalsGuard m_guard;
    ScratchFolder m_folder;
    std::vector<std::wstring> m_order;
};

TEST_F(UiStartupTest, LangIdSwitchAndDpiSwitch) {
    LogCapture log;
    ApplySkinSetChoice(ChooseSkinSet(1920, 1080, false));
    g_tszLangID = L"before";
    // A /dpirate of 150 sets all three rates to 1.5 whatever the measured 96 gives, and /langid
    // 0x411 selects the Japanese section.
    Start(96, 150, 0x411);

    EXPECT_EQ(g_fDpiRateX, 1.5f);
    EXPECT_EQ(g_fDpiRateY, 1.5f);
    EXPECT_EQ(g_fTextDpiRate, 1.5f);
    ASSERT_EQ(m_order.size(), 1u);
    // Called once, after the index was set to 9 but while g_tszLangID still held the test's value.
    EXPECT_EQ(m_order[0], L"title index 9 id before");
    EXPECT_EQ(g_wLangID, 0x411);
    EXPECT_EQ(g_tszLangID, L"0x411");
    EXPECT_EQ(g_tszINIPath, m_folder / L"Tapforge.ini");
    EXPECT_EQ(g_tszMacroText, L"\x30DE\x30AF\x30ED");
    EXPECT_EQ(g_tszAppText, L"\x30A2\x30D7\x30EA");
    EXPECT_EQ(g_tszWebText, L"");  // absent everywhere: empty, not the stale value
    // 1041 is 0x411 in decimal.
    EXPECT_TRUE(log.Contains(L"[Tapforge]OnInitDialog - g_tszLangID -> g_dwAssignLangID is ... error: 1041"));
    EXPECT_TRUE(log.Contains(L"[Tapforge][Notify]OnInitDialog - g_tszLangID -> 0x411"));
}

TEST_F(UiStartupTest, MeasuredDpiWithoutSwitches) {
    LogCapture log;
    ApplySkinSetChoice(ChooseSkinSet(1920, 1080, false));
    Start(192, 0, 0);
    EXPECT_EQ(g_fDpiRateX, 1.25f);
    EXPECT_EQ(g_fTextDpiRate, 1.25f);
    EXPECT_FALSE(log.Contains(L"g_dwAssignLangID is"));

    ApplySkinSetChoice(ChooseSkinSet(1920, 1080, true));  // /force4k: 4K pictures, never enlarged
    Start(192, 0, 0);
    EXPECT_EQ(g_fSkinRate, 2.5f);
    EXPECT_EQ(g_fDpiRateX, 1.0f);
}

}  // namespace
