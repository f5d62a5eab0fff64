/*
 * Lets the user pick a loader version on one of several pages and writes that choice into the
 * instance's component list. The page container takes its pages from getPages(), and the page on
 * show decides through validate() whether OK can be pressed. Accepting runs through done(), which
 * first lets resolveLoaderConflicts() settle clashing components and can keep the dialog open, and
 * only then sets the version and resolves the profile.
 */
#include "ui/dialogs/InstallLoaderDialog.h"

#include "components/Component.h"
#include "components/ModLoaderType.h"
#include "components/PackProfile.h"
#include "meta/Version.h"
#include "net/Mode.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/InstallLoaderPage.h"
#include "ui/framework/PageContainer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

InstallLoaderDialog::InstallLoaderDialog(PackProfile* profile, const QString& uid, QWidget* parent) : QDialog(parent), m_profile(profile)
{
    setObjectName(QStringLiteral("InstallLoaderDialog"));
    m_container = new PageContainer(this, QString(), this);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(m_container);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 6, 6);
    auto* refresh = new QPushButton(tr("&Refresh"), this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    buttons->addWidget(refresh);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    buttons->addWidget(m_buttons);
    m_container->addButtons(buttons);

    setWindowTitle(dialogTitle());
    setWindowModality(Qt::WindowModal);
    resize(520, 347);

    // The page for the uid is selected before selectedPageChanged is connected further down, so
    // this selection does not reach validate(); the call at the end of the constructor makes up
    // for it.
    for (BasePage* page : m_container->getPages()) {
        if (page->id() == uid)
            m_container->selectPage(page->id());
        auto* loaderPage = dynamic_cast<InstallLoaderPage*>(page);
        if (!loaderPage)
            continue;
        // A page can report a selection while another page is on show. Comparing the ids keeps a
        // hidden page from switching the OK button of the visible one.
        connect(loaderPage, &VersionSelectWidget::selectedVersionChanged, this, [this, loaderPage] {
            BasePage* shown = m_container->selectedPage();
            if (shown && shown->id() == loaderPage->id())
                validate(shown);
        });
    }
    connect(m_container, &PageContainer::selectedPageChanged, this, [this](BasePage*, BasePage* current) { validate(current); });
    connect(refresh, &QPushButton::clicked, this, [this] {
        if (auto* page = dynamic_cast<InstallLoaderPage*>(m_container->selectedPage()))
            page->loadList(true);
    });

    if (auto* page = dynamic_cast<InstallLoaderPage*>(m_container->selectedPage()))
        page->selectSearch();
    validate(m_container->selectedPage());
}

QList<BasePage*> InstallLoaderDialog::getPages()
{
    QList<BasePage*> pages;
    for (const ModLoaderType& loader : ModLoaderType::all()) {
        // A loader without a component id cannot be added to the profile, so it gets no page. For
        // the others this id becomes the page's id(), which done() uses again as the component
        // uid.
        const std::optional<QString> uid = loader.componentId();
        if (!uid)
            continue;
        pages.append(new InstallLoaderPage(*uid, loader.icon().value_or(QStringLiteral("loadermods")), loader.displayName(),
                                           loader.minGameVersion(), m_profile));
    }
    return pages;
}

QString InstallLoaderDialog::dialogTitle()
{
    return tr("Install Loader");
}

void InstallLoaderDialog::validate(BasePage* page)
{
    auto* loaderPage = dynamic_cast<InstallLoaderPage*>(page);
    // A null page or one of another type fails the cast and leaves OK disabled, just like a loader
    // page without a selected version.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(loaderPage && loaderPage->selectedVersion());
}

// Collects the conflicts before it asks about the first one. The list holds shared pointers, so a
// component stays alive for its question even if an earlier answer has changed the profile.
bool InstallLoaderDialog::resolveLoaderConflicts(InstallLoaderPage* page)
{
    const auto version = std::dynamic_pointer_cast<Meta::Version>(page->selectedVersion());
    if (!version)
        return true;
    QList<shared_qobject_ptr<Component>> conflicting;
    for (const Meta::Require& conflict : version->conflictSet()) {
        // Only a component that is present, enabled and not custom counts as a conflict; a loader
        // that is already disabled raises no question.
        const auto component = m_profile->getComponent(conflict.uid);
        if (component && component->isEnabled() && !component->isCustom())
            conflicting.append(component);
    }

    const QString newLoader = QStringLiteral("%1 %2").arg(page->displayName(), version->descriptor());
    for (const auto& component : conflicting) {
        const QString existing = QStringLiteral("%1 %2").arg(component->getName(), component->getVersion());
        QMessageBox* box = CustomMessageBox::selectable(
            this, tr("Installing a second loader"),
            tr("%1 is known to conflict with %2, which is enabled on this instance. Having both enabled at the same time will likely "
               "break the instance.\n\nWhat would you like to do with %2?")
                .arg(newLoader, existing),
            QMessageBox::Warning, QMessageBox::Cancel, QMessageBox::NoButton, nullptr, Qt::PlainText);
        QAbstractButton* keep = box->addButton(tr("Keep it"), QMessageBox::AcceptRole);
        // A button that does not apply stays null. The tests below therefore check clicked first:
        // a null clicked would otherwise equal a missing button and disable or remove a component
        // nobody chose.
        QAbstractButton* disable = component->canBeDisabled() ? box->addButton(tr("Disable it"), QMessageBox::ActionRole) : nullptr;
        QAbstractButton* uninstall = component->isRemovable() ? box->addButton(tr("Uninstall it"), QMessageBox::DestructiveRole) : nullptr;
        // The clicked button is read after exec(), so the box must not delete itself on closing;
        // deleteLater() releases it instead.
        box->setAttribute(Qt::WA_DeleteOnClose, false);
        box->exec();
        QAbstractButton* clicked = box->clickedButton();
        box->deleteLater();
        if (clicked && clicked == keep)
            continue;
        if (clicked && clicked == disable) {
            component->setEnabled(false);
            m_profile->resolve(Net::Mode::Online);
        } else if (clicked && clicked == uninstall) {
            m_profile->remove(component->getID());
            m_profile->resolve(Net::Mode::Online);
        } else {
            // Cancelling one question ends the whole installation, while the changes made for
            // earlier answers stay in the profile.
            return false;
        }
    }
    return true;
}

void InstallLoaderDialog::done(int result)
{
    auto* page = dynamic_cast<InstallLoaderPage*>(m_container->selectedPage());
    if (result == QDialog::Accepted && page && page->selectedVersion()) {
        // Returning without calling the base class keeps the dialog open, so the user can pick
        // another version after cancelling.
        if (!resolveLoaderConflicts(page))
            return;
        const QString uid = page->id();
        if (const auto component = m_profile->getComponent(uid); component && !component->isEnabled())
            component->setEnabled(true);
        // The component is enabled on both sides of this call: before it if it was present but
        // disabled, and after it through a fresh lookup, which also finds a component that was
        // absent until now.
        m_profile->setComponentVersion(uid, page->selectedVersion()->descriptor(), false);
        if (const auto component = m_profile->getComponent(uid))
            component->setEnabled(true);
        m_profile->resolve(Net::Mode::Online);
    }
    QDialog::done(result);
}
