#include "scan/ordering.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <deque>
#include <string>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <utility>

namespace vantory {

namespace {

// Each record is sorted under a 64-bit key that decides most comparisons on its own, next to its
// index, so the sort moves small items through memory it reads in order.
struct Keyed {
    std::uint64_t key;
    std::uint32_t record;
};

// For a name order, also the text compared, so that making the next key reads the text alone.
struct NameKeyed {
    std::uint64_t key;
    const char* text;
    std::uint32_t length;
    std::uint32_t record;

    std::string_view view() const { return {text, length}; }
};

constexpr unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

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

// Each byte of `word` that is an ASCII capital letter turned into its small one, all eight at
// once: a byte's high bit is set in `capital` when its low seven bits lie in A-Z and its own
// high bit is clear; the sums stay within their bytes.
std::uint64_t fold_word(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t high_bits = 0x80 * ones;
    const std::uint64_t low_seven = word & ~high_bits;
    const std::uint64_t from_a = low_seven + (0x80 - 'A') * ones;
    const std::uint64_t past_z = low_seven + (0x80 - 'Z' - 1) * ones;
    const std::uint64_t capital = from_a & ~past_z & ~word & high_bits;
    return word | (capital >> 2); // 0x80 >> 2 is the 0x20 between a capital and its small letter
}

// The eight folded bytes from `from` on, big-endian, so that keys order as the texts do. Paths
// hold no NUL byte, so padding a short text with zeros puts it before every longer one.
std::uint64_t name_key(std::string_view text, std::size_t from) {
    std::uint64_t word = 0;
    if (from < text.size()) {
        std::memcpy(&word, text.data() + from, std::min<std::size_t>(8, text.size() - from));
    }
    word = fold_word(word);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// The records in the order the sorted items hold them.
template <class Item> std::vector<std::uint32_t> records_of(const std::vector<Item>& keyed) {
    std::vector<std::uint32_t> records;
    records.reserve(keyed.size());
    for (const Item& entry : keyed) {
        records.push_back(entry.record);
    }
    return records;
}

// Both kinds of item sort by their key alone; stable sorts keep the order of items that tie.
constexpr auto by_key = [](const auto& a, const auto& b) { return a.key < b.key; };

// How many items a sort handles between two looks at its stop token: a fraction of a
// millisecond of work, so a stopped sort ends at once and the looks cost nothing measurable.
constexpr std::size_t items_between_stop_checks = std::size_t{1} << 16;

bool stop_due(std::size_t done, const std::stop_token& stop) {
    return done % items_between_stop_checks == 0 && stop.stop_requested();
}

// Below this many items a comparison sort is quicker than counting 256 buckets eight times.
constexpr std::size_t fewest_items_sorted_by_radix = 256;

// Sorts the items by key, stably, as std::stable_sort does, in one pass per byte of the key from
// the lowest (a least-significant-digit radix sort); a byte that every key has alike is skipped.
// `spare` is working room, grown as needed. Returns early, items in no useful order, once `stop`
// is requested.
template <class Item>
void radix_sort_by_key(Item* items, std::size_t count, std::vector<Item>& spare,
                       const std::stop_token& stop) {
    if (count < fewest_items_sorted_by_radix) {
        std::stable_sort(items, items + count, by_key);
        return;
    }
    constexpr std::size_t bytes = sizeof(std::uint64_t);
    std::array<std::array<std::size_t, 256>, bytes> counts{};
    for (std::size_t i = 0; i < count; ++i) {
        if (stop_due(i, stop)) {
            return;
        }
        const std::uint64_t key = items[i].key;
        for (std::size_t byte = 0; byte < bytes; ++byte) {
            ++counts[byte][(key >> (8 * byte)) & 0xFF];
        }
    }
    if (spare.size() < count) {
        spare.resize(count);
    }
    Item* from = items;
    Item* to = spare.data();
    for (std::size_t byte = 0; byte < bytes; ++byte) {
        std::array<std::size_t, 256>& starts = counts[byte];
        const std::size_t shift = 8 * byte;
        if (starts[(items[0].key >> shift) & 0xFF] == count) {
            continue;
        }
        std::size_t next = 0;
        for (std::size_t& start : starts) {
            next += std::exchange(start, next);
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (stop_due(i, stop)) {
                return;
            }
            to[starts[(from[i].key >> shift) & 0xFF]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != items) {
        std::copy(from, from + count, items);
    }
}

enum class NumberKey { Size, Modified };
enum class Direction { Ascending, Descending };

// A descending order sorts the complemented key ascending, so every order is one stable sort.
std::vector<Keyed> number_keys(const FileList& files, NumberKey key_of, Direction direction,
                               const std::stop_token& stop) {
    std::vector<Keyed> keyed;
    keyed.reserve(files.size());
    for (const std::uint32_t record : files.record_order()) {
        if (stop_due(keyed.size(), stop)) {
            break;
        }
        const FileEntry entry = files.record(record);
        const std::uint64_t key = key_of == NumberKey::Size ? entry.size : entry.modified;
        keyed.push_back(Keyed{direction == Direction::Descending ? ~key : key, record});
    }
    return keyed;
}

std::vector<std::uint32_t> by_number(const FileList& files, NumberKey key_of, Direction direction,
                                     const std::stop_token& stop) {
    std::vector<Keyed> keyed = number_keys(files, key_of, direction, stop);
    std::vector<Keyed> spare;
    radix_sort_by_key(keyed.data(), keyed.size(), spare, stop);
    if (stop.stop_requested()) {
        return files.record_order();
    }
    return records_of(keyed);
}

// The records of keyed[begin, end) hold the same folded bytes before `from` and carry their keys
// for the eight bytes from `from` on. Sorts them by those keys and then each run of records whose
// keys tie by the next eight bytes, and so on, so that every text is read about once per eight
// bytes it shares with another, never once per comparison. Each step is a stable sort, so texts
// that fold to the same bytes keep their order.
void sort_by_name_keys(std::vector<NameKeyed>& keyed, std::vector<NameKeyed>& spare,
                       std::size_t begin, std::size_t end, std::size_t from, Direction direction,
                       const std::stop_token& stop) {
    const bool descending = direction == Direction::Descending;
    radix_sort_by_key(keyed.data() + begin, end - begin, spare, stop);
    for (std::size_t run = begin; run < end && !stop.stop_requested();) {
        std::size_t next = run + 1;
        while (next < end && keyed[next].key == keyed[run].key) {
            ++next;
        }
        const std::uint64_t key = descending ? ~keyed[run].key : keyed[run].key;
        // A last byte of zero is padding: texts that tie up to their end are equal.
        if (next - run > 1 && (key & 0xFF) != 0) {
            for (std::size_t i = run; i < next; ++i) {
                const std::uint64_t longer = name_key(keyed[i].view(), from + 8);
                keyed[i].key = descending ? ~longer : longer;
            }
            sort_by_name_keys(keyed, spare, run, next, from + 8, direction, stop);
        }
        run = next;
    }
}

// The texts a name order compares: for an ASCII path the path itself, whose lowercase mapping
// only turns A-Z into a-z and is done on the fly by fold(); for any other the Unicode full
// lowercase mapping of the whole path in the root locale (a final capital sigma becomes ς, İ
// becomes i + U+0307), made once for this sort and kept in `lowered`. The mapping never yields
// A-Z, so folding such a text again changes nothing, and one comparison serves both kinds.
// Each item is put at its record's place in the list, with its first key taken where the texts
// begin to differ (every path begins with the scanned root): from `shared` bytes on. The texts are
// read in storage order, which is where they lie in memory, rather than in the list's order, which
// jumps about.
std::vector<NameKeyed> name_keys(const FileList& files, std::deque<std::string>& lowered,
                                 Direction direction, const std::stop_token& stop,
                                 std::size_t& shared) {
    const std::vector<std::uint32_t>& order = files.record_order();
    constexpr std::uint32_t absent = ~std::uint32_t{0};
    std::vector<std::uint32_t> position(files.record_count(), absent);
    for (std::size_t i = 0; i < order.size(); ++i) {
        position[order[i]] = static_cast<std::uint32_t>(i);
    }
    std::vector<NameKeyed> keyed(order.size());
    std::string_view first;
    shared = 0;
    for (std::uint32_t record = 0; record < position.size(); ++record) {
        if (stop_due(record, stop)) {
            return keyed;
        }
        if (position[record] == absent) {
            continue;
        }
        std::string_view text = files.record(record).path;
        if (!files.record_is_ascii(record)) {
            std::string& mapped = lowered.emplace_back();
            icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(mapped);
            text = mapped;
        }
        if (first.data() == nullptr) {
            first = text;
            shared = text.size();
        }
        shared = std::min(shared, folded_mismatch(first, text, 0));
        keyed[position[record]] =
            NameKeyed{0, text.data(), static_cast<std::uint32_t>(text.size()), record};
    }
    for (std::uint32_t record = 0; record < position.size(); ++record) {
        if (stop_due(record, stop)) {
            return keyed;
        }
        if (position[record] == absent) {
            continue;
        }
        NameKeyed& item = keyed[position[record]];
        const std::uint64_t key = name_key(
            files.record_is_ascii(record) ? files.record(record).path : item.view(), shared);
        item.key = direction == Direction::Descending ? ~key : key;
    }
    return keyed;
}

std::vector<std::uint32_t> by_name(const FileList& files, Direction direction,
                                   const std::stop_token& stop) {
    std::deque<std::string> lowered;
    std::size_t shared = 0;
    std::vector<NameKeyed> keyed = name_keys(files, lowered, direction, stop, shared);
    if (stop.stop_requested()) {
        return files.record_order();
    }
    std::vector<NameKeyed> spare;
    sort_by_name_keys(keyed, spare, 0, keyed.size(), shared, direction, stop);
    if (stop.stop_requested()) {
        return files.record_order();
    }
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
        return by_name(files, Direction::Ascending, stop);
    case SortOrder::NameZA:
        return by_name(files, Direction::Descending, stop);
    case SortOrder::SizeLargest:
        return by_number(files, NumberKey::Size, Direction::Descending, stop);
    case SortOrder::SizeSmallest:
        return by_number(files, NumberKey::Size, Direction::Ascending, stop);
    case SortOrder::Newest:
        return by_number(files, NumberKey::Modified, Direction::Descending, stop);
    case SortOrder::Oldest:
        return by_number(files, NumberKey::Modified, Direction::Ascending, stop);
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
