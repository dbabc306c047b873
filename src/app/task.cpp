#include "app/task.h"

namespace vantory {

Message folder_chosen(FolderField field, std::optional<std::string> folder) {
    switch (field) {
    case FolderField::ScanPath:
        return ScanPathSelected{std::move(folder)};
    case FolderField::DefaultPath:
        return DefaultPathSelected{std::move(folder)};
    }
    return ScanPathSelected{std::move(folder)};
}

} // namespace vantory
