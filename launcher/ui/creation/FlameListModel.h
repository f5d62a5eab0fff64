#pragma once

#include "ui/creation/PagedPackListModel.h"

namespace Flame {

// The CurseForge modpacks of a search, sorted by the sort box's field, always descending; a term of
// "#" and digits looks that project up.
class ListModel : public PagedPackListModel {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent);

protected:
    QString lookupIdOf(const QString& term) const override;
    ResourceAPI::SearchArgs searchArgs() const override;
};

}  // namespace Flame
