/*
 * Lists an instance's components and turns tool bar actions into calls on its component profile.
 * Rows pass from the profile through an icon proxy and a filter proxy to the view, so a view index
 * has to go through profileRow before it is used on the profile. Selection and profile signals
 * lead to updateButtons, which decides what is enabled. Actions that alter the profile mostly
 * refresh the buttons, the page container or both afterwards. The on_action slots are connected by
 * setupUi through their names, so renaming one silently cuts it off from its action.
 */
#include "ui/instancepages/VersionPage.h"
#include "ui_VersionPage.h"

#include "app/Application.h"
#include "components/Component.h"
#include "components/PackProfile.h"
#include "filesystem/DesktopServices.h"
#include "instances/MinecraftInstance.h"
#include "meta/VersionList.h"
#include "services/IconList.h"
#include "settings/SettingsObject.h"
#include "tasks/SequentialTask.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/InstallLoaderDialog.h"
#include "ui/dialogs/NewComponentDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/BasePageContainer.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/VersionSelectDialog.h"

#include <QDebug>
#include <QFileInfo>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QSortFilterProxyModel>

namespace {

// Identifies the game among the components, both to look up its version and to tell a change of
// the game from a change of another component.
const QString gameUid = QStringLiteral("net.minecraft");

// The profile's problem marks ("warning", "error") as status icons, while the list they belong to exists.
class IconProxy : public QIdentityProxyModel {
public:
    explicit IconProxy(QWidget* parentWidget) : QIdentityProxyModel(parentWidget), m_parentWidget(parentWidget)
    {
        // Qt emits destroyed before it deletes the widget's children, and this proxy is one of
        // them: data() called in between then finds a null pointer.
        connect(parentWidget, &QObject::destroyed, this, [this] { widgetGone(); });
    }

    QVariant data(const QModelIndex& proxyIndex, int role) const override
    {
        const QVariant value = QIdentityProxyModel::data(proxyIndex, role);
        // Other columns and roles pass through unchanged, and so does the raw mark once the widget
        // is gone.
        if (proxyIndex.column() != 0 || role != Qt::DecorationRole || !m_parentWidget)
            return value;
        // A missing mark converts to an empty string, fails both tests and so yields the good
        // icon.
        const QString mark = value.toString();
        if (mark == QLatin1String("warning"))
            return QIcon::fromTheme(QStringLiteral("status-yellow"));
        if (mark == QLatin1String("error"))
            return QIcon::fromTheme(QStringLiteral("status-bad"));
        return QIcon::fromTheme(QStringLiteral("status-good"));
    }

    void widgetGone() { m_parentWidget = nullptr; }

private:
    QWidget* m_parentWidget;
};

// Builds rich text for the details frame, one line per problem; an empty list gives an empty
// string. A problem of severity None is listed without a prefix.
QString problemsText(const QList<PatchProblem>& problems)
{
    QString text;
    for (const PatchProblem& problem : problems) {
        switch (problem.severity) {
            case ProblemSeverity::Error:
                text += QObject::tr("Error: ");
                break;
            case ProblemSeverity::Warning:
                text += QObject::tr("Warning: ");
                break;
            case ProblemSeverity::None:
                break;
        }
        // Version files are outside input: shown as written, one problem a line.
        text += problem.description.toHtmlEscaped() + QStringLiteral("<br>");
    }
    return text;
}

// Blocks until the user answers. Anything but Yes, closing the box included, counts as a refusal.
// The plain text format keeps component names in the question from being read as markup.
bool confirmed(QWidget* parent, const QString& title, const QString& text)
{
    return CustomMessageBox::selectable(parent, title, text, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                        nullptr, Qt::PlainText)
               ->exec() == QMessageBox::Yes;
}

// Without waiting: the list is also read while the instance window is being built.
void showError(QWidget* parent, const QString& text)
{
    CustomMessageBox::selectable(parent, QObject::tr("Error"), text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr,
                                 Qt::PlainText)
        ->show();
}

}  // namespace

// Takes the profile from the instance and builds the view on it. The order matters: load, attach
// the models, connect to the selection model, then select the first row.
VersionPage::VersionPage(MinecraftInstance* instance, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::VersionPage>()), m_instance(instance), m_profile(instance->getPackProfile())
{
    ui->setupUi(this);
    ui->toolBar->insertSpacer(ui->actionReload);

    // Runs before any proxy or view is attached. A failure is only reported, and the page is built
    // on whatever the profile then holds.
    reloadPackProfile();

    auto* icons = new IconProxy(ui->packageView);
    icons->setSourceModel(m_profile);
    m_filterModel = new QSortFilterProxyModel(this);
    m_filterModel->setDynamicSortFilter(true);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSortCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 makes the filter look at every column, so typing a version finds a component as
    // well as typing its name.
    m_filterModel->setFilterKeyColumn(-1);
    m_filterModel->setSourceModel(icons);
    ui->packageView->setModel(m_filterModel);
    ui->packageView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->packageView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Versions such as "1.20.1 (Custom)" show whole.
    ui->packageView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui->packageView->addAction(ui->actionRemove);

    // setModel gives the view a new selection model, so these connections must come after it.
    connect(ui->packageView->selectionModel(), &QItemSelectionModel::currentChanged, this, &VersionPage::versionCurrent);
    connect(ui->packageView->selectionModel(), &QItemSelectionModel::currentChanged, this, &VersionPage::packageCurrent);
    connect(m_profile, &PackProfile::minecraftChanged, this, &VersionPage::updateVersionControls);

    // Nothing is selected yet, so the component actions start disabled; preselect then enables
    // what the first component allows, or leaves them as they are when the profile is empty.
    updateButtons(-1);
    preselect(0);

    connect(ui->packageView, &QWidget::customContextMenuRequested, this, &VersionPage::showContextMenu);
    connect(ui->packageView, &QAbstractItemView::activated, this, &VersionPage::toggleComponent);
    connect(ui->filterEdit, &QLineEdit::textChanged, this, &VersionPage::onFilterTextChanged);
}

VersionPage::~VersionPage() = default;

QString VersionPage::displayName() const
{
    return tr("Version");
}

// The page carries the instance's own icon, or an empty one while the application or its icon list
// does not exist.
QIcon VersionPage::icon() const
{
    Application* app = launcherApplication();
    return app && app->icons() ? app->icons()->getIcon(m_instance->iconKey()) : QIcon();
}

void VersionPage::retranslate()
{
    ui->retranslateUi(this);
}

QMenu* VersionPage::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    // Qt returns null when the window has no tool bars or dock widgets to list.
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

// Turns a view index, numbered after filtering, into a profile row. If the filter leaves only
// profile row 3, view row 0 gives 3; an invalid index gives -1.
int VersionPage::profileRow(const QModelIndex& viewIndex) const
{
    // The icon proxy keeps the profile's rows.
    return viewIndex.isValid() ? m_filterModel->mapToSource(viewIndex).row() : -1;
}

int VersionPage::currentRow() const
{
    const QModelIndexList selected = ui->packageView->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : profileRow(selected.first());
}

// Row -1 means "use the selection". With nothing selected it is still -1 afterwards, and the code
// counts on getComponent answering null for it, which disables all seven actions.
void VersionPage::updateButtons(int row)
{
    if (row == -1)
        row = currentRow();
    const auto component = m_profile->getComponent(row);
    const bool selected = bool(component);
    ui->actionRemove->setEnabled(selected && component->isRemovable());
    ui->actionMove_up->setEnabled(selected && component->isMoveable());
    ui->actionMove_down->setEnabled(selected && component->isMoveable());
    ui->actionChange_version->setEnabled(selected && component->isVersionChangeable());
    ui->actionEdit->setEnabled(selected && component->isCustom());
    ui->actionCustomize->setEnabled(selected && component->isCustomizable());
    ui->actionRevert->setEnabled(selected && component->isRevertible());
}

// The profile's signal names no row, so the selected one is looked up and its actions are judged
// again.
void VersionPage::updateVersionControls()
{
    updateButtons(-1);
}

// Remembers the profile row so that customising and reverting can select it again. Without a
// current index the row is -1, which updateButtons takes as a request to look at the selection.
void VersionPage::versionCurrent(const QModelIndex& current, const QModelIndex&)
{
    m_currentIndex = profileRow(current);
    updateButtons(m_currentIndex);
}

void VersionPage::packageCurrent(const QModelIndex& current, const QModelIndex&)
{
    const auto component = current.isValid() ? m_profile->getComponent(profileRow(current)) : nullptr;
    if (!component) {
        ui->frame->clear();
        return;
    }
    // The name comes from the component's file and is shown as written.
    const QString name = component->getName().toHtmlEscaped();
    // Only the name and the problems are shown, without room for a picture.
    ui->frame->clear();
    // The name is used only inside a sentence about problems, so a component without any returns
    // here and leaves the frame empty.
    switch (component->getProblemSeverity()) {
        case ProblemSeverity::Warning:
            ui->frame->setName(tr("%1 possibly has issues.").arg(name));
            break;
        case ProblemSeverity::Error:
            ui->frame->setName(tr("%1 has issues!").arg(name));
            break;
        case ProblemSeverity::None:
            return;
    }
    ui->frame->setDescription(problemsText(component->getProblems()));
}

// Selects a profile row, clamped to the valid range: with 5 components, -1 becomes 0 and 9 becomes
// 4. This does not move the view's current index, so versionCurrent does not run and the buttons
// are updated here.
void VersionPage::preselect(int row)
{
    const int count = m_profile->rowCount();
    // With no rows the upper bound below would be -1, less than the lower bound 0, which qBound
    // does not allow.
    if (count == 0)
        return;
    row = qBound(0, row, count - 1);
    const QModelIndex shown = m_filterModel->mapFromSource(m_filterModel->sourceModel()->index(row, 0));
    ui->packageView->selectionModel()->select(shown, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    updateButtons(row);
}

// The result of reload() is true on success; otherwise its error text is shown in a box that does
// not block, and the callers carry on with the profile as it is.
bool VersionPage::reloadPackProfile()
{
    const auto reloaded = m_profile->reload(Net::Mode::Online);
    if (reloaded)
        return true;
    showError(this, reloaded.error());
    return false;
}

// Lets the surrounding container react to a changed profile; a page without a container skips
// this.
void VersionPage::refreshContainer()
{
    if (m_container)
        m_container->refreshContainer();
}

// Runs on the view's activated signal, a double click or Enter depending on the platform, and
// flips the component between enabled and disabled. An index without a component is ignored.
void VersionPage::toggleComponent(const QModelIndex& index)
{
    if (const auto component = m_profile->getComponent(profileRow(index)))
        component->setEnabled(!component->isEnabled());
}

void VersionPage::showContextMenu(const QPoint& pos)
{
    // Built anew for each request and deleted once exec returns, when the menu has closed.
    QMenu* menu = ui->toolBar->createContextMenu(this, tr("Context menu"));
    menu->exec(ui->packageView->mapToGlobal(pos));
    delete menu;
}

// A fixed string is matched literally, so a dot in "1.20" is just a dot. Empty text shows all rows
// again.
void VersionPage::onFilterTextChanged(const QString& text)
{
    m_filterModel->setFilterFixedString(text);
}

// Lets the user pick another version of the selected component. Nothing is changed before the
// dialog is accepted with a version chosen, apart from the recommendations in the version list.
void VersionPage::on_actionChange_version_triggered()
{
    const int row = currentRow();
    const auto component = m_profile->getComponent(row);
    if (!component)
        return;
    const auto list = component->getVersionList();
    if (!list)
        return;
    const QString uid = list->uid();
    // Dropped for any component before the LWJGL case below may add to them, so that old
    // recommendations do not mix with those of the current game version.
    list->clearExternalRecommends();
    if (uid == QLatin1String("org.lwjgl") || uid == QLatin1String("org.lwjgl3")) {
        if (const auto game = m_profile->getComponent(gameUid)) {
            // The game's cached requirements can name an LWJGL version, and an exact one wins over
            // a suggested one. With equals empty and suggests "3.3.1", 3.3.1 is recommended; with
            // both empty nothing is added.
            for (const Meta::Require& require : game->getCachedRequires()) {
                const QString suggested = require.equals.isEmpty() ? require.suggests : require.equals;
                if (require.uid == uid && !suggested.isEmpty())
                    list->addExternalRecommends({suggested});
            }
        }
    }

    VersionSelectDialog dialog(list.get(), tr("Change %1 version").arg(component->getName()), this, true);
    // For these mapping components an empty or failed list gets a message that names what is
    // missing.
    if (uid == QLatin1String("net.fabricmc.intermediary") || uid == QLatin1String("org.quiltmc.hashed")) {
        dialog.setEmptyString(tr("No intermediary mappings versions are currently available."));
        dialog.setEmptyErrorString(tr("Couldn't load or download the intermediary mappings version lists!"));
    }
    dialog.setExactIfPresentFilter(BaseVersionList::ParentGameVersionRole, m_profile->getComponentVersion(gameUid));
    if (!component->getVersion().isEmpty())
        dialog.setCurrentVersion(component->getVersion());
    if (!dialog.exec())
        return;
    // An accepted dialog can still come back without a version, and then nothing is changed.
    const BaseVersion::Ptr version = dialog.selectedVersion();
    if (!version)
        return;
    qDebug() << "Change" << uid << "to" << version->descriptor();

    const bool isGame = uid == gameUid;
    if (isGame) {
        SettingsObject* settings = m_instance->settings();
        const bool switchJava = launcherApplication()->settings()->get(QStringLiteral("AutomaticJavaSwitch")).toBool();
        // All three settings must be on: automatic switching in the launcher, automatic Java in
        // the instance and the instance's own Java path. Only then is the path given up, so it
        // does not stay pinned across a change of game version.
        if (switchJava && settings->get(QStringLiteral("AutomaticJava")).toBool() &&
            settings->get(QStringLiteral("OverrideJavaLocation")).toBool()) {
            settings->set(QStringLiteral("OverrideJavaLocation"), false);
            settings->set(QStringLiteral("JavaPath"), QString());
        }
        // Picking a game version by hand ends following the latest one.
        if (settings->get(QStringLiteral("UseLatestMinecraftVersion")).toBool())
            settings->set(QStringLiteral("UseLatestMinecraftVersion"), false);
    }
    // Set first and resolved afterwards, so that resolving already sees the new version.
    m_profile->setComponentVersion(component->getID(), version->descriptor(), isGame);
    m_profile->resolve(Net::Mode::Online);
    refreshContainer();
}

// Moves the component in the profile's order, so the selected view row is mapped back first. The
// selection is read again afterwards, because the component's row number may have changed.
void VersionPage::on_actionMove_up_triggered()
{
    m_profile->move(currentRow(), PackProfile::MoveDirection::Up);
    updateButtons();
}

void VersionPage::on_actionMove_down_triggered()
{
    m_profile->move(currentRow(), PackProfile::MoveDirection::Down);
    updateButtons();
}

void VersionPage::on_actionRemove_triggered()
{
    const QModelIndex current = ui->packageView->currentIndex();
    if (!current.isValid())
        return;
    const int row = profileRow(current);
    const auto component = m_profile->getComponent(row);
    if (!component)
        return;
    // Only a custom component needs a confirmation, since removing it is permanent; others go
    // without a question.
    if (component->isCustom() &&
        !confirmed(
            this, tr("Confirm Removal"),
            tr("You are about to remove \"%1\".\nThis is permanent and will completely remove the custom component.\n\nAre you sure?")
                .arg(component->getName())))
        return;
    // A failed removal does not return early: the list is reloaded and the container refreshed in
    // either case.
    if (!m_profile->remove(row))
        showError(this, tr("Couldn't remove file"));
    updateButtons();
    reloadPackProfile();
    refreshContainer();
}

void VersionPage::on_actionCustomize_triggered()
{
    const int row = currentRow();
    const auto component = m_profile->getComponent(row);
    // Without a version file there is nothing to base a custom component on.
    if (!component || !component->getVersionFile())
        return;
    m_profile->customize(row);
    updateButtons();
    // Uses the row last reported as current. Should it be -1, preselect falls back to the first
    // row.
    preselect(m_currentIndex);
}

void VersionPage::on_actionEdit_triggered()
{
    const auto component = m_profile->getComponent(currentRow());
    if (!component)
        return;
    const QString file = component->getFilename();
    // The component can name a file that is not on disk; this is logged, and the editor is not
    // opened.
    if (!QFileInfo::exists(file)) {
        qWarning() << "file" << file << "can't be opened for editing, doesn't exist!";
        return;
    }
    launcherApplication()->openJsonEditor(file);
}

void VersionPage::on_actionRevert_triggered()
{
    const int row = currentRow();
    const auto component = m_profile->getComponent(row);
    if (!component)
        return;
    // Reverting discards the user's edits for good, so it goes ahead only after a clear Yes.
    if (!confirmed(this, tr("Confirm Reversion"),
                   tr("You are about to revert \"%1\".\nThis is permanent and will completely revert your customizations.\n\nAre you sure?")
                       .arg(component->getName())))
        return;
    m_profile->revertToBase(row);
    updateButtons();
    // Selects the same row again, now holding the base component, and updates the actions for it.
    preselect(m_currentIndex);
    refreshContainer();
}

void VersionPage::on_actionInstall_Loader_triggered()
{
    InstallLoaderDialog dialog(m_profile, QString(), this);
    dialog.exec();
    // Refreshed whatever the dialog's result, because the dialog is handed the profile itself to
    // work on.
    refreshContainer();
}

void VersionPage::on_actionAdd_Empty_triggered()
{
    NewComponentDialog dialog(QString(), QString(), this);
    // Gathers the uid of every component in the profile, so that the dialog can turn down one that
    // is already taken.
    QList<QString> taken;
    for (int row = 0; row < m_profile->rowCount(); ++row)
        taken.append(m_profile->getComponent(row)->getID());
    dialog.setBlacklist(taken);
    if (dialog.exec() != QDialog::Accepted)
        return;
    qDebug() << "name:" << dialog.name();
    qDebug() << "uid:" << dialog.uid();
    m_profile->installEmpty(dialog.uid(), dialog.name());
}

// The folder handed to the four file pickers below. It comes from the launcher's settings, so it
// is the same for every instance.
QString VersionPage::centralModsDir() const
{
    return launcherApplication()->settings()->get(QStringLiteral("CentralModsDir")).toString();
}

void VersionPage::on_actionAdd_to_Minecraft_jar_triggered()
{
    const QStringList files =
        GuiUtil::browseForFiles(QStringLiteral("jarmod"), tr("Select jar mods"),
                                tr("Minecraft.jar mods") + QStringLiteral(" (*.zip *.jar)"), centralModsDir(), parentWidget());
    // An empty list means the picker was cancelled, and the profile is left alone. The other
    // pickers follow the same rule.
    if (!files.isEmpty())
        m_profile->installJarMods(files);
    updateButtons();
}

// Takes a single file, unlike the other pickers, because it stands in for one jar.
void VersionPage::on_actionReplace_Minecraft_jar_triggered()
{
    const QString file =
        GuiUtil::browseForFile(QStringLiteral("jar"), tr("Select jar"), tr("Minecraft.jar replacement") + QStringLiteral(" (*.jar)"),
                               centralModsDir(), parentWidget());
    if (!file.isEmpty())
        m_profile->installCustomJar(file);
    updateButtons();
}

void VersionPage::on_actionAdd_Agents_triggered()
{
    const QStringList files = GuiUtil::browseForFiles(QStringLiteral("agent"), tr("Select agents"),
                                                      tr("Java agents") + QStringLiteral(" (*.jar)"), centralModsDir(), parentWidget());
    if (!files.isEmpty())
        m_profile->installAgents(files);
    updateButtons();
}

void VersionPage::on_actionImport_Components_triggered()
{
    const QStringList files = GuiUtil::browseForFiles(QStringLiteral("component"), tr("Select components"),
                                                      tr("Components") + QStringLiteral(" (*.json)"), centralModsDir(), parentWidget());
    // The install runs only when files were chosen, so cancelling the picker shows no failure. Its
    // result is one yes or no for the whole batch, hence the vague message.
    if (!files.isEmpty() && !m_profile->installComponents(files))
        CustomMessageBox::selectable(this, tr("Failed to import components"),
                                     tr("Some components could not be imported. Check logs for details"), QMessageBox::Warning)
            ->exec();
    updateButtons();
}

void VersionPage::on_actionMinecraftFolder_triggered()
{
    DesktopServices::openPath(m_instance->gameRoot(), true);
}

void VersionPage::on_actionLibrariesFolder_triggered()
{
    DesktopServices::openPath(m_instance->getLocalLibraryPath(), true);
}

void VersionPage::on_actionReload_triggered()
{
    reloadPackProfile();
    refreshContainer();
}

// Runs the instance's update tasks one after another behind a progress dialog. An instance with
// nothing to update opens no dialog.
void VersionPage::on_actionDownload_All_triggered()
{
    const QList<shared_qobject_ptr<Task>> updates = m_instance->createUpdateTask();
    if (updates.isEmpty())
        return;
    auto task = makeShared<SequentialTask>(QString());
    for (const auto& update : updates)
        task->addTask(update);
    // Connected before execWithTask, which returns only when the dialog is done; a later
    // connection would miss the failure. The dialog gets a raw pointer, and the shared pointer
    // here keeps the task alive meanwhile.
    connect(task.get(), &Task::failed, this, &VersionPage::onGameUpdateError);
    ProgressDialog dialog(this);
    dialog.execWithTask(task.get());
    updateButtons();
    refreshContainer();
}

// Called from the task's signal, possibly with the progress dialog still open, so the box is shown
// without waiting for an answer.
void VersionPage::onGameUpdateError(const QString& reason)
{
    CustomMessageBox::selectable(this, tr("Error updating instance"), reason, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton,
                                 nullptr, Qt::PlainText)
        ->show();
}
