#pragma once

#include <QString>

// Stand-in for an icon theme record, replaced by the themes subsystem (#65): a folder in the freedesktop
// layout, known by its id (the folder's name, stored in "IconTheme") and the name its index gives.
class IconTheme {
public:
    IconTheme(const QString& id, const QString& path);

    // Reads the display name from "index.theme"; false when there is none.
    bool load();

    QString id() const { return m_id; }
    QString path() const { return m_path; }
    QString name() const { return m_name; }

private:
    QString m_id;
    QString m_path;
    QString m_name;
};
