// A settings file written in place, seen after every step of the write as a process ended there
// would leave it: it must read back as the old settings or the new, whichever step fails.

#include "platform/write_in_place.h"
#include "settings/app_config.h"
#include "settings/config_text.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vantory {
namespace {

// A file held in memory, as the system keeps one: reserving room leaves its length alone, and
// each write is made whole. Records the file after each change, and fails the `fail_at`-th step
// (counting every call from 0) when that is set.
class RecordedFile final : public platform::InPlaceSteps {
public:
    RecordedFile(std::string text, std::optional<int> fail_at)
        : text_(std::move(text)), fail_at_(fail_at) {}

    const std::string& text() const { return text_; }
    // The file after each change, in order.
    const std::vector<std::string>& seen() const { return seen_; }

    Result<std::string> read_from_start() override { return text_; }

    Result<void> reserve(std::size_t /*length*/) override { return step(); }

    Result<std::size_t> write_at(std::string_view bytes, std::size_t offset) override {
        if (const Result<void> failed = step(); !failed.ok()) {
            return Error{failed.error()};
        }
        if (text_.size() < offset + bytes.size()) {
            text_.resize(offset + bytes.size());
        }
        text_.replace(offset, bytes.size(), bytes);
        seen_.push_back(text_);
        return bytes.size();
    }

    Result<void> flush() override { return step(); }

    Result<void> cut_to(std::size_t length) override {
        Result<void> done = step();
        if (done.ok()) {
            text_.resize(length);
            seen_.push_back(text_);
        }
        return done;
    }

private:
    Result<void> step() {
        if (fail_at_ && steps_++ == *fail_at_) {
            return Error{"No space left on device"};
        }
        return {};
    }

    std::string text_;
    std::optional<int> fail_at_;
    int steps_ = 0;
    std::vector<std::string> seen_;
};

AppConfig config_with_filter(std::string filter) {
    AppConfig config;
    config.scan_filter = std::move(filter);
    return config;
}

TEST(SettingsWrittenInPlace, ReadBackAsTheOldOrTheNewSettingsAfterEveryStep) {
    const struct {
        const char* label;
        std::string old_text;
        std::string new_text;
    } texts[] = {
        {"a shorter new text", config_to_text(config_with_filter("*.a-long-old-filter")),
         config_to_text(config_with_filter("*.new"))},
        {"a longer new text", config_to_text(config_with_filter("*.old")),
         config_to_text(config_with_filter("*.a-long-new-filter"))},
        {"a new text of the same length", config_to_text(config_with_filter("*.old")),
         config_to_text(config_with_filter("*.new"))},
        {"an empty old file", "", config_to_text(config_with_filter("*.new"))},
    };
    // Every step of a write fails once in turn; nothing fails in the last round. The write and
    // its putting back take fewer than 12 steps.
    std::vector<std::optional<int>> failures = {std::nullopt};
    for (int step = 0; step < 12; ++step) {
        failures.emplace_back(step);
    }
    for (const auto& each : texts) {
        const std::optional<AppConfig> old_settings = config_from_text(each.old_text);
        const std::optional<AppConfig> new_settings = config_from_text(each.new_text);
        ASSERT_TRUE(new_settings.has_value());
        for (const std::optional<int>& fail_at : failures) {
            SCOPED_TRACE(std::string(each.label) + ", failing step " +
                         (fail_at ? std::to_string(*fail_at) : std::string("none")));
            RecordedFile file(each.old_text, fail_at);

            const Result<void> written = platform::write_in_place(file, each.new_text);

            for (const std::string& seen : file.seen()) {
                const std::optional<AppConfig> read_back = config_from_text(seen);
                EXPECT_TRUE(read_back == old_settings || read_back == new_settings)
                    << "the file held:\n"
                    << seen;
            }
            EXPECT_EQ(file.text(), written.ok() ? each.new_text : each.old_text);
        }
    }
}

} // namespace
} // namespace vantory
