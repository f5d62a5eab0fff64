#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/PackLayout.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

class QWidget;

// The kind of archive, by its first marker entry.
enum class ModpackType : quint8 { Unknown = 0, Tarvoss = 1, Technic = 2, Flame = 3, Modrinth = 4 };

// Turns a modpack archive (a local file or a link, downloaded into the cache first) into an instance:
// recognises the kind by the first marker entry in archive order, extracts it into the staging folder,
// and hands CurseForge, Modrinth and Technic packs to their own creation, or takes over an instance of
// the launcher's own kind. An imported instance never brings commands that run at its launch unless
// the user keeps them; a CurseForge or Modrinth pack brings only what its format defines.
class InstanceImportTask : public InstanceTask {
    Q_OBJECT

public:
    // extraInfo may hold "pack_id", "pack_version_id" and "original_instance_id".
    InstanceImportTask(QUrl sourceUrl, bool trusted, QWidget* parent = nullptr, QMap<QString, QString> extraInfo = {});
    ~InstanceImportTask() override;

    // What the task was made with.
    QUrl sourceUrl() const { return m_sourceUrl; }
    bool isTrusted() const { return m_trusted; }
    QMap<QString, QString> extraInfo() const { return m_extraInfo; }
    // The window the task's questions are shown over.
    QWidget* questionParent() const { return m_parent; }
    // One value of the extra information, such as the ids handed to the CurseForge and Modrinth creation.
    QString extraInfo(const QString& key) const { return m_extraInfo.value(key); }

    ModpackType detectedType() const { return m_modpackType; }
    // The CurseForge or Modrinth creation this import handed over to; null before the hand-over.
    const InstanceTask* creationTask() const { return m_creation.get(); }

    // The key of the download cache entry of a link: its host and path, without "." and ".." parts, so
    // that no link can name a file of another host's folder or outside the cache.
    static QString cacheKeyOf(const QUrl& url);

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private Q_SLOTS:
    void processZipPack();
    void extractFinished();

private:
    void downloadFromUrl();
    std::expected<void, QString> detectType();
    void startExtraction();
    void processFlame();
    void processModrinth();
    void processTechnic();
    void processTarvoss();
    // Takes the pack's icon under the platform's key when the user chose none.
    void adoptPackIcon(const QString& keyPattern);
    // Runs the creation task in place of this one.
    void handOver(shared_qobject_ptr<InstanceTask> task);

    QUrl m_sourceUrl;
    bool m_trusted;
    QString m_archivePath;
    Task::Ptr m_task;
    shared_qobject_ptr<InstanceTask> m_creation;
    ModpackType m_modpackType = ModpackType::Unknown;
    QMap<QString, QString> m_extraInfo;
    QWidget* m_parent;
    // The prefix of the entries that are extracted, as the archive writes it: empty, or a folder followed by "/".
    QString m_extractPrefix;
    QString m_extractTarget;
    // What is extracted of a CurseForge or Modrinth pack; everything of the other kinds.
    std::optional<PackLayout> m_layout;
};

// Imports the icon of the key found in the root folder (else its "icon.png", else "overrides/icon.png")
// into the icon list. The key is cleaned to a file name in the icon folder; a user icon already there is
// never replaced: an identical one is reused, else the icon goes in under a free key. Returns the key it
// is available under, empty when there was nothing to import.
QString installIcon(const QString& root, const QString& iconKey);
