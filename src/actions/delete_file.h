#pragma once

#include "platform/result.h"

#include <string>

namespace vantory {

// Removes one file (never a folder). Gives `path` back on success, else the system's error text.
Result<std::string> delete_file(const std::string& path);

} // namespace vantory
