/*
 * Turns the state of the page's search into the arguments of a Modrinth request, while the paged
 * list it extends sends the requests and keeps the packs.
 */
#include "ui/creation/ModrinthModpackListModel.h"

#include "platforms/ModrinthAPI.h"
#include "ui/creation/ModrinthPage.h"

namespace Modrinth {

namespace {

// The sort box's entries, in its order.
const QStringList sortKeys{QStringLiteral("relevance"), QStringLiteral("downloads"), QStringLiteral("follows"), QStringLiteral("newest"),
                           QStringLiteral("updated")};

}  // namespace

ModpackListModel::ModpackListModel(ModrinthPage* page) : PagedPackListModel(ModrinthAPI::get(), PackLogoLoader::modrinth(), page) {}

QString ModpackListModel::lookupIdOf(const QString& term) const
{
    // "#abc" gives the id "abc"; a plain term, like a lone "#", gives an empty id, which the paged
    // list answers with a text search.
    return term.startsWith(QLatin1Char('#')) ? term.mid(1) : QString();
}

bool ModpackListModel::isSortIndex(int index) const
{
    return index >= 0 && index < sortKeys.size();
}

ResourceAPI::SearchArgs ModpackListModel::searchArgs() const
{
    ResourceAPI::SearchArgs args = commonSearchArgs();
    // value() answers an empty name for an index outside the list.
    args.sorting = ResourceAPI::SortingMethod{0, sortKeys.value(currentSortIndex()), QString()};
    args.side = ModPlatform::Side::NONE;
    const auto& disclosures = currentFilter().disclosures;
    args.disclosures = QList<ResourceAPI::Disclosure>(disclosures.cbegin(), disclosures.cend());
    return args;
}

}  // namespace Modrinth
