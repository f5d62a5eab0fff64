#include "ui/creation/FlameListModel.h"

#include <QRegularExpression>

#include "platforms/FlameAPI.h"

namespace Flame {

ListModel::ListModel(QObject* parent) : PagedPackListModel(FlameAPI::get(), PackLogoLoader::curseForge(), parent) {}

QString ListModel::lookupIdOf(const QString& term) const
{
    static const QRegularExpression s_projectIdExpr(QStringLiteral("^#[0-9]+$"));
    return s_projectIdExpr.match(term).hasMatch() ? term.mid(1) : QString();
}

ResourceAPI::SearchArgs ListModel::searchArgs() const
{
    const ModFilterWidget::Filter& filter = currentFilter();
    ResourceAPI::SearchArgs args;
    args.type = ModPlatform::ResourceType::MODPACK;
    args.offset = nextOffset();
    args.search = currentTerm();
    // CurseForge's sort fields count from 1.
    args.sorting = ResourceAPI::SortingMethod{currentSortIndex() + 1, QString(), QString()};
    args.loaders = filter.loaders;
    args.versions = filter.versions;
    args.categoryIds = filter.categoryIds;
    args.openSource = filter.openSource;
    return args;
}

}  // namespace Flame
