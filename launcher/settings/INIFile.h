#pragma once

#include "settings/INIText.h"

#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <expected>

// The keys and values of a settings file. Current files are Qt INI files carrying "ConfigVersion";
// versions "1.1" and "1.2" and the older line format without a version are converted while loading.
// Comment lines of the file loaded last are written back above the keys they preceded.
class INIFile : public QMap<QString, QVariant> {
public:
    INIFile() = default;

    // Adds the file's keys to the map (keys the file lacks keep their values). False, with the map
    // unchanged, when the file cannot be read or is malformed (not valid text, or binary data among
    // it); a missing file also gives false.
    bool loadFile(const QString& fileName);
    // The same for bytes taken from elsewhere (for example an archive entry).
    bool loadFile(const QByteArray& data);
    // Replaces the file's contents by the map, adding "ConfigVersion" "1.3" when absent.
    bool saveFile(const QString& fileName);

    QVariant get(const QString& key, QVariant def) const;
    void set(const QString& key, QVariant value);

private:
    bool loadLineFormat(const QString& text);
    std::expected<QByteArray, QSettings::Status> qtFormat() const;

    QList<INIText::Comment> m_comments;
};
