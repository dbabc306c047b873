// The Windows form of the folder listing: FindFirstFileExW / FindNextFileW for the listing, whose
// find data gives each entry's metadata, and CreateFileW + GetFileInformationByHandle for the
// metadata behind links and junctions. Every path is verbatim, so a name reaches the file system
// exactly as the listing gave it. Built on WIN32 only.

#include "platform/owned_handle_windows.h"
#include "platform/path_join.h"
#include "platform/reparse_point.h"
#include "platform/utf8_text.h"
#include "platform/verbatim_path.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"
#include "scan/folder_listing.h"

#include <cstdint>
#include <cwchar>
#include <optional>
#include <unicode/unistr.h>

namespace vantory::scan_detail {

namespace {

// UTF-16 to generalised UTF-8 (WTF-8), the form native_name() promises: an unpaired surrogate
// is kept as its own 3-byte sequence, so the name filter sees the name is not valid Unicode.
// ICU pairs surrogates and hands an unpaired one over as it is.
void append_generalised_utf8(std::string& out, const std::wstring& text) {
    const icu::UnicodeString units(false, reinterpret_cast<const UChar*>(text.data()),
                                   static_cast<std::int32_t>(text.size()));
    for (std::int32_t i = 0; i < units.length(); i = units.moveIndex32(i, 1)) {
        platform::append_code_point_utf8(out, static_cast<char32_t>(units.char32At(i)));
    }
}

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t unix_epoch_in_filetime = 116'444'736'000'000'000ULL;

std::uint64_t unix_seconds(const FILETIME& time) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return ticks < unix_epoch_in_filetime ? 0 : (ticks - unix_epoch_in_filetime) / 10'000'000ULL;
}

// A name no Windows file system can hold, as wine lists a Linux name such as "back\slash" or
// "a:b". Joined to its folder it would name another entry ("back" holding "slash") or a stream
// of one ("a" and its stream "b"), so every action on it would reach that other entry: such a
// name is skipped like one the system cannot read.
bool holds_a_character_windows_forbids(const wchar_t* name) {
    return std::wcspbrk(name, L"\\/:*?\"<>|") != nullptr;
}

} // namespace

struct FolderListing::State {
    HANDLE find = INVALID_HANDLE_VALUE;
    bool first_pending = false; // FindFirstFileExW's entry is not taken yet
    WIN32_FIND_DATAW data{};
    std::wstring folder;     // the folder's verbatim path
    std::wstring entry_path; // folder joined with the current name
    std::string native_name; // generalised UTF-8 of the current name

    ~State() {
        if (find != INVALID_HANDLE_VALUE) {
            ::FindClose(find);
        }
    }
};

FolderListing::FolderListing(const platform::SystemPath& path) : state_(std::make_unique<State>()) {
    state_->folder = platform::verbatim_path(path);
    // "\\?\C:" joined with "*" would list the volume's root folder, which it does not name.
    if (state_->folder.empty() || platform::names_a_device(state_->folder)) {
        failure_ = OpenFailure::Unreadable;
        state_.reset();
        return;
    }
    std::wstring pattern = state_->folder;
    platform::append_separator_if_needed(pattern);
    pattern.push_back(L'*');
    state_->find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &state_->data,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (state_->find == INVALID_HANDLE_VALUE) {
        switch (::GetLastError()) {
        case ERROR_TOO_MANY_OPEN_FILES:
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
            failure_ = OpenFailure::ProcessLimit;
            break;
        default:
            failure_ = OpenFailure::Unreadable;
            break;
        }
        state_.reset();
        return;
    }
    state_->first_pending = true;
}

FolderListing::FolderListing(FolderListing&& other) noexcept = default;

FolderListing::~FolderListing() = default;

bool FolderListing::is_open() const {
    return state_ != nullptr;
}

bool FolderListing::next() {
    if (!state_) {
        return false;
    }
    for (;;) {
        if (state_->first_pending) {
            state_->first_pending = false;
        } else if (state_->find == INVALID_HANDLE_VALUE ||
                   !::FindNextFileW(state_->find, &state_->data)) {
            // ERROR_NO_MORE_FILES or a real error: either way this listing is over. The folder
            // stays known, for entries still to be read by name.
            if (state_->find != INVALID_HANDLE_VALUE) {
                ::FindClose(state_->find);
                state_->find = INVALID_HANDLE_VALUE;
            }
            return false;
        }
        const wchar_t* name = state_->data.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) {
            continue;
        }
        if (holds_a_character_windows_forbids(name)) {
            continue;
        }
        const std::wstring wide_name(name);
        state_->entry_path = state_->folder;
        platform::append_separator_if_needed(state_->entry_path);
        state_->entry_path += wide_name;
        state_->native_name.clear();
        append_generalised_utf8(state_->native_name, wide_name);
        return true;
    }
}

std::string_view FolderListing::native_name() const {
    return state_->native_name;
}

bool FolderListing::append_name_text(std::string& out) const {
    // The generalised UTF-8 of the name is valid UTF-8 exactly when it holds no unpaired
    // surrogate, and then it is the name's text.
    if (platform::is_valid_utf8(state_->native_name)) {
        out += state_->native_name;
        return true;
    }
    out += platform::from_wide(state_->data.cFileName);
    return false;
}

void FolderListing::append_system_name(platform::SystemPath& out) const {
    out += state_->data.cFileName;
}

namespace {

// The metadata of what `path` leads to, links and junctions followed.
bool read_target_metadata(const std::wstring& path, EntryMetadata& metadata) {
    const std::optional<BY_HANDLE_FILE_INFORMATION> target =
        platform::information_following_links(path);
    if (!target) {
        return false;
    }
    const BY_HANDLE_FILE_INFORMATION& info = *target;
    metadata.is_dir = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    metadata.size = metadata.is_dir ? 0
                                    : (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                          info.nFileSizeLow;
    metadata.modified = unix_seconds(info.ftLastWriteTime);
    return true;
}

} // namespace

bool FolderListing::listed_metadata(EntryMetadata& metadata) const {
    const WIN32_FIND_DATAW& found = state_->data;
    // The find data holds the reparse tag in dwReserved0.
    if (platform::reparse_handling(found.dwFileAttributes, found.dwReserved0) !=
        platform::ReparseHandling::UseFindData) {
        return false; // a symbolic link or junction: the find data describes the link itself
    }
    // An entry that leads nowhere else: the find data already holds what the entry itself
    // says, and asking the system once more per file would cost a round trip for every name.
    metadata.is_dir = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    metadata.size = metadata.is_dir ? 0
                                    : (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) |
                                          found.nFileSizeLow;
    metadata.modified = unix_seconds(found.ftLastWriteTime);
    return true;
}

bool FolderListing::read_metadata(EntryMetadata& metadata) const {
    return listed_metadata(metadata) || read_target_metadata(state_->entry_path, metadata);
}

bool FolderListing::read_metadata_of(const platform::SystemPath& name,
                                     EntryMetadata& metadata) const {
    std::wstring path = state_->folder;
    platform::append_separator_if_needed(path);
    path += name;
    return read_target_metadata(path, metadata);
}

FolderListing FolderListing::open_entry() const {
    return FolderListing(state_->entry_path);
}

// Verbatim paths reach 32,767 characters, so a folder is opened by its whole path.
FolderListing FolderListing::open_child(const platform::SystemPath& name) const {
    std::wstring path = state_->folder;
    platform::append_separator_if_needed(path);
    path += name;
    return FolderListing(path);
}

std::size_t open_file_limit() {
    return std::size_t{1} << 24; // a process's handles are bounded by memory only
}

bool FolderListing::on_kernel_file_system() const {
    return false; // Windows has no file systems of that kind
}

std::uint64_t FolderListing::device() const {
    return 0;
}

} // namespace vantory::scan_detail
