#pragma once

#include <string>
#include <string_view>

// Conversions between the program's UTF-8 text and the UTF-16 the Windows API takes. Windows
// only: wchar_t is a UTF-16 unit there.
namespace vantory::platform {

std::wstring to_wide(std::string_view text);
std::string from_wide(std::wstring_view text);

} // namespace vantory::platform
