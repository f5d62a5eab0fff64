/*
 * Supplies the CurseForge side of the paged pack search: which terms are project ids and how the
 * sort box becomes a search argument.
 */
#include "ui/creation/FlameListModel.h"

#include <QRegularExpression>

#include "platforms/FlameAPI.h"

namespace Flame {

ListModel::ListModel(QObject* parent) : PagedPackListModel(FlameAPI::get(), PackLogoLoader::curseForge(), parent) {}

QString ListModel::lookupIdOf(const QString& term) const
{
    // "#12345" gives "12345"; "12345" or "#12a" gives an empty string.
    static const QRegularExpression s_projectIdExpr(QStringLiteral("^#[0-9]+$"));
    return s_projectIdExpr.match(term).hasMatch() ? term.mid(1) : QString();
}

ResourceAPI::SearchArgs ListModel::searchArgs() const
{
    ResourceAPI::SearchArgs args = commonSearchArgs();
    // CurseForge's sort fields count from 1.
    args.sorting = ResourceAPI::SortingMethod{currentSortIndex() + 1, QString(), QString()};
    return args;
}

}  // namespace Flame
