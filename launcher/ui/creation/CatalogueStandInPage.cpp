/*
 * Builds a page of a search field and a centred note, and keeps the search text without searching
 * for anything.
 */
#include "ui/creation/CatalogueStandInPage.h"

#include "instances/InstanceTask.h"
#include "ui/dialogs/NewInstanceDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CatalogueStandInPage::CatalogueStandInPage(NewInstanceDialog* dialog, Identity identity, QWidget* parent)
    : QWidget(parent), m_dialog(dialog), m_identity(std::move(identity))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_searchEdit = new QLineEdit(this);
    m_searchEdit->setObjectName(QStringLiteral("searchEdit"));
    m_searchEdit->setPlaceholderText(tr("Search and filter..."));
    m_searchEdit->setClearButtonEnabled(true);
    layout->addWidget(m_searchEdit);
    // Reads m_identity because the identity parameter has already been moved from.
    auto* note = new QLabel(tr("The %1 catalogue is not available in this version yet.").arg(m_identity.displayName), this);
    note->setObjectName(QStringLiteral("notBuiltLabel"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    layout->addWidget(note, 1);
}

void CatalogueStandInPage::openedImpl()
{
    // The empty name and null task replace whatever another page suggested before.
    m_dialog->setSuggestedPack(QString(), nullptr);
}

QIcon CatalogueStandInPage::icon() const
{
    return QIcon::fromTheme(m_identity.iconName);
}

void CatalogueStandInPage::setSearchTerm(QString term)
{
    m_searchEdit->setText(term);
}

// The spelling has to match the method declared in ModpackProviderBasePage, or the override no
// longer compiles.
QString CatalogueStandInPage::getSerachTerm() const
{
    return m_searchEdit->text();
}
