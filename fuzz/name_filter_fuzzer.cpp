// The name filter against its rule written out plainly: the first part of the input is the
// filter, the rest the path. The reference takes ICU's word for what has a text form.

#include "scan/name_filter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unicode/ustring.h>

namespace {

bool has_text_form(const std::string& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<std::int32_t>(bytes.size()),
                  &status);
    return status != U_INVALID_CHAR_FOUND;
}

std::string ascii_lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
    return text;
}

bool reference_match(const std::string& path, const std::string& filter) {
    if (filter.substr(0, 2) != "*." || filter == "*.*") {
        return true;
    }
    std::string wanted = filter;
    while (wanted.substr(0, 2) == "*.") {
        wanted.erase(0, 2);
    }
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (name == ".." || dot == std::string::npos || dot == 0) {
        return false;
    }
    const std::string extension = name.substr(dot + 1);
    return has_text_form(extension) && ascii_lower(extension) == ascii_lower(wanted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string filter = input.ConsumeRandomLengthString(64);
    const std::string path = input.ConsumeRemainingBytesAsString();
    if (vantory::matches_filter(path, filter) != reference_match(path, filter)) {
        std::abort();
    }
    return 0;
}
