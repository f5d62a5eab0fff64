#pragma once

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>

// Opening files, folders and web pages with the desktop's own handlers.
namespace DesktopServices {

// The text of a shortcut (desktop entry) that starts the target, or an error.
std::expected<QString, QString> createShellLink(const QString& target,
                                                const QStringList& args,
                                                const QString& workingFolder,
                                                const QString& icon,
                                                const QString& name);

bool openPath(const QFileInfo& path, bool ensureFolderPathExists = false);
bool openPath(const QString& path, bool ensureFolderPathExists = false);
bool openUrl(const QUrl& url);
bool run(const QString& program, const QStringList& args, const QString& workingFolder = QString(), qint64* pid = nullptr);

// Whether the launcher runs inside a Snap or Flatpak sandbox.
bool isSnap();
bool isFlatpak();

}  // namespace DesktopServices
