#include "scan/ordering.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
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
    if (from + 8 <= text.size()) {
        word = load_word(text.data() + from);
    } else if (from < text.size()) {
        const std::size_t left = text.size() - from;
        if (std::endian::native == std::endian::little && text.size() >= 8) {
            // The text's last eight bytes, moved down past those before `from`: one load, where
            // copying the bytes one by one would wait on the processor's store buffer.
            word = load_word(text.data() + text.size() - 8) >> (8 * (8 - left));
        } else {
            std::memcpy(&word, text.data() + from, left);
        }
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

constexpr std::uint32_t absent = ~std::uint32_t{0};

// Where each record stands in the list, or `absent` for one erased from it.
std::vector<std::uint32_t> list_positions(const FileList& files) {
    const std::vector<std::uint32_t>& order = files.record_order();
    std::vector<std::uint32_t> position(files.record_count(), absent);
    for (std::size_t i = 0; i < order.size(); ++i) {
        position[order[i]] = static_cast<std::uint32_t>(i);
    }
    return position;
}

enum class NumberKey { Size, Modified };
enum class Direction { Ascending, Descending };

// A descending order sorts the complemented key ascending, so every order is one stable sort.
// The records are read in storage order, which is where they lie in memory, and each item is put
// at its record's place in the list.
std::vector<Keyed> number_keys(const FileList& files, NumberKey key_of, Direction direction,
                               const std::stop_token& stop) {
    const std::vector<std::uint32_t> position = list_positions(files);
    std::vector<Keyed> keyed(files.size());
    for (std::uint32_t record = 0; record < position.size(); ++record) {
        if (stop_due(record, stop)) {
            break;
        }
        if (position[record] == absent) {
            continue;
        }
        const FileEntry entry = files.record(record);
        const std::uint64_t key = key_of == NumberKey::Size ? entry.size : entry.modified;
        keyed[position[record]] = Keyed{direction == Direction::Descending ? ~key : key, record};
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

// Up to this many items, moving each back past the larger keys is quickest.
constexpr std::size_t most_items_sorted_by_insertion = 16;
// Up to this many items (about 1.5 MB), one pass per key byte through working room of the same
// size stays within the processor's cache. Longer stretches are split in place first, so the
// room never grows past this.
constexpr std::size_t most_items_sorted_out_of_place = std::size_t{1} << 16;

void insertion_sort_by_key(NameKeyed* items, std::size_t count) {
    for (std::size_t i = 1; i < count; ++i) {
        const NameKeyed item = items[i];
        std::size_t j = i;
        for (; j > 0 && item.key < items[j - 1].key; --j) {
            items[j] = items[j - 1];
        }
        items[j] = item;
    }
}

// Puts the items in order of one byte of their key, in place, given how many items hold each
// value (an American flag sort pass): each item out of place is swapped into its value's part
// until the one taken in return belongs where it was.
void split_by_byte(NameKeyed* items, std::size_t shift,
                   const std::array<std::uint32_t, 256>& counts,
                   std::array<std::size_t, 257>& bounds) {
    bounds[0] = 0;
    for (std::size_t value = 0; value < 256; ++value) {
        bounds[value + 1] = bounds[value] + counts[value];
    }
    std::array<std::size_t, 256> next{};
    std::copy(bounds.begin(), bounds.end() - 1, next.begin());
    const auto value_of = [shift](const NameKeyed& item) { return (item.key >> shift) & 0xFF; };
    for (std::size_t value = 0; value < 256; ++value) {
        while (next[value] < bounds[value + 1]) {
            NameKeyed item = items[next[value]];
            std::size_t home = value_of(item);
            while (home != value) {
                std::swap(item, items[next[home]++]);
                home = value_of(item);
            }
            items[next[value]++] = item;
        }
    }
}

// Sorts the items by key, leaving those with equal keys in any order: a name order breaks such
// ties itself. A stretch longer than `spare` holds is split in place by its most significant
// byte that differs (a most-significant-digit radix pass) until each part fits; a part is then
// sorted in one pass per differing byte from the lowest, through `spare`. Returns early, items
// in no useful order, once `stop` is requested.
void sort_by_key_in_any_order(NameKeyed* items, std::size_t count, NameKeyed* spare,
                              std::size_t spare_size, const std::stop_token& stop) {
    if (count <= most_items_sorted_by_insertion) {
        insertion_sort_by_key(items, count);
        return;
    }
    if (count < fewest_items_sorted_by_radix) {
        std::sort(items, items + count, by_key);
        return;
    }
    if (count > spare_size) {
        // Only the most significant byte that differs is counted: the parts count their own.
        std::uint64_t differ = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (stop_due(i, stop)) {
                return;
            }
            differ |= items[i].key ^ items[0].key;
        }
        if (differ == 0) {
            return; // every key is the same
        }
        const std::size_t shift = static_cast<std::size_t>(63 - std::countl_zero(differ)) / 8 * 8;
        std::array<std::uint32_t, 256> counts{};
        for (std::size_t i = 0; i < count; ++i) {
            ++counts[(items[i].key >> shift) & 0xFF];
        }
        std::array<std::size_t, 257> bounds{};
        split_by_byte(items, shift, counts, bounds);
        for (std::size_t value = 0; value < 256; ++value) {
            if (stop.stop_requested()) {
                return;
            }
            const std::size_t begin = bounds[value];
            sort_by_key_in_any_order(items + begin, bounds[value + 1] - begin, spare, spare_size,
                                     stop);
        }
        return;
    }
    constexpr std::size_t bytes = sizeof(std::uint64_t);
    std::array<std::array<std::uint32_t, 256>, bytes> counts{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t key = items[i].key;
        for (std::size_t byte = 0; byte < bytes; ++byte) {
            ++counts[byte][(key >> (8 * byte)) & 0xFF];
        }
    }
    const auto differs = [&](std::size_t byte) {
        return counts[byte][(items[0].key >> (8 * byte)) & 0xFF] != count;
    };
    NameKeyed* from = items;
    NameKeyed* to = spare;
    for (std::size_t byte = 0; byte < bytes; ++byte) {
        if (!differs(byte)) {
            continue;
        }
        std::array<std::uint32_t, 256>& starts = counts[byte];
        const std::size_t shift = 8 * byte;
        std::uint32_t next = 0;
        for (std::uint32_t& start : starts) {
            next += std::exchange(start, next);
        }
        for (std::size_t i = 0; i < count; ++i) {
            to[starts[(from[i].key >> shift) & 0xFF]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != items) {
        std::copy(from, from + count, items);
    }
}

// How many items ahead the next key's text is asked for while keys are read: the texts lie all
// over memory, and asking early lets the processor fetch many of them at once.
constexpr std::size_t texts_fetched_ahead = 32;

// A stretch of items whose texts hold the same folded bytes before `from` and whose keys are
// those of the eight bytes from `from` on.
struct NameRun {
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t from;
};

// Sorts the items by their keys and then each run of items whose keys tie by the next eight bytes,
// and so on, so that every text is read about once per eight bytes it shares with another, never
// once per comparison. Texts that fold to the same bytes end in one run, which takes the order of
// the list (`position` of each record). The next keys of a whole stretch are read before any of
// its runs is sorted, so that the processor fetches many texts at once.
void sort_by_name_keys(std::vector<NameKeyed>& keyed, std::size_t shared, Direction direction,
                       const std::vector<std::uint32_t>& position, const std::stop_token& stop) {
    const bool descending = direction == Direction::Descending;
    const std::size_t spare_size = std::min(keyed.size(), most_items_sorted_out_of_place);
    const auto spare = std::make_unique_for_overwrite<NameKeyed[]>(spare_size);
    std::vector<NameRun> pending{
        NameRun{0, static_cast<std::uint32_t>(keyed.size()), static_cast<std::uint32_t>(shared)}};
    std::size_t handled = 0;
    std::size_t next_look = 0;
    while (!pending.empty()) {
        if (handled >= next_look) {
            if (stop.stop_requested()) {
                return;
            }
            next_look = handled + items_between_stop_checks;
        }
        const NameRun run = pending.back();
        pending.pop_back();
        NameKeyed* items = keyed.data() + run.begin;
        const std::size_t count = run.end - run.begin;
        handled += count;
        sort_by_key_in_any_order(items, count, spare.get(), spare_size, stop);
        for (std::size_t first = 0; first < count;) {
            std::size_t next = first + 1;
            while (next < count && items[next].key == items[first].key) {
                ++next;
            }
            const std::uint64_t key = descending ? ~items[first].key : items[first].key;
            if (next - first < 2) {
                // a text alone in its run is in place
            } else if ((key & 0xFF) == 0) {
                // A last byte of zero is padding: texts that tie up to their end are equal.
                std::sort(items + first, items + next, [&](const NameKeyed& a, const NameKeyed& b) {
                    return position[a.record] < position[b.record];
                });
            } else {
                for (std::size_t i = first; i < next; ++i) {
                    if (i + texts_fetched_ahead < count) {
                        __builtin_prefetch(items[i + texts_fetched_ahead].text + run.from + 8);
                    }
                    const std::uint64_t longer = name_key(items[i].view(), run.from + 8);
                    items[i].key = descending ? ~longer : longer;
                }
                pending.push_back(NameRun{static_cast<std::uint32_t>(run.begin + first),
                                          static_cast<std::uint32_t>(run.begin + next),
                                          run.from + 8});
            }
            first = next;
        }
    }
}

// The texts a name order compares: for an ASCII path the path itself, whose lowercase mapping
// only turns A-Z into a-z and is done on the fly by fold(); for any other the Unicode full
// lowercase mapping of the whole path in the root locale (a final capital sigma becomes ς, İ
// becomes i + U+0307), made once for this sort and kept in `lowered`. The mapping never yields
// A-Z, so folding such a text again changes nothing, and one comparison serves both kinds.
// The items are made in storage order, which is where the texts lie in memory, rather than in
// the list's order, which jumps about; `position` keeps each record's place in the list. Every
// first key is taken where the texts begin to differ (every path begins with the scanned root):
// from `shared` bytes on.
std::vector<NameKeyed> name_keys(const FileList& files, std::deque<std::string>& lowered,
                                 Direction direction, const std::stop_token& stop,
                                 std::vector<std::uint32_t>& position, std::size_t& shared) {
    position = list_positions(files);
    std::vector<NameKeyed> keyed;
    keyed.reserve(files.size());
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
        keyed.push_back(NameKeyed{0, text.data(), static_cast<std::uint32_t>(text.size()), record});
    }
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (stop_due(i, stop)) {
            return keyed;
        }
        const std::uint64_t key = name_key(keyed[i].view(), shared);
        keyed[i].key = direction == Direction::Descending ? ~key : key;
    }
    return keyed;
}

std::vector<std::uint32_t> by_name(const FileList& files, Direction direction,
                                   const std::stop_token& stop) {
    std::deque<std::string> lowered;
    std::vector<std::uint32_t> position;
    std::size_t shared = 0;
    std::vector<NameKeyed> keyed = name_keys(files, lowered, direction, stop, position, shared);
    if (stop.stop_requested()) {
        return files.record_order();
    }
    sort_by_name_keys(keyed, shared, direction, position, stop);
    if (stop.stop_requested()) {
        return files.record_order();
    }
    // The positions are no longer needed: their room takes the answer.
    position.resize(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        position[i] = keyed[i].record;
    }
    return position;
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
