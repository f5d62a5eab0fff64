#pragma once

#include "services/IconSource.h"
#include "services/IconType.h"

#include <QIcon>
#include <QString>

#include <array>

// One icon key of the instance icon list: its name and up to three sources, of which the highest present
// one is drawn.
class TVSIcon {
public:
    TVSIcon() = default;
    explicit TVSIcon(QString key, QString displayName = QString()) : m_key(std::move(key)), m_displayName(std::move(displayName)) {}

    QString key() const { return m_key; }
    bool has(IconType kind) const;
    IconType type() const { return m_currentKind; }
    bool isBuiltIn() const { return m_currentKind == BuiltIn; }
    // The display name, else the key.
    QString name() const;
    // The current source's picture; a theme name is looked up anew at every call, so the current icon
    // theme decides.
    QIcon icon() const;
    QString getFilePath() const;

    // A user file outranks a built-in icon whatever the order in which they arrive.
    void replace(IconType kind, QIcon picture, QString filePath);
    void replace(IconType kind, const QString& themeName);
    // Drops the source's picture and file; the next present source below it becomes current.
    void remove(IconType kind);

private:
    void raiseTo(IconType kind);

    QString m_key;
    QString m_displayName;
    std::array<IconSource, ICONS_TOTAL> m_sources;
    IconType m_currentKind = NoSource;
};
