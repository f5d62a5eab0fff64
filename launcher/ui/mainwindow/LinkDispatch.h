#pragma once

#include "platforms/IndexedVersion.h"
#include "platforms/ResourceType.h"

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

class MainWindow;
class Config;

// Sends each link or file that reaches the main window on to where it belongs: a modpack link or archive to
// the new-instance dialog, a single resource into an instance the user picks, a remote file through a
// download first, a sign-in answer to the sign-in. One after the other, each to its end.
class LinkDispatch {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // The window and the build facts outlive this.
    LinkDispatch(MainWindow* window, const Config& build);

    void process(QList<QUrl> urls);

private:
    // What one link carries from step to step of its import.
    struct LinkImport {
        // The CurseForge file of an install link.
        ModPlatform::IndexedVersion version;
        // For the new-instance dialog: "pack_id" and "pack_version_id".
        QMap<QString, QString> extraInfo;
        QUrl download;
    };
    void importModrinthLink(const QUrl& url);
    // Sets the download of an install link to its CurseForge file.
    void lookUpCurseForgeFile(const QUrl& url, LinkImport& link);
    // The archive an import link names, once the user agreed; empty otherwise.
    QUrl confirmedImportAddress(const QUrl& url);
    void passSignInAnswer(const QUrl& url);
    void downloadAndImport(LinkImport& link);
    void importLocalFile(const QString& localPath, LinkImport& link);
    void installIntoInstance(const QString& path, ModPlatform::ResourceType kind, LinkImport& link);

    MainWindow* m_window;
    const Config& m_build;
};
