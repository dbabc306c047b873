#pragma once

#include "app/message.h"
#include "app/screen.h"
#include "scan/file_info.h"
#include "scan/size_unit.h"
#include "scan/sort_order.h"

#include <string>

// Text forms for failure reports and test output; they never reach the window.
namespace vantory {

std::string debug_text(const FileInfo& entry);
std::string debug_text(Screen screen);
std::string debug_text(SizeUnit unit);
std::string debug_text(SortOrder order);
std::string debug_text(const Message& message);

} // namespace vantory
