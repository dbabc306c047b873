/*
 * Writes messages and the values they carry as text. debug_text for a Message visits the variant
 * with MessageText, which joins a fixed name with the texts of the fields; strings pass through
 * in_quotes, optional ones through optional_text and results through result_text. Overloads whose
 * parameter has no name depend on the message's type alone. Lists inside a message are built entry
 * by entry with the FileInfo overload, so an entry reads the same there as on its own.
 */
#include "support/debug_text.h"

#include <string_view>
#include <type_traits>

namespace vantory {

namespace {

// Quotes a text the way a reader of a failure report wants to see it: control characters and
// quotes escaped, everything else as is.
std::string in_quotes(std::string_view text) {
    // The added quotes mark where the text begins and ends, so an empty text still shows as "".
    // The three characters a"b come out as six: "a\"b".
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Copying byte by byte keeps a multi-byte UTF-8 character whole, as none of its bytes
            // can equal an ASCII case above.
            out += c;
        }
    }
    out += '"';
    return out;
}

// None has no quotes, so a missing text differs from a present one that reads None, which gives
// Some("None").
std::string optional_text(const std::optional<std::string>& text) {
    return text ? "Some(" + in_quotes(*text) + ")" : "None";
}

// ok_text is inserted as it comes, so the caller quotes it where needed. On an error it is
// ignored.
template <class T> std::string result_text(const Result<T>& result, const std::string& ok_text) {
    if (!result.ok()) {
        return "Err(" + in_quotes(result.error()) + ")";
    }
    return "Ok(" + ok_text + ")";
}

std::string files_text(const FileList& files) {
    std::string out = "[";
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Only the opening bracket is in `out` before the first entry, so its size of 1 means no
        // comma yet. An empty list gives [].
        if (out.size() > 1) {
            out += ", ";
        }
        out += debug_text(files.info(i));
    }
    return out + "]";
}

// No overload is a catch-all: a new alternative of Message needs one here, or std::visit does not
// compile unless it converts to an existing parameter type.
struct MessageText {
    std::string operator()(const ScreenChanged& m) const {
        return "ScreenChanged(" + debug_text(m.screen) + ")";
    }
    std::string operator()(const StartScanPressed&) const { return "StartScanPressed"; }
    std::string operator()(const StopScanPressed&) const { return "StopScanPressed"; }
    std::string operator()(const BackToMainMenu&) const { return "BackToMainMenu"; }
    std::string operator()(const ExitApp&) const { return "ExitApp"; }
    std::string operator()(const ScanPathChanged& m) const {
        return "ScanPathChanged(" + in_quotes(m.text) + ")";
    }
    std::string operator()(const ScanCompleted& m) const {
        // value() is read only after ok(); the empty text used otherwise never shows, because
        // result_text then takes its Err branch.
        std::string files = m.result.ok() ? files_text(m.result.value()) : "";
        return "ScanCompleted { scan: " + std::to_string(m.scan) +
               ", result: " + result_text(m.result, files) + " }";
    }
    std::string operator()(const ScanFilterChanged& m) const {
        return "ScanFilterChanged(" + in_quotes(m.text) + ")";
    }
    std::string operator()(const UnitChanged& m) const {
        return "UnitChanged(" + debug_text(m.unit) + ")";
    }
    std::string operator()(const SaveSettingsPressed&) const { return "SaveSettingsPressed"; }
    std::string operator()(const ConfigSaved& m) const {
        // The value of a successful result is not looked at; success reads ConfigSaved(Ok(())).
        return "ConfigSaved(" + result_text(m.result, "()") + ")";
    }
    std::string operator()(const RequestDelete& m) const {
        return "RequestDelete(" + in_quotes(m.path.text) + ")";
    }
    std::string operator()(const ConfirmDelete&) const { return "ConfirmDelete"; }
    std::string operator()(const CancelDelete&) const { return "CancelDelete"; }
    std::string operator()(const FileDeleted& m) const {
        // Quoted here because result_text adds no quotes to a success: a.txt reads
        // FileDeleted(Ok("a.txt")).
        std::string path = m.result.ok() ? in_quotes(m.result.value().text) : "";
        return "FileDeleted(" + result_text(m.result, path) + ")";
    }
    std::string operator()(const OpenFolder& m) const {
        return "OpenFolder(" + in_quotes(m.path.text) + ")";
    }
    std::string operator()(const BrowseScanPathPressed&) const { return "BrowseScanPathPressed"; }
    std::string operator()(const ScanPathSelected& m) const {
        return "ScanPathSelected(" + optional_text(m.path) + ")";
    }
    std::string operator()(const BrowseDefaultPathPressed&) const {
        return "BrowseDefaultPathPressed";
    }
    std::string operator()(const DefaultPathSelected& m) const {
        return "DefaultPathSelected(" + optional_text(m.path) + ")";
    }
    std::string operator()(const DefaultPathChanged& m) const {
        return "DefaultPathChanged(" + in_quotes(m.text) + ")";
    }
    std::string operator()(const SortChanged& m) const {
        return "SortChanged(" + debug_text(m.order) + ")";
    }
    std::string operator()(const SettingsDefaultSortChanged& m) const {
        return "SettingsDefaultSortChanged(" + debug_text(m.order) + ")";
    }
    std::string operator()(const ListSorted& m) const {
        std::string files = m.files.ok() ? files_text(m.files.value()) : "";
        // The order stands outside the result, so it is shown for a failed sort too.
        return "ListSorted { order: " + debug_text(m.order) +
               ", files: " + result_text(m.files, files) + " }";
    }
    std::string operator()(const RootChecked& m) const {
        return "RootChecked { check: " + std::to_string(m.check) + ", root: " + in_quotes(m.root) +
               ", error: " + optional_text(m.error) + " }";
    }
    std::string operator()(const ScanProgressed& m) const {
        return "ScanProgressed { scan: " + std::to_string(m.scan) +
               ", entries: " + std::to_string(m.seen.entries) +
               ", folder: " + in_quotes(m.seen.folder) + " }";
    }
};

} // namespace

// system_path is left out, so two entries that differ only there give the same text.
std::string debug_text(const FileInfo& entry) {
    return "FileInfo { path: " + in_quotes(entry.path) + ", size: " + std::to_string(entry.size) +
           ", is_dir: " + (entry.is_dir ? "true" : "false") +
           ", modified: " + std::to_string(entry.modified) + " }";
}

std::string debug_text(Screen screen) {
    return std::string(name(screen));
}
std::string debug_text(SizeUnit unit) {
    return std::string(name(unit));
}
std::string debug_text(SortOrder order) {
    return std::string(name(order));
}

std::string debug_text(const Message& message) {
    return std::visit(MessageText{}, message);
}

} // namespace vantory
