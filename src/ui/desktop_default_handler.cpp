#include "ui/desktop_default_handler.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QString>
#ifdef _WIN32
#include "platform/shell_open.h"
#endif

namespace vantory::ui {

QUrl local_file_url(const std::filesystem::path& path) {
#ifdef _WIN32
    // QString is UTF-16 like the path, unpaired surrogates included.
    return QUrl::fromLocalFile(QString::fromStdWString(path.native()));
#else
    // Decoding the bytes as text would turn a name that is not valid UTF-8 into another name;
    // percent-encoded, QUrl keeps them as they are.
    const QByteArray bytes(path.native().data(), static_cast<qsizetype>(path.native().size()));
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(bytes.toPercentEncoding("/")), QUrl::TolerantMode);
    return url;
#endif
}

bool DesktopDefaultHandler::open_with_default_handler(const std::filesystem::path& path) {
#ifdef _WIN32
    // Straight to the shell, off this thread: ShellExecuteW waits for a share that stops
    // answering, and a file URL could not carry the verbatim prefix a folder keeps where its
    // plain path would name another one (a trailing dot, a device name, past 260 characters).
    return platform::shell_open(path.native());
#else
    // Qt hands the URL to xdg-open, a process of its own, and looks at no file itself.
    return QDesktopServices::openUrl(local_file_url(path));
#endif
}

} // namespace vantory::ui
