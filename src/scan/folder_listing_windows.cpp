// The Windows form of the folder listing: FindFirstFileExW / FindNextFileW for the listing, and
// CreateFileW + GetFileInformationByHandle for metadata that follows links and junctions.
// Built on WIN32 only.

#include "scan/folder_listing.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vantory::scan_detail {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool is_drive_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The platform's join rule on UTF-16 text (see needs_separator).
bool needs_separator_wide(const std::wstring& folder) {
    if (!folder.empty() && is_separator(folder.back())) {
        return false;
    }
    return !(folder.size() == 2 && is_drive_letter(folder[0]) && folder[1] == L':');
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD when `repair`, else it is kept as its
// own 3-byte (ill-formed) sequence: the generalised UTF-8 that native_name() promises.
void append_from_utf16(std::string& out, const std::wstring& text, bool repair) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = static_cast<char16_t>(text[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        const bool unpaired = unit >= 0xD800 && unit <= 0xDFFF;
        append_utf8(out, unpaired && repair ? replacement_character : unit);
    }
}

std::wstring to_utf16(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                             static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          length);
    return wide;
}

// 100-nanosecond intervals from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t unix_epoch_in_filetime = 116'444'736'000'000'000ULL;

std::uint64_t unix_seconds(const FILETIME& time) {
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return ticks < unix_epoch_in_filetime ? 0 : (ticks - unix_epoch_in_filetime) / 10'000'000ULL;
}

} // namespace

struct FolderListing::State {
    HANDLE find = INVALID_HANDLE_VALUE;
    bool first_pending = false; // FindFirstFileExW's entry is not taken yet
    WIN32_FIND_DATAW data{};
    std::wstring folder;     // the folder's path as given
    std::wstring entry_path; // folder joined with the current name
    std::string native_name; // generalised UTF-8 of the current name

    ~State() {
        if (find != INVALID_HANDLE_VALUE) {
            ::FindClose(find);
        }
    }
};

bool needs_separator(std::string_view folder) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
        return false;
    }
    const bool bare_drive = folder.size() == 2 && folder[1] == ':' &&
                            ((folder[0] >= 'A' && folder[0] <= 'Z') ||
                             (folder[0] >= 'a' && folder[0] <= 'z'));
    return !bare_drive;
}

FolderListing::FolderListing(const std::string& path) : FolderListing(to_utf16(path)) {}

FolderListing::FolderListing(std::wstring folder) : state_(std::make_unique<State>()) {
    if (folder.empty()) {
        state_.reset();
        return;
    }
    state_->folder = std::move(folder);
    std::wstring pattern = state_->folder;
    if (needs_separator_wide(pattern)) {
        pattern.push_back(L'\\');
    }
    pattern.push_back(L'*');
    state_->find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &state_->data,
                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (state_->find == INVALID_HANDLE_VALUE) {
        state_.reset();
        return;
    }
    state_->first_pending = true;
}

FolderListing::FolderListing(FolderListing&& other) noexcept = default;

FolderListing::~FolderListing() = default;

bool FolderListing::is_open() const { return state_ != nullptr; }

bool FolderListing::next() {
    if (!state_) {
        return false;
    }
    for (;;) {
        if (state_->first_pending) {
            state_->first_pending = false;
        } else if (!::FindNextFileW(state_->find, &state_->data)) {
            // ERROR_NO_MORE_FILES or a real error: either way this listing is over.
            state_.reset();
            return false;
        }
        const wchar_t* name = state_->data.cFileName;
        if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) {
            continue;
        }
        const std::wstring wide_name(name);
        state_->entry_path = state_->folder;
        if (needs_separator_wide(state_->entry_path)) {
            state_->entry_path.push_back(L'\\');
        }
        state_->entry_path += wide_name;
        state_->native_name.clear();
        append_from_utf16(state_->native_name, wide_name, false);
        return true;
    }
}

std::string_view FolderListing::native_name() const { return state_->native_name; }

void FolderListing::append_name_text(std::string& out) const {
    append_from_utf16(out, std::wstring(state_->data.cFileName), true);
}

bool FolderListing::read_metadata(EntryMetadata& metadata) const {
    // No access rights asked: enough for the attributes, and not stopped by sharing modes.
    // Without FILE_FLAG_OPEN_REPARSE_POINT the handle is the target of links and junctions;
    // FILE_FLAG_BACKUP_SEMANTICS lets it open folders.
    const HANDLE file =
        ::CreateFileW(state_->entry_path.c_str(), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!ok) {
        return false;
    }
    metadata.is_dir = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    metadata.size =
        metadata.is_dir
            ? 0
            : (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    metadata.modified = unix_seconds(info.ftLastWriteTime);
    return true;
}

FolderListing FolderListing::open_entry() const { return FolderListing(state_->entry_path); }

} // namespace vantory::scan_detail
