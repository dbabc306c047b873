#include "scan/ordering.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <utility>

namespace vantory {

namespace {

// The Unicode full lowercase mapping of the whole path in the root locale, so a final capital
// sigma becomes ς and İ becomes i + U+0307 whatever the user's language.
std::string lowercase(const std::string& path) {
    std::string lowered;
    // On ASCII text that mapping only turns A-Z into a-z. Most paths are ASCII, and ICU's round
    // trip through UTF-16 would otherwise take most of the sort's time.
    if (std::all_of(path.begin(), path.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        lowered.reserve(path.size());
        for (const char c : path) {
            lowered += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return lowered;
    }
    icu::UnicodeString::fromUTF8(path).toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

std::vector<std::string> name_keys(const std::vector<FileInfo>& files) {
    std::vector<std::string> keys;
    keys.reserve(files.size());
    for (const FileInfo& file : files) {
        keys.push_back(lowercase(file.path));
    }
    return keys;
}

std::vector<std::uint64_t> number_keys(const std::vector<FileInfo>& files,
                                       std::uint64_t FileInfo::*field) {
    std::vector<std::uint64_t> keys;
    keys.reserve(files.size());
    for (const FileInfo& file : files) {
        keys.push_back(file.*field);
    }
    return keys;
}

// Stable sort by one key per record, made once instead of at every comparison. The positions
// are sorted rather than the records, so a comparison touches only two keys; then each record
// moves once into its new place.
template <class Key, class Before>
void sort_by_keys(std::vector<FileInfo>& files, const std::vector<Key>& keys, Before before) {
    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return before(keys[a], keys[b]); });
    std::vector<FileInfo> sorted;
    sorted.reserve(files.size());
    for (const std::size_t position : order) {
        sorted.push_back(std::move(files[position]));
    }
    files = std::move(sorted);
}

} // namespace

void sort_files(std::vector<FileInfo>& files, SortOrder order) {
    if (files.size() < 2) {
        return;
    }
    // std::string compares its bytes as unsigned, which is code point order for UTF-8.
    switch (order) {
    case SortOrder::NameAZ:
        sort_by_keys(files, name_keys(files), std::less<>());
        return;
    case SortOrder::NameZA:
        sort_by_keys(files, name_keys(files), std::greater<>());
        return;
    case SortOrder::SizeLargest:
        sort_by_keys(files, number_keys(files, &FileInfo::size), std::greater<>());
        return;
    case SortOrder::SizeSmallest:
        sort_by_keys(files, number_keys(files, &FileInfo::size), std::less<>());
        return;
    case SortOrder::Newest:
        sort_by_keys(files, number_keys(files, &FileInfo::modified), std::greater<>());
        return;
    case SortOrder::Oldest:
        sort_by_keys(files, number_keys(files, &FileInfo::modified), std::less<>());
        return;
    }
}

} // namespace vantory
