/*
 * Lets the user pick a Java runtime from vendor pages and downloads it into a folder of its own.
 * The constructor builds the container and buttons, works out which majors to recommend, hands
 * them to the pages and wires selection changes to validate(), which switches the download button.
 * The majors come from the instance's game version or from the metadata index, there possibly
 * after an asynchronous load. Accepting ends in done(), which checks the selection again, chooses
 * a task by the runtime's download type and runs it behind a progress dialog.
 */
#include "ui/java/InstallDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Application.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "filesystem/FileOps.h"
#include "instances/MinecraftInstance.h"
#include "java/ArchiveDownloadTask.h"
#include "java/JavaEnvironment.h"
#include "java/ManifestDownloadTask.h"
#include "meta/Index.h"
#include "meta/VersionList.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/PageContainer.h"
#include "ui/framework/VersionSelectWidget.h"
#include "ui/java/InstallJavaPage.h"
#include "versionfiles/JavaMetadata.h"

namespace Java {

namespace {

// The majors the game vendor ships runtimes for, as the major chooser names them: java17 is "Java 17".
QStringList getRecommendedJavaVersionsFromVersionList(const std::shared_ptr<Meta::VersionList>& list)
{
    QStringList majors;
    for (const auto& version : list->versions()) {
        // An id without the prefix is kept as it is. The text has to match what the major chooser
        // holds under JavaMajorRole, because the pages filter on that role with these strings.
        QString id = version->version();
        if (id.startsWith(QLatin1String("java")))
            id.replace(0, 4, QStringLiteral("Java "));
        majors.append(id);
    }
    return majors;
}

// Goes from the instance through its component profile to the game's version file. If one of these
// is missing the list is empty, and the constructor then gives the pages no majors. A file listing
// 17 and 21 yields "Java 17" and "Java 21".
QStringList recommendedMajorsOf(MinecraftInstance* instance)
{
    QStringList majors;
    PackProfile* profile = instance->getPackProfile();
    const auto game = profile ? profile->getComponent(QStringLiteral("net.minecraft")) : nullptr;
    const auto file = game ? game->getVersionFile() : nullptr;
    if (!file)
        return majors;
    for (int major : file->compatibleJavaMajors)
        majors.append(QStringLiteral("Java %1").arg(major));
    return majors;
}

// The cast is unchecked, here and elsewhere in the dialog: it holds because getPages() creates
// nothing but InstallJavaPage objects. Adding a page of another type would mean changing these
// places too.
QList<InstallJavaPage*> javaPagesOf(PageContainer* container)
{
    QList<InstallJavaPage*> pages;
    for (BasePage* page : container->getPages())
        pages.append(static_cast<InstallJavaPage*>(page));
    return pages;
}

// Uses show(), so the caller goes on without waiting for an answer. Plain text keeps markup in a
// passed-on message from being rendered. A free function has no translation context, hence the
// qualified tr().
void showError(QWidget* parent, const QString& text)
{
    CustomMessageBox::selectable(parent, InstallDialog::tr("Error"), text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton,
                                 nullptr, Qt::PlainText)
        ->show();
}

}  // namespace

InstallDialog::InstallDialog(const QString& uid, MinecraftInstance* instance, QWidget* parent)
    : QDialog(parent), m_container(new PageContainer(this, QString(), this)), m_buttons(new QDialogButtonBox(this))
{
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    mainLayout->addWidget(m_container);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 6, 6);
    auto* group = new QHBoxLayout;
    auto* refresh = new QPushButton(tr("&Refresh"), this);
    auto* recommended = new QCheckBox(tr("Recommended"), this);
    // Set before stateChanged is connected, so this does not reach the pages; the loop over them
    // further down makes the matching setRecommend(true) call.
    recommended->setCheckState(Qt::Checked);
    group->addWidget(refresh);
    group->addWidget(recommended);
    bottom->addLayout(group);
    m_buttons->setOrientation(Qt::Horizontal);
    m_buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Download"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(m_buttons);
    m_container->addButtons(bottom);

    connect(refresh, &QPushButton::clicked, this, [this] {
        // Reloads both choosers of the visible page only; the other vendors' pages are left alone.
        auto* page = static_cast<InstallJavaPage*>(m_container->selectedPage());
        page->majorChooser()->loadList(true);
        page->runtimeChooser()->loadList(true);
    });
    connect(recommended, &QCheckBox::stateChanged, this, [this](int state) {
        for (InstallJavaPage* page : javaPagesOf(m_container))
            page->setRecommend(state == Qt::Checked);
    });

    setWindowTitle(dialogTitle());
    setWindowModality(Qt::WindowModal);
    resize(840, 480);

    QStringList majors;
    if (instance) {
        majors = recommendedMajorsOf(instance);
    } else {
        const auto gameRuntimes = launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft.java"));
        // A loaded list is read at once. Otherwise the load task passes the majors to the pages
        // when it succeeds, and the local list stays empty. Without a task, whatever the list
        // holds now is used.
        if (gameRuntimes->isLoaded()) {
            majors = getRecommendedJavaVersionsFromVersionList(gameRuntimes);
        } else if (m_recommendedLoad = gameRuntimes->getLoadTask(false)) {
            connect(m_recommendedLoad.get(), &Task::succeeded, this, [this, gameRuntimes] {
                const QStringList loaded = getRecommendedJavaVersionsFromVersionList(gameRuntimes);
                for (InstallJavaPage* page : javaPagesOf(m_container))
                    page->setRecommendedMajors(loaded);
            });
            // The task may already be under way, and a running one must not be started again. The
            // connection above comes first so that a quick finish is not missed.
            if (!m_recommendedLoad->isRunning())
                m_recommendedLoad->start();
        } else {
            majors = getRecommendedJavaVersionsFromVersionList(gameRuntimes);
        }
    }

    // An empty or unknown uid matches no page, which leaves the container's own choice in place.
    for (InstallJavaPage* page : javaPagesOf(m_container)) {
        if (page->id() == uid)
            m_container->selectPage(page->id());
        page->setRecommend(true);
        connect(page, &InstallJavaPage::selectionChanged, this, [this, page] { validate(page); });
        // An empty list is held back: the load started above may already have delivered its
        // majors, and passing the empty list would overwrite them.
        if (!majors.isEmpty())
            page->setRecommendedMajors(majors);
    }
    // Connected after selectPage(), so the page shown first is checked by the explicit validate()
    // call at the end.
    connect(m_container, &PageContainer::selectedPageChanged, this, [this](BasePage*, BasePage* selected) { validate(selected); });

    auto* selected = static_cast<InstallJavaPage*>(m_container->selectedPage());
    selected->runtimeChooser()->selectSearch();
    validate(selected);
}

// The first argument serves twice: it is the uid of the vendor's list in the metadata index and
// the page id with which the constructor's uid is compared.
QList<BasePage*> InstallDialog::getPages()
{
    return {
        new InstallJavaPage(QStringLiteral("net.minecraft.java"), QStringLiteral("mojang"), tr("Mojang")),
        new InstallJavaPage(QStringLiteral("net.adoptium.java"), QStringLiteral("adoptium"), tr("Adoptium")),
        new InstallJavaPage(QStringLiteral("com.azul.java"), QStringLiteral("azul"), tr("Azul Zulu")),
        new InstallJavaPage(QStringLiteral("com.ibm.java"), QStringLiteral("openj9_hex_custom"), tr("IBM Semeru Open")),
    };
}

QString InstallDialog::dialogTitle()
{
    return tr("Install Java");
}

void InstallDialog::validate(BasePage* page)
{
    // A null page stays null through the cast, and a missing version or one of another type fails
    // the dynamic cast; either way the button is disabled.
    const auto* javaPage = static_cast<InstallJavaPage*>(page);
    const bool downloadable = javaPage && std::dynamic_pointer_cast<Java::Metadata>(javaPage->runtimeChooser()->selectedVersion());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(downloadable);
}

// QDialog sends both accept() and reject() through here. A double click on a runtime calls
// accept() without passing the button, so the selection is tested again instead of relying on
// validate(). On the accepting path, the early returns skip QDialog::done(), which is what keeps
// the dialog open.
void InstallDialog::done(int result)
{
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    auto* page = static_cast<InstallJavaPage*>(m_container->selectedPage());
    const auto runtime = std::dynamic_pointer_cast<Java::Metadata>(page->runtimeChooser()->selectedVersion());
    if (!runtime)
        return;
    // The name comes from the metadata service, and its folder is deleted again when the download fails.
    const auto folder = Java::runtimeFolder(JavaEnvironment::current()->javaPath(), runtime->name());
    if (!folder) {
        showError(this, folder.error());
        return;
    }
    const QString path = *folder;

    Task::Ptr task;
    switch (runtime->downloadType()) {
        case DownloadType::Archive:
            task = makeShared<ArchiveDownloadTask>(QUrl(runtime->url()), path, runtime->checksumType(), runtime->checksumHash());
            break;
        case DownloadType::Manifest:
            task = makeShared<ManifestDownloadTask>(QUrl(runtime->url()), path, runtime->checksumType(), runtime->checksumHash());
            break;
        case DownloadType::Unknown:
            // Nothing was written: a runtime installed earlier under that name stays.
            showError(this, tr("Could not determine Java download type!"));
            return;
    }
    // The dialog closes after the download; the failure is shown beside what opened it, so it stays.
    connect(task.get(), &Task::failed, this, [this, path](const QString& reason) {
        showError(parentWidget(), QStringLiteral("Java download failed: %1").arg(reason));
        FS::deletePath(path);
    });
    // An abort removes the folder as a failure does, but shows no message.
    connect(task.get(), &Task::aborted, this, [path] { FS::deletePath(path); });

    // The progress dialog gets a raw pointer; the local Task::Ptr keeps the task alive while it
    // runs.
    ProgressDialog progress(this);
    progress.showSkipButton(ProgressDialog::tr("Abort"));
    progress.execWithTask(task.get());
    // Reached after success, failure and abort alike, so an Accepted result says that the download
    // ended, not that a runtime was installed.
    QDialog::done(QDialog::Accepted);
}

}  // namespace Java
