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
    // Straight to the shell on another thread: ShellExecuteW blocks on a share that stops
    // answering, and a file URL cannot carry the verbatim path (\\?\ prefix) some folders need.
    return platform::shell_open(path.native());
#else
    // Qt hands the URL to an xdg-open process and touches no file itself.
    return QDesktopServices::openUrl(local_file_url(path));
#endif
}

} // namespace vantory::ui
