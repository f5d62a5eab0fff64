#include "ui/creation/ModrinthModpackListModel.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app/buildconfig/BuildConfig.h"
#include "platforms/ModrinthAPI.h"
#include "ui/creation/ModrinthPage.h"
#include "ui/dialogs/CustomMessageBox.h"

namespace Modrinth {

namespace {

// The sort box's entries, in its order.
const QStringList sortKeys{QStringLiteral("relevance"), QStringLiteral("downloads"), QStringLiteral("follows"), QStringLiteral("newest"),
                           QStringLiteral("updated")};

}  // namespace

ModpackListModel::ModpackListModel(ModrinthPage* page)
    : PagedPackListModel(ModrinthAPI::get(), PackLogoLoader::modrinth(), page), m_page(page)
{
}

QString ModpackListModel::lookupIdOf(const QString& term) const
{
    return term.startsWith(QLatin1Char('#')) ? term.mid(1) : QString();
}

bool ModpackListModel::isSortIndex(int index) const
{
    return index >= 0 && index < sortKeys.size();
}

ResourceAPI::SearchArgs ModpackListModel::searchArgs() const
{
    ResourceAPI::SearchArgs args = commonSearchArgs();
    args.sorting = ResourceAPI::SortingMethod{0, sortKeys.value(currentSortIndex()), QString()};
    args.side = ModPlatform::Side::NONE;
    const auto& disclosures = currentFilter().disclosures;
    args.disclosures = QList<ResourceAPI::Disclosure>(disclosures.cbegin(), disclosures.cend());
    return args;
}

void ModpackListModel::reportFailure(int code)
{
    QString text;
    if (code == -1)
        text = tr("A network error occurred. Could not load modpacks.");
    else if (code == 409)
        text = QStringLiteral("%1 %2").arg(m_page->displayName(),
                                           tr("API version too old!\nPlease update %1!").arg(BuildConfig.launcherDisplayName));
    else
        return;
    CustomMessageBox::selectable(nullptr, tr("Error"), text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr,
                                 Qt::PlainText)
        ->exec();
}

}  // namespace Modrinth
