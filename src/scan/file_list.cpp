#include "scan/file_list.h"

#include "platform/path_join.h"
#include "scan/background_release.h"

#include <algorithm>
#include <limits>
#include <utility>

#ifdef _WIN32
#include "platform/windows_text.h"
#endif

namespace vantory {

namespace scan_detail {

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

struct Record {
    const char* text;
    std::uint32_t length;
    std::uint32_t flags;
    std::uint64_t size;
    std::uint64_t modified;
};
static_assert(sizeof(Record) == 32);

bool is_ascii(std::string_view text) {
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

class FileRecords {
public:
    FileRecords(std::string_view root_text, platform::SystemPath root_system)
        : root_text_(root_text), root_system_(std::move(root_system)),
          system_is_text_(root_system_ == system_form(root_text_)) {}

    std::size_t size() const { return count_; }

    const Record& at(std::uint32_t index) const {
        return blocks_[index / records_per_block][index % records_per_block];
    }

    void append(std::string_view path, std::uint64_t size, bool is_dir, std::uint64_t modified,
                const platform::SystemPath* exact_system) {
        if (count_ == blocks_.size() * records_per_block) {
            blocks_.push_back(std::make_unique_for_overwrite<Record[]>(records_per_block));
        }
        std::uint32_t flags = (is_dir ? dir_flag : 0) | (is_ascii(path) ? ascii_flag : 0);
        if (exact_system != nullptr) {
            flags |= exact_system_flag |
                     static_cast<std::uint32_t>(exact_systems_.size() << exact_index_shift);
            exact_systems_.push_back(*exact_system);
        }
        blocks_.back()[count_ % records_per_block] = Record{
            store_text(path), static_cast<std::uint32_t>(path.size()), flags, size, modified};
        ++count_;
    }

    platform::SystemPath system_path(std::uint32_t index) const {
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

private:
    const char* store_text(std::string_view text) {
        if (text.empty()) {
            return "";
        }
        if (text.size() > text_block_size) {
            auto& own =
                long_texts_.emplace_back(std::make_unique_for_overwrite<char[]>(text.size()));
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

} // namespace scan_detail

namespace {

void count_entry(ListTotals& totals, const FileEntry& entry) {
    if (entry.is_dir) {
        ++totals.dirs;
        return;
    }
    ++totals.files;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    totals.bytes = entry.size > most - totals.bytes ? most : totals.bytes + entry.size;
}

FileEntry entry_of(const scan_detail::Record& record) {
    return FileEntry{std::string_view(record.text, record.length), record.size,
                     (record.flags & scan_detail::dir_flag) != 0, record.modified};
}

} // namespace

FileList::FileList() = default;

FileList::FileList(std::initializer_list<FileInfo> entries)
    : FileList(std::vector<FileInfo>(entries)) {}

FileList::FileList(const std::vector<FileInfo>& entries) {
    // Without a walk's root each system path is stored, made now where none is given: made
    // later, a relative text could name another file once the working folder changed.
    FileListBuilder builder("", {});
    for (const FileInfo& entry : entries) {
        const platform::SystemPath system = entry.system_path.empty()
                                                ? platform::system_path_from_text(entry.path)
                                                : entry.system_path;
        builder.append(entry.path, entry.size, entry.is_dir, entry.modified, &system);
    }
    *this = std::move(builder).finish();
}

FileList::FileList(std::shared_ptr<const scan_detail::FileRecords> records, ListTotals totals)
    : records_(std::move(records)), totals_(totals) {
    order_.resize(records_->size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
}

FileEntry FileList::operator[](std::size_t position) const {
    return record(order_[position]);
}

FileEntry FileList::record(std::uint32_t index) const {
    return entry_of(records_->at(index));
}

std::size_t FileList::record_count() const {
    return records_ ? records_->size() : 0;
}

bool FileList::record_is_ascii(std::uint32_t index) const {
    return (records_->at(index).flags & scan_detail::ascii_flag) != 0;
}

platform::SystemPath FileList::system_path(std::size_t position) const {
    return records_->system_path(order_[position]);
}

FileInfo FileList::info(std::size_t position) const {
    const FileEntry entry = (*this)[position];
    return FileInfo{std::string(entry.path), entry.size, entry.is_dir, entry.modified,
                    system_path(position)};
}

std::vector<FileInfo> FileList::infos() const {
    std::vector<FileInfo> all;
    all.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) {
        all.push_back(info(i));
    }
    return all;
}

std::optional<std::size_t> FileList::find(std::string_view text,
                                          const platform::SystemPath& system) const {
    for (std::size_t i = 0; i < size(); ++i) {
        if ((*this)[i].path == text && system_path(i) == system) {
            return i;
        }
    }
    return std::nullopt;
}

void FileList::erase(std::size_t position) {
    const FileEntry entry = (*this)[position];
    if (entry.is_dir) {
        --totals_.dirs;
    } else {
        --totals_.files;
        totals_.bytes -= std::min(totals_.bytes, entry.size);
    }
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position));
}

void FileList::reorder(std::vector<std::uint32_t> records) {
    if (records.size() != order_.size()) {
        // Some records went meanwhile: keep only those still here.
        std::vector<bool> present(records_ ? records_->size() : 0);
        for (const std::uint32_t index : order_) {
            present[index] = true;
        }
        std::erase_if(records, [&](std::uint32_t index) { return !present[index]; });
    }
    order_ = std::move(records);
}

bool operator==(const FileList& a, const FileList& b) {
    return a.infos() == b.infos();
}

bool operator==(const FileList& a, const std::vector<FileInfo>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        FileInfo expected = b[i];
        if (expected.system_path.empty()) {
            expected.system_path = platform::system_path_from_text(expected.path);
        }
        if (a.info(i) != expected) {
            return false;
        }
    }
    return true;
}

FileListBuilder::FileListBuilder(std::string_view root_text, platform::SystemPath root_system)
    : records_(std::make_unique<scan_detail::FileRecords>(root_text, std::move(root_system))) {}

FileListBuilder::~FileListBuilder() = default;

std::size_t FileListBuilder::size() const {
    return records_->size();
}

void FileListBuilder::append(std::string_view path, std::uint64_t size, bool is_dir,
                             std::uint64_t modified, const platform::SystemPath* exact_system) {
    records_->append(path, size, is_dir, modified, exact_system);
    count_entry(totals_, FileEntry{path, size, is_dir, modified});
}

FileList FileListBuilder::finish() && {
    // Freeing a list this long takes milliseconds, too long for the window's thread, which may
    // be the one that lets go of it last.
    constexpr std::size_t records_freed_in_background = 100'000;
    if (records_->size() < records_freed_in_background) {
        return FileList(std::shared_ptr<const scan_detail::FileRecords>(std::move(records_)),
                        totals_);
    }
    auto free_elsewhere = [](const scan_detail::FileRecords* records) {
        release_in_background([records] { delete records; });
    };
    return FileList(
        std::shared_ptr<const scan_detail::FileRecords>(records_.release(), free_elsewhere),
        totals_);
}

} // namespace vantory
