#include "scan/ordering.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unordered_map>
#include <utility>

namespace vantory {

namespace {

// Each record is sorted under a 64-bit key that decides most comparisons on its own, next to its
// index, so the sort moves small pairs through memory it reads in order; only records whose keys
// tie are compared further, by their texts.
struct Keyed {
    std::uint64_t key;
    std::uint32_t record;
};

constexpr unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// The texts a name order compares: for an ASCII path the path itself, whose lowercase mapping
// only turns A-Z into a-z and is done on the fly by fold(); for any other the Unicode full
// lowercase mapping of the whole path in the root locale (a final capital sigma becomes ς, İ
// becomes i + U+0307), made once for this sort. The mapping never yields A-Z, so folding such a
// text again changes nothing, and one comparison serves both kinds.
class NameTexts {
public:
    explicit NameTexts(const FileList& files) : files_(files) {
        for (const std::uint32_t record : files.record_order()) {
            if (!files.record_is_ascii(record)) {
                std::string lowered;
                icu::UnicodeString::fromUTF8(files.record(record).path)
                    .toLower(icu::Locale::getRoot())
                    .toUTF8String(lowered);
                lowered_.emplace(record, std::move(lowered));
            }
        }
    }

    std::string_view text(std::uint32_t record) const {
        if (files_.record_is_ascii(record)) {
            return files_.record(record).path;
        }
        return lowered_.at(record);
    }

private:
    const FileList& files_;
    std::unordered_map<std::uint32_t, std::string> lowered_;
};

std::uint64_t load_word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Where the two texts first differ once folded, from `from` on; min of the sizes when one is the
// beginning of the other. Equal bytes fold equally, so runs of them are skipped a word at a time.
std::size_t folded_mismatch(std::string_view a, std::string_view b, std::size_t from) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = from;
    while (i < common) {
        while (i + 8 <= common) {
            const std::uint64_t differ = load_word(a.data() + i) ^ load_word(b.data() + i);
            if (differ != 0) {
                const int bits = std::endian::native == std::endian::little
                                     ? std::countr_zero(differ)
                                     : std::countl_zero(differ);
                i += static_cast<std::size_t>(bits) / 8;
                break;
            }
            i += 8;
        }
        while (i < common && a[i] == b[i]) {
            ++i;
        }
        if (i == common) {
            break;
        }
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) {
            return i;
        }
        ++i;
    }
    return common;
}

// Less-than on the folded texts' bytes, unsigned, the shorter first where one begins the other.
bool folded_less(std::string_view a, std::string_view b, std::size_t from) {
    const std::size_t at = folded_mismatch(a, b, from);
    if (at < a.size() && at < b.size()) {
        return fold(static_cast<unsigned char>(a[at])) < fold(static_cast<unsigned char>(b[at]));
    }
    return a.size() < b.size();
}

// The eight folded bytes from `from` on, big-endian, so that keys order as the texts do. Paths
// hold no NUL byte, so padding a short text with zeros puts it before every longer one.
std::uint64_t name_key(std::string_view text, std::size_t from) {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t at = from + i;
        key = (key << 8) | (at < text.size() ? fold(static_cast<unsigned char>(text[at])) : 0u);
    }
    return key;
}

// How many leading folded bytes every text shares (every path begins with the scanned root), so
// that the keys are taken where the texts begin to differ.
std::size_t shared_prefix(const FileList& files, const NameTexts& texts) {
    const std::vector<std::uint32_t>& records = files.record_order();
    const std::string_view first = texts.text(records.front());
    std::size_t shared = first.size();
    for (const std::uint32_t record : records) {
        shared = std::min(shared, folded_mismatch(first, texts.text(record), 0));
        if (shared == 0) {
            break;
        }
    }
    return shared;
}

std::vector<std::uint32_t> records_of(const std::vector<Keyed>& keyed) {
    std::vector<std::uint32_t> records;
    records.reserve(keyed.size());
    for (const Keyed& entry : keyed) {
        records.push_back(entry.record);
    }
    return records;
}

// A descending order sorts the complemented key ascending, so every order is one stable sort.
std::vector<Keyed> number_keys(const FileList& files, bool by_size, bool descending) {
    std::vector<Keyed> keyed;
    keyed.reserve(files.size());
    for (const std::uint32_t record : files.record_order()) {
        const FileEntry entry = files.record(record);
        const std::uint64_t key = by_size ? entry.size : entry.modified;
        keyed.push_back(Keyed{descending ? ~key : key, record});
    }
    return keyed;
}

std::vector<std::uint32_t> by_number(const FileList& files, bool by_size, bool descending) {
    std::vector<Keyed> keyed = number_keys(files, by_size, descending);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    return records_of(keyed);
}

std::vector<std::uint32_t> by_name(const FileList& files, bool descending,
                                   const std::stop_token& stop) {
    const NameTexts texts(files);
    if (stop.stop_requested()) {
        return files.record_order();
    }
    const std::size_t from = shared_prefix(files, texts);
    std::vector<Keyed> keyed;
    keyed.reserve(files.size());
    for (const std::uint32_t record : files.record_order()) {
        const std::uint64_t key = name_key(texts.text(record), from);
        keyed.push_back(Keyed{descending ? ~key : key, record});
    }
    // Keys that tie hold the same eight bytes from `from` on, so the texts differ after them.
    const std::size_t after_key = from + 8;
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.key != b.key) {
            return a.key < b.key;
        }
        const std::string_view ta = texts.text(a.record);
        const std::string_view tb = texts.text(b.record);
        return descending
                   ? folded_less(tb, ta, std::min(after_key, std::min(ta.size(), tb.size())))
                   : folded_less(ta, tb, std::min(after_key, std::min(ta.size(), tb.size())));
    });
    return records_of(keyed);
}

} // namespace

std::vector<std::uint32_t> sorted_records(const FileList& files, SortOrder order,
                                          std::stop_token stop) {
    if (files.size() < 2) {
        return files.record_order();
    }
    switch (order) {
    case SortOrder::NameAZ:
        return by_name(files, false, stop);
    case SortOrder::NameZA:
        return by_name(files, true, stop);
    case SortOrder::SizeLargest:
        return by_number(files, true, true);
    case SortOrder::SizeSmallest:
        return by_number(files, true, false);
    case SortOrder::Newest:
        return by_number(files, false, true);
    case SortOrder::Oldest:
        return by_number(files, false, false);
    }
    return files.record_order();
}

void sort_files(FileList& files, SortOrder order) {
    if (files.size() < 2) {
        return;
    }
    files.reorder(sorted_records(files, order));
}

void sort_files(std::vector<FileInfo>& files, SortOrder order) {
    if (files.size() < 2) {
        return;
    }
    // The list's records are numbered in the vector's order; each record moves once.
    const std::vector<std::uint32_t> sorted = sorted_records(FileList(files), order);
    std::vector<FileInfo> moved;
    moved.reserve(files.size());
    for (const std::uint32_t record : sorted) {
        moved.push_back(std::move(files[record]));
    }
    files = std::move(moved);
}

} // namespace vantory
