#pragma once

#include "ui/creation/PagedPackListModel.h"

class ModrinthPage;

namespace Modrinth {

// The Modrinth modpacks of a search, sorted by relevance, downloads, follows, age or last update; a
// term of "#" and an id looks that project up.
class ModpackListModel : public PagedPackListModel {
    Q_OBJECT

public:
    explicit ModpackListModel(ModrinthPage* page);

    QString debugName() const { return QStringLiteral("Modrinth"); }

protected:
    QString lookupIdOf(const QString& term) const override;
    ResourceAPI::SearchArgs searchArgs() const override;
    bool isSortIndex(int index) const override;
};

}  // namespace Modrinth
