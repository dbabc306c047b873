#include "scan/file_records.h"

#include "platform/path_join.h"

#include <algorithm>

#ifdef _WIN32
#include "platform/windows_text.h"
#endif

namespace vantory::scan_detail {

struct Record {
    const char* text;
    std::uint32_t length;
    std::uint32_t flags;
    std::uint64_t size;
    std::uint64_t modified;
};
static_assert(sizeof(Record) == 32);

namespace {

constexpr std::uint32_t dir_flag = 1;
constexpr std::uint32_t ascii_flag = 2;
constexpr std::uint32_t exact_system_flag = 4;
// Above the flags, a record with its system path stored holds where in exact_systems_.
constexpr unsigned exact_index_shift = 3;

// Records are kept in fixed blocks rather than one growing array: growing would copy them all,
// and for a while hold the old and the new array, half again as much as the list itself.
constexpr std::size_t records_per_block = std::size_t{1} << 14;
// Path texts are packed one after another into blocks of this size; a longer text gets its own.
constexpr std::size_t text_block_size = std::size_t{256} << 10;

bool all_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void append_system_form(platform::SystemPath& out, std::string_view text) {
#ifdef _WIN32
    out += platform::to_wide(text);
#else
    out.append(text);
#endif
}

platform::SystemPath system_form(std::string_view text) {
    platform::SystemPath out;
    append_system_form(out, text);
    return out;
}

} // namespace

FileRecords::FileRecords(std::string_view root_text, platform::SystemPath root_system)
    : root_text_(root_text), root_system_(std::move(root_system)),
      system_is_text_(root_system_ == system_form(root_text_)) {}

FileRecords::~FileRecords() = default;

const Record& FileRecords::at(std::uint32_t index) const {
    return blocks_[index / records_per_block][index % records_per_block];
}

FileEntry FileRecords::entry(std::uint32_t index) const {
    const Record& record = at(index);
    return FileEntry{std::string_view(record.text, record.length), record.size,
                     (record.flags & dir_flag) != 0, record.modified};
}

bool FileRecords::is_ascii(std::uint32_t index) const {
    return (at(index).flags & ascii_flag) != 0;
}

void FileRecords::append(std::string_view path, std::uint64_t size, bool is_dir,
                         std::uint64_t modified, const platform::SystemPath* exact_system) {
    if (count_ == blocks_.size() * records_per_block) {
        blocks_.push_back(std::make_unique_for_overwrite<Record[]>(records_per_block));
    }
    std::uint32_t flags = (is_dir ? dir_flag : 0) | (all_ascii(path) ? ascii_flag : 0);
    if (exact_system != nullptr) {
        flags |= exact_system_flag |
                 static_cast<std::uint32_t>(exact_systems_.size() << exact_index_shift);
        exact_systems_.push_back(*exact_system);
    }
    blocks_.back()[count_ % records_per_block] =
        Record{store_text(path), static_cast<std::uint32_t>(path.size()), flags, size, modified};
    ++count_;
}

platform::SystemPath FileRecords::system_path(std::uint32_t index) const {
    const Record& record = at(index);
    if ((record.flags & exact_system_flag) != 0) {
        return exact_systems_[record.flags >> exact_index_shift];
    }
    const std::string_view text(record.text, record.length);
    // A root whose system form is its text (every root on POSIX, and none at all for a list
    // made of texts) gives every path its text as its system form.
    if (system_is_text_) {
        return system_form(text);
    }
    // The walk joined each name to its folder by the platform's rule, in the text and in the
    // system form alike, so the part after the root's text is the same names in both.
    std::size_t rest = root_text_.size();
    if (platform::needs_separator(std::string_view(root_text_))) {
        rest += 1;
    }
    platform::SystemPath system;
    system.reserve(root_system_.size() + 1 + text.size());
    system = root_system_;
    platform::append_separator_if_needed(system);
    append_system_form(system, text.substr(std::min(rest, text.size())));
    return system;
}

const char* FileRecords::store_text(std::string_view text) {
    if (text.empty()) {
        return "";
    }
    if (text.size() > text_block_size) {
        auto& own = long_texts_.emplace_back(std::make_unique_for_overwrite<char[]>(text.size()));
        std::copy(text.begin(), text.end(), own.get());
        return own.get();
    }
    if (text_blocks_.empty() || text_used_ + text.size() > text_block_size) {
        text_blocks_.push_back(std::make_unique_for_overwrite<char[]>(text_block_size));
        text_used_ = 0;
    }
    char* place = text_blocks_.back().get() + text_used_;
    std::copy(text.begin(), text.end(), place);
    text_used_ += text.size();
    return place;
}

} // namespace vantory::scan_detail
