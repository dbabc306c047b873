// The clean-up removes only files it takes for a save's temporary files; a name the namer makes
// that the clean-up does not take for one would stay beside the settings file for good.

#include "platform/temporary_name.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace vantory::platform {
namespace {

SystemPath ascii(const std::string& text) {
    return SystemPath(text.begin(), text.end());
}

// The names made here are ASCII.
std::string shown(const SystemPath& name) {
    std::string text;
    for (const auto unit : name) {
        text += static_cast<char>(unit);
    }
    return text;
}

TEST(TemporaryNames, EveryNameTheNamerMakesIsOneTheCleanUpRecognises) {
    const SystemPath target = ascii("settings.json");
    const SystemPath prefix = ascii(".settings.json.");
    constexpr std::size_t draws = 20000;
    std::set<SystemPath> names;
    std::size_t with_leading_zero = 0;
    for (std::size_t draw = 0; draw < draws; ++draw) {
        const SystemPath name = temporary_name(target);
        ASSERT_TRUE(is_temporary_name(name, target)) << shown(name);
        const SystemPath backup = backup_name(target);
        ASSERT_FALSE(is_temporary_name(backup, target)) << shown(backup);
        ASSERT_TRUE(name.starts_with(prefix));
        if (name[prefix.size()] == '0') {
            ++with_leading_zero;
        }
        names.insert(name);
    }
    // About one draw in sixteen begins with a zero; were none to, the draws would not show
    // whether such a name is recognised.
    EXPECT_GT(with_leading_zero, 0u);
    EXPECT_EQ(names.size(), draws) << "two draws gave the same name";
}

} // namespace
} // namespace vantory::platform
