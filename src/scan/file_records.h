#pragma once

#include "platform/system_path.h"
#include "scan/file_list.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantory::scan_detail {

struct Record;

// The storage a FileList's copies share: one packed record of 32 bytes for each entry, in
// fixed blocks, and the path texts packed one after another into large blocks. Records are
// only appended, never moved, so the texts stay where they are while any list holds them.
class FileRecords {
public:
    FileRecords(std::string_view root_text, platform::SystemPath root_system);
    ~FileRecords();
    FileRecords(const FileRecords&) = delete;
    FileRecords& operator=(const FileRecords&) = delete;

    std::size_t size() const { return count_; }
    FileEntry entry(std::uint32_t index) const;
    // Whether the record's text is all ASCII, so that lowercasing it only maps A-Z.
    bool is_ascii(std::uint32_t index) const;
    // The stored system path of a repaired name; otherwise the root's system form joined with
    // the rest of the text.
    platform::SystemPath system_path(std::uint32_t index) const;

    void append(std::string_view path, std::uint64_t size, bool is_dir, std::uint64_t modified,
                const platform::SystemPath* exact_system);

private:
    const Record& at(std::uint32_t index) const;
    const char* store_text(std::string_view text);

    std::string root_text_;
    platform::SystemPath root_system_;
    bool system_is_text_;
    std::vector<std::unique_ptr<Record[]>> blocks_;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> text_blocks_; // the last one is being filled
    std::size_t text_used_ = 0;
    std::vector<std::unique_ptr<char[]>> long_texts_; // each longer than a block
    // The system paths of the few entries whose text is a repaired name.
    std::vector<platform::SystemPath> exact_systems_;
};

} // namespace vantory::scan_detail
