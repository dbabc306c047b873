#include "platform/folder_picker.h"
#include "platform/verbatim_path.h"
#include "platform/windows_api.h"
#include "platform/windows_text.h"

#include <shobjidl.h>

namespace vantory::platform {

namespace {

// Releases the COM interface it holds when it goes.
template <class Interface> class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (pointer_ != nullptr) {
            pointer_->Release();
        }
    }
    Interface* operator->() const { return pointer_; }
    Interface** out() { return &pointer_; }

private:
    Interface* pointer_ = nullptr;
};

std::optional<std::filesystem::path> ask(const std::string& title) {
    Held<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(dialog.out())))) {
        return std::nullopt;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Folders only, and only those with a file-system path the scan can open.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(to_wide(title).c_str());
    // No owner: the main window stays usable, and two dialogs can be open at once.
    if (FAILED(dialog->Show(nullptr))) {
        return std::nullopt; // cancelled or closed
    }
    Held<IShellItem> item;
    wchar_t* path = nullptr;
    if (FAILED(dialog->GetResult(item.out())) ||
        FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        return std::nullopt;
    }
    // The answer is read as typed text; a name the Win32 rules would change ("dir.", "dir ")
    // keeps its own folder only in the verbatim form.
    std::filesystem::path chosen(exact_typed_form(path));
    CoTaskMemFree(path);
    return chosen;
}

} // namespace

std::optional<std::filesystem::path> pick_folder(const std::string& title) {
    // The dialog is a single-threaded apartment's object: it needs COM set up so on its thread.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> chosen = ask(title);
    CoUninitialize();
    return chosen;
}

} // namespace vantory::platform
