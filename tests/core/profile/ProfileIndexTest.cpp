#include <gtest/gtest.h>

#include "core/profile/ProfileIndex.h"

namespace {

// The names other programs of the suite and earlier versions read: they must never change.
TEST(ProfileIndexTest, NamesTheFileAndTheNumberedKeysAsStored) {
    EXPECT_EQ(ProfileIndexPath(L"C:\\Users\\u\\Ini"), L"C:\\Users\\u\\Ini\\Profile.ini");
    struct Case {
        int32_t n;
        const wchar_t* name;
        const wchar_t* display;
    } cases[] = {{1, L"1_Name", L"1_Display"}, {1000, L"1000_Name", L"1000_Display"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ProfileIndexNameKey(c.n), c.name);
        EXPECT_EQ(ProfileIndexDisplayKey(c.n), c.display);
    }
}

}  // namespace
