#include "scan/ordering.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vantory {

namespace {

// The name orders compare the Unicode full lowercase mapping of the whole path, root locale (so a
// final capital sigma becomes ς and İ becomes i + U+0307), by its UTF-8 bytes taken as unsigned.
// Under that mapping an all-ASCII text only has A-Z mapped to a-z, and the mapping of any text
// holds no A-Z. So the key of an ASCII path is the path itself, compared with A-Z folded on the
// fly (no copy), and the key of any other path is its ICU mapping, on which the same folding
// changes nothing.
std::string_view name_key(const std::string& path, std::vector<std::string>& storage) {
    for (const char c : path) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            std::string& lowered = storage.emplace_back();
            icu::UnicodeString::fromUTF8(path).toLower(icu::Locale::getRoot()).toUTF8String(
                lowered);
            return lowered;
        }
    }
    return path;
}

constexpr std::uint64_t every_byte(std::uint8_t byte) { return 0x0101010101010101ULL * byte; }

// Eight bytes at once with A-Z mapped to a-z; bytes from 0x80 up are left alone.
constexpr std::uint64_t fold_ascii8(std::uint64_t bytes) {
    const std::uint64_t heptets = bytes & every_byte(0x7F);
    const std::uint64_t above_z = heptets + every_byte(0x7F - 'Z'); // top bit: byte > 'Z'
    const std::uint64_t from_a = heptets + every_byte(0x80 - 'A');  // top bit: byte >= 'A'
    const std::uint64_t upper = (from_a ^ above_z) & ~bytes & every_byte(0x80);
    return bytes | (upper >> 2); // 0x80 >> 2 == 0x20, the case bit
}

constexpr unsigned char fold_ascii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Loads eight bytes so that comparing the numbers compares the bytes in order.
std::uint64_t load_in_order(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        word = ((word & 0x00000000FFFFFFFFULL) << 32) | ((word & 0xFFFFFFFF00000000ULL) >> 32);
        word = ((word & 0x0000FFFF0000FFFFULL) << 16) | ((word & 0xFFFF0000FFFF0000ULL) >> 16);
        word = ((word & 0x00FF00FF00FF00FFULL) << 8) | ((word & 0xFF00FF00FF00FF00ULL) >> 8);
    }
    return word;
}

// Whether `a` is below `b` when both have A-Z folded: the bytes compared one by one as unsigned,
// a text that is the beginning of the other being the smaller.
bool folded_less(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x == y) {
            continue;
        }
        x = fold_ascii8(load_in_order(a.data() + i));
        y = fold_ascii8(load_in_order(b.data() + i));
        if (x != y) {
            return x < y;
        }
    }
    for (; i < common; ++i) {
        const unsigned char x = fold_ascii(static_cast<unsigned char>(a[i]));
        const unsigned char y = fold_ascii(static_cast<unsigned char>(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

// Stable sort of `files` by one key per record. The keys travel with the records' indices in
// one small array, so a comparison touches nothing else; then the records are put in place by
// following the permutation's cycles, one move each, without a second list.
template <class Key, class KeyOf, class Before>
void sort_by_keys(std::vector<FileInfo>& files, KeyOf key_of, Before before) {
    struct Keyed {
        Key key;
        std::uint32_t index; // the record that belongs at this position
    };
    std::vector<Keyed> keyed;
    keyed.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        keyed.push_back(Keyed{key_of(files[i]), static_cast<std::uint32_t>(i)});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const Keyed& a, const Keyed& b) { return before(a.key, b.key); });
    for (std::size_t start = 0; start < keyed.size(); ++start) {
        if (keyed[start].index == start) {
            continue; // in place already, or placed by an earlier cycle
        }
        FileInfo held = std::move(files[start]);
        std::size_t position = start;
        for (;;) {
            const std::size_t source = keyed[position].index;
            keyed[position].index = static_cast<std::uint32_t>(position);
            if (source == start) {
                files[position] = std::move(held);
                break;
            }
            files[position] = std::move(files[source]);
            position = source;
        }
    }
}

} // namespace

void sort_files(std::vector<FileInfo>& files, SortOrder order) {
    if (files.size() < 2) {
        return;
    }
    std::vector<std::string> lowered; // the keys of the paths that are not all ASCII
    const auto name = [&](const FileInfo& file) { return name_key(file.path, lowered); };
    const auto size = [](const FileInfo& file) { return file.size; };
    const auto modified = [](const FileInfo& file) { return file.modified; };
    const auto ascending = [](std::uint64_t a, std::uint64_t b) { return a < b; };
    const auto descending = [](std::uint64_t a, std::uint64_t b) { return b < a; };
    switch (order) {
    case SortOrder::NameAZ:
    case SortOrder::NameZA:
        lowered.reserve(files.size()); // at most one per record: never moves under the views
        if (order == SortOrder::NameAZ) {
            sort_by_keys<std::string_view>(files, name, folded_less);
        } else {
            sort_by_keys<std::string_view>(
                files, name, [](std::string_view a, std::string_view b) { return folded_less(b, a); });
        }
        return;
    case SortOrder::SizeLargest:
        sort_by_keys<std::uint64_t>(files, size, descending);
        return;
    case SortOrder::SizeSmallest:
        sort_by_keys<std::uint64_t>(files, size, ascending);
        return;
    case SortOrder::Newest:
        sort_by_keys<std::uint64_t>(files, modified, descending);
        return;
    case SortOrder::Oldest:
        sort_by_keys<std::uint64_t>(files, modified, ascending);
        return;
    }
}

} // namespace vantory
