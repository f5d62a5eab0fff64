#pragma once

#include "themes/CatPack.h"

#include <QDate>

// A built-in pack: its compiled-in picture, dressed for Christmas, Halloween and the launcher's birthday.
class BasicCatPack : public CatPack {
public:
    BasicCatPack(QString id, QString name);

    QString id() const override;
    QString name() const override;
    QString path() const override;
    // The picture for that day.
    QString path(const QDate& date) const;

protected:
    QString m_id;
    QString m_name;
};
