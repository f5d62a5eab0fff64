#pragma once

#include "themes/BasicCatPack.h"

#include <QFileInfo>
#include <QList>

#include <expected>
#include <memory>

// A pack described by a "catpack.json": dated variants over a default picture, or over a folder of pictures
// shown one a day (or at random from a folder named "random").
class JsonCatPack : public BasicCatPack {
public:
    // A day of the year without a year.
    struct PartialDate {
        int month = 1;
        int day = 1;
    };
    struct Variant {
        QString path;
        PartialDate start;
        PartialDate end;
    };

    // The pack of the manifest, or the reason it cannot be read.
    static std::expected<std::unique_ptr<JsonCatPack>, QString> create(const QFileInfo& manifestInfo);

    QString path() const override;
    QString path(const QDate& date) const;

private:
    JsonCatPack(const QString& id, const QString& folder);
    // The picture of the default folder for the day; empty when it holds none.
    QString folderPicture(const QDate& date) const;

    QString m_folder;
    QString m_defaultPath;
    QList<Variant> m_variants;
};
