#pragma once

#include "actions/entry_path.h"
#include "platform/result.h"

namespace vantory {

// Removes the file (never a folder) at the entry's system path; gives the entry back, or the
// system's error text.
Result<EntryPath> delete_file(EntryPath entry);

} // namespace vantory
