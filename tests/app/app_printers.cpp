/*
 * Turns an App or a Task into text that GoogleTest shows when an assertion fails, which it finds
 * through PrintTo overloads in the namespace of the type. The App printer writes its fields in a
 * fixed order and then the file list, one entry a line. The Task printer hands the variant to a
 * visitor that writes the kind's name and its fields.
 */
#include "app/app_printers.h"

namespace vantory {

// The code sets no boolalpha, so flags print as 1 or 0. An absent scan_progress or pending_delete
// prints None. A present pending_delete gives its text alone: two states that differ only in its
// system path print alike.
void PrintTo(const App& app, std::ostream* out) {
    *out << "App { screen: " << debug_text(app.screen) << ", status: \"" << app.status
         << "\", summary_status: \"" << app.summary_status << "\", scan_path: \"" << app.scan_path
         << "\", is_scanning: " << app.is_scanning << ", checking_root: " << app.checking_root
         << ", root_check: " << app.root_check << ", current_scan: " << app.current_scan
         << ", list_number: " << app.list_number << ", scan_progress: "
         << (app.scan_progress ? std::to_string(app.scan_progress->entries) + " in \"" +
                                     app.scan_progress->folder + "\""
                               : std::string("None"))
         << ", pending_delete: " << (app.pending_delete ? app.pending_delete->text : "None")
         << ", sort_order: " << debug_text(app.sort_order) << ", config: {"
         << app.config.scan_filter << ", " << debug_text(app.config.unit) << ", "
         << app.config.default_path << ", " << debug_text(app.config.default_sort) << "}, drafts: {"
         << app.settings_filter << ", " << debug_text(app.settings_unit) << ", "
         << app.settings_default_path << ", " << debug_text(app.settings_default_sort)
         << "}, files: [";
    for (std::size_t i = 0; i < app.files.size(); ++i) {
        *out << "\n  " << debug_text(app.files.info(i));
    }
    *out << "] }";
}

void PrintTo(const Task& task, std::ostream* out) {
    struct Printer {
        std::ostream& out;
        void operator()(const ScanTask& t) {
            out << "ScanTask{" << t.scan << ", " << t.root << ", " << t.filter << ", "
                << debug_text(t.order) << "}";
        }
        // Gives the length of the list and not its entries, so two tasks with the same order and
        // equally long lists look the same.
        void operator()(const SortTask& t) {
            out << "SortTask{" << debug_text(t.order) << ", " << t.files.size() << " entries}";
        }
        void operator()(const StopScanTask& t) { out << "StopScanTask{" << t.scan << "}"; }
        void operator()(const SaveConfigTask& t) {
            out << "SaveConfigTask{" << t.config.scan_filter << ", " << debug_text(t.config.unit)
                << ", " << t.config.default_path << ", " << debug_text(t.config.default_sort)
                << "}";
        }
        void operator()(const DeleteFileTask& t) { out << "DeleteFileTask{" << t.path.text << "}"; }
        void operator()(const FolderDialogTask& t) {
            out << "FolderDialogTask{" << t.title << ", "
                << (t.field == FolderField::ScanPath ? "ScanPath" : "DefaultPath") << "}";
        }
        void operator()(const OpenPathTask& t) { out << "OpenPathTask{" << t.path.string() << "}"; }
        void operator()(const ExitTask& t) { out << "ExitTask{" << t.status << "}"; }
        void operator()(const RootCheckTask& t) {
            out << "RootCheckTask{" << t.check << ", " << t.root << "}";
        }
    };
    // Each alternative of the variant needs an overload in Printer; one without a match stops the
    // build here.
    std::visit(Printer{*out}, task);
}

} // namespace vantory
