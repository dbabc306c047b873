#pragma once

#include "scan/unlisted_folders.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vantory {

// What a list holds below one folder: the total size of its files and how many files and
// folders, at every depth.
struct FolderContents {
    std::uint64_t bytes = 0; // saturates at the largest 64-bit value
    std::uint64_t files = 0;
    std::uint64_t folders = 0;

    friend bool operator==(const FolderContents&, const FolderContents&) = default;
};

namespace scan_detail {

class FileRecords;

// Every folder of one scan with what the scan listed below it, made once, in one pass over the
// records in walk order (depth-first, each folder before everything inside it).
class FolderTotals {
public:
    FolderTotals() = default;
    // `unlisted`: the folders the walk recorded without listing them, by record and why, in
    // record order.
    FolderTotals(const FileRecords& records,
                 const std::vector<std::pair<std::uint32_t, UnlistedReason>>& unlisted);

    struct Folder {
        std::uint32_t record = 0;
        std::uint32_t parent = no_parent; // the folder holding it, by its place in folders()
        FolderContents below;
        std::optional<UnlistedReason> unlisted;
    };
    static constexpr std::uint32_t no_parent = UINT32_MAX;

    // In record order.
    const std::vector<Folder>& folders() const { return folders_; }
    // The place in folders() of the folder that is record `record`; none for a file.
    std::optional<std::uint32_t> folder_of(std::uint32_t record) const;
    // The place in folders() of the innermost folder holding record `record`; none for an entry
    // directly in the scanned folder.
    std::optional<std::uint32_t> holder_of(std::uint32_t record, const FileRecords& records) const;

private:
    std::vector<Folder> folders_;
};

} // namespace scan_detail
} // namespace vantory
