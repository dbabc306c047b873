#include "scan_test_support.h"

#include "platform/utf8_text.h"
#include "scan/name_filter.h"

#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::testing {

std::vector<std::string> readdir_names(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    return names;
}

namespace {

void reference_folder(const std::string& folder, const std::string& text, const std::string& filter,
                      std::vector<FileInfo>& list, unsigned depth) {
    if (depth > 5 || list.size() > 10'000) {
        return;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder.ends_with('/') ? folder + name : folder + "/" + name;
        const std::string path_text =
            (text.ends_with('/') ? text : text + "/") + platform::repair_utf8(name);
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            continue;
        }
        const std::uint64_t modified =
            st.st_mtim.tv_sec < 0 ? 0 : static_cast<std::uint64_t>(st.st_mtim.tv_sec);
        if (S_ISDIR(st.st_mode)) {
            list.push_back(FileInfo{path_text, 0, true, modified, path});
            reference_folder(path, path_text, filter, list, depth + 1);
        } else if (matches_filter(path, filter)) {
            list.push_back(
                FileInfo{path_text, static_cast<std::uint64_t>(st.st_size), false, modified, path});
        }
    }
    closedir(dir);
}

} // namespace

std::vector<FileInfo> reference_scan(const std::string& root, const std::string& filter) {
    std::vector<FileInfo> list;
    reference_folder(root, root, filter, list, 0);
    return list;
}

void make_empty_files(const std::filesystem::path& folder, std::size_t count,
                      const std::string& prefix, const std::string& suffix) {
    std::filesystem::create_directories(folder);
    char number[24];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "%05zu", i);
        const std::string path = (folder / (prefix + number + suffix)).string();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            throw std::runtime_error("cannot create " + path);
        }
        close(fd);
    }
}

std::vector<std::string> paths_of(const std::vector<FileInfo>& list) {
    std::vector<std::string> paths;
    paths.reserve(list.size());
    for (const FileInfo& file : list) {
        paths.push_back(file.path);
    }
    return paths;
}

std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

} // namespace vantory::testing
