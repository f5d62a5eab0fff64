#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace ModPlatform {

// A search category: the name shown, and the id a search sends to select it (on Modrinth the same
// text as the name, on CurseForge the decimal category number).
struct Category {
    QString name;
    QString id;
};

}  // namespace ModPlatform

Q_DECLARE_METATYPE(ModPlatform::Category)
