// Any bytes read as a settings file give a record or nothing (start-up then uses the defaults),
// never a crash. A record that was read must be written out as the six-line file and read back
// equal, and writing it again must give the same text.

#include "settings/config_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<vantory::AppConfig> record = vantory::config_from_text(bytes);
    if (!record) {
        return 0;
    }
    const std::string text = vantory::config_to_text(*record);
    // A raw line break inside a value would break the file into more than six lines.
    if (std::count(text.begin(), text.end(), '\n') != 5) {
        std::abort();
    }
    const std::optional<vantory::AppConfig> again = vantory::config_from_text(text);
    if (!again || *again != *record) {
        std::abort();
    }
    if (vantory::config_to_text(*again) != text) {
        std::abort();
    }
    return 0;
}
