/*
 * Holds the wording of the status line and of the folder dialogs' titles. Fixed texts are
 * compile-time views; those with a path or an error are built as new strings on each call.
 */
#pragma once

#include "app/shown_path.h"

#include <string>
#include <string_view>

// The status line's texts, shared by the window and the tests (those about the scan root are in
// scan/root_check.h). Paths in them are escaped by shown_path().
namespace vantory::status {

// A line break in a folder's name comes out as a backslash and an "n", so the text stays on one
// line.
inline std::string welcome(std::string_view scan_path) {
    return "Welcome! Ready to scan: " + shown_path(scan_path);
}
inline constexpr std::string_view back_on_main_menu = "Welcome to Vantory!";
// The number is plain text, not taken from a constant, so a changed scan limit has to be changed
// here too.
inline constexpr std::string_view scanning = "Scanning... (limited to 10,000 files)";
inline constexpr std::string_view scan_stopped = "Scan stopped.";
// The error is appended unchanged, without shown_path(); save_error() and delete_error() do the
// same.
inline std::string scan_error(std::string_view error) {
    return "Scan error: " + std::string(error);
}
inline constexpr std::string_view saving = "Saving settings...";
inline constexpr std::string_view saved = "Settings saved successfully!";
inline std::string save_error(std::string_view error) {
    return "Error saving settings: " + std::string(error);
}
inline constexpr std::string_view waiting_for_confirmation = "Waiting for confirmation...";
inline std::string deleting(std::string_view path) {
    return "Deleting " + shown_path(path) + "...";
}
inline constexpr std::string_view deletion_cancelled = "Deletion cancelled.";
inline std::string deleted(std::string_view path) {
    return "Successfully deleted: " + shown_path(path);
}
inline std::string delete_error(std::string_view error) {
    return "Failed to delete file: " + std::string(error);
}
inline std::string opened_folder(std::string_view path) {
    return "Opened folder for: " + shown_path(path);
}

} // namespace vantory::status

namespace vantory::dialog_title {

// FolderDialogTask stores its title as a std::string, so the task holds its own copy.
inline constexpr std::string_view scan_path = "Select Directory to Scan";
inline constexpr std::string_view default_path = "Select Default Directory";

} // namespace vantory::dialog_title
