#pragma once

#include <QString>

// One folder of icons in the freedesktop icon theme layout; the toolkit finds it by its id under the icon
// search paths.
class IconTheme {
public:
    IconTheme(QString id, QString path);

    // Reads the display name from the folder's "index.theme"; false when there is none.
    bool load();

    QString id() const;
    QString path() const;
    QString name() const;

private:
    QString m_id;
    QString m_path;
    QString m_name;
};
