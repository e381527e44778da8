#include <gtest/gtest.h>

#include "core/profile/ProfileTypes.h"

namespace {

// A number becomes a key type only when it names one; the numbers the menu and the editors use stay.
TEST(ProfileTypesTest, KeyTypeFromValueAcceptsOnlyTheTypesNumbers) {
    struct Case {
        int32_t value;
        std::optional<KeyType> type;
    } cases[] = {{-1, std::nullopt},   {0, KEYTYPE_MACRO}, {1, KEYTYPE_LAUNCHAPP},   {2, KEYTYPE_LAUNCHWEBSITE},
                 {3, KEYTYPE_UNKNOWN}, {4, std::nullopt},  {INT32_MIN, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyTypeFromValue(c.value), c.type) << c.value;
        if (c.type) EXPECT_EQ(ValueOfKeyType(*c.type), c.value);
    }
    EXPECT_FALSE(IsEditableKeyType(KEYTYPE_UNKNOWN));
}

}  // namespace
