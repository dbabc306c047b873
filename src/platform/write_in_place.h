#pragma once

// Writing a file over in place, for when replacing it by a rename would lose something (other
// hard links, a bind mount). The order of the steps is the same everywhere; each platform
// supplies the steps themselves.

#include "platform/result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vantory::platform {

// One file open for reading and writing, as a write in place uses it.
class InPlaceSteps {
public:
    virtual ~InPlaceSteps() = default;

    // The whole file from its start.
    virtual Result<std::string> read_from_start() = 0;
    // Room for `length` bytes, so that a full disk shows up before the old text is overwritten.
    // The file's length stays as it is: a longer file would end in zeros until written.
    virtual Result<void> reserve(std::size_t length) = 0;
    // Writes a leading part of `bytes` at `offset`; how many bytes that was.
    virtual Result<std::size_t> write_at(std::string_view bytes, std::size_t offset) = 0;
    virtual Result<void> flush() = 0;
    virtual Result<void> cut_to(std::size_t length) = 0;
};

// Gives the file exactly `content`, keeping its identity and so its owner, attributes, ACLs and
// links. The old text is read first and written back on any failure; a file that cannot be read
// is left alone. Between any two steps the file holds the old text or the new one, perhaps
// followed by blanks, so a process ended there leaves settings that read back whole; only a
// write the system makes in part (a signal, a disk failing) can leave a mix.
Result<void> write_in_place(InPlaceSteps& file, std::string_view content);

} // namespace vantory::platform
