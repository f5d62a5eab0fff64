#pragma once

#include <QString>

// Stand-in for a background image set, replaced by the themes subsystem (#65): an id (stored in
// "BackgroundCat"), a display name and the picture to show; the dated variants come with that subsystem.
class CatPack {
public:
    CatPack(const QString& id, const QString& name, const QString& path);
    virtual ~CatPack() = default;

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    // The image file to show now.
    virtual QString path() const { return m_path; }

private:
    QString m_id;
    QString m_name;
    QString m_path;
};
