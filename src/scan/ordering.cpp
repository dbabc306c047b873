#include "scan/ordering.h"

#include <algorithm>
#include <cstddef>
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
    icu::UnicodeString::fromUTF8(path).toLower(icu::Locale::getRoot()).toUTF8String(lowered);
    return lowered;
}

// Sorts the positions rather than the records, so a comparison touches only its keys; then
// moves each record once into its new place.
template <class Before> void sort_by_position(std::vector<FileInfo>& files, Before before) {
    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), before);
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
    switch (order) {
    case SortOrder::NameAZ:
    case SortOrder::NameZA: {
        // Made once per record: lowercasing at every comparison would dominate the sort.
        std::vector<std::string> keys;
        keys.reserve(files.size());
        for (const FileInfo& file : files) {
            keys.push_back(lowercase(file.path));
        }
        // std::string compares its bytes as unsigned, which is code point order for UTF-8.
        if (order == SortOrder::NameAZ) {
            sort_by_position(files,
                             [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        } else {
            sort_by_position(files,
                             [&](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
        }
        return;
    }
    case SortOrder::SizeLargest:
        sort_by_position(
            files, [&](std::size_t a, std::size_t b) { return files[a].size > files[b].size; });
        return;
    case SortOrder::SizeSmallest:
        sort_by_position(
            files, [&](std::size_t a, std::size_t b) { return files[a].size < files[b].size; });
        return;
    case SortOrder::Newest:
        sort_by_position(files, [&](std::size_t a, std::size_t b) {
            return files[a].modified > files[b].modified;
        });
        return;
    case SortOrder::Oldest:
        sort_by_position(files, [&](std::size_t a, std::size_t b) {
            return files[a].modified < files[b].modified;
        });
        return;
    }
}

} // namespace vantory
