/*
 * Collects a pack's description and file choice and hands them to a Modrinth or CurseForge export
 * task. buildForm() makes the fields of both providers; the constructor fills them from the
 * instance's settings, hides those the provider does not use and sets up the file tree behind a
 * FileIgnoreProxy. Both buttons lead to done(), which first stores the choices, then asks for the
 * output file and runs the task under a progress dialog. The proxy also decides, through
 * filterFile(), which files the task leaves out. The dialog closes on success or cancel and
 * otherwise stays open with its entries.
 */
#include "ui/dialogs/ExportPackDialog.h"

#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "modpacks/FlamePackExportTask.h"
#include "modpacks/ModrinthPackExportTask.h"
#include "resources/ResourceFolderModel.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ExportIgnores.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/framework/FileIgnoreProxy.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Cap in MiB for the suggested memory, not for what the user may enter: a MaxMemAlloc of 16384 is
// suggested as 12288, one of 4096 as it is.
constexpr int largestDefaultMemory = 12288;

// The "&" in the text marks a shortcut key that moves the focus to the buddy; QLabel honours it
// only with a buddy set.
QLabel* buddyLabel(const QString& text, const char* objectName, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

ExportPackDialog::ExportPackDialog(MinecraftInstance* instance, QWidget* parent, ModPlatform::ResourceProvider provider)
    : QDialog(parent), m_instance(instance), m_provider(provider)
{
    buildForm();
    SettingsObject* settings = instance->settings();
    m_name->setPlaceholderText(instance->name());
    m_name->setText(settings->get(QStringLiteral("ExportName")).toString());
    m_version->setText(settings->get(QStringLiteral("ExportVersion")).toString());
    m_optionalFiles->setChecked(settings->get(QStringLiteral("ExportOptionalFiles")).toBool());
    // Connected before the box is set below: the spin box starts disabled, and only the toggled
    // signal of setChecked(true) enables it for a stored value.
    connect(m_recommendedMemoryCheckBox, &QCheckBox::toggled, m_recommendedMemory, &QWidget::setEnabled);

    if (provider == ModPlatform::ResourceProvider::FLAME) {
        setWindowTitle(tr("Export CurseForge Pack"));
        m_summaryLabel->hide();
        m_summary->hide();
        const int stored = settings->get(QStringLiteral("ExportRecommendedRAM")).toInt();
        // Below 1 counts as no recommendation: the box stays unchecked and the spin box only holds
        // a suggestion, which its range keeps between 8 and 32768.
        if (stored < 1) {
            m_recommendedMemoryCheckBox->setChecked(false);
            m_recommendedMemory->setValue(qMin(settings->get(QStringLiteral("MaxMemAlloc")).toInt(), largestDefaultMemory));
        } else {
            m_recommendedMemoryCheckBox->setChecked(true);
            m_recommendedMemory->setValue(stored);
        }
        m_author->setText(settings->get(QStringLiteral("ExportAuthor")).toString());
    } else {
        setWindowTitle(tr("Export Modrinth Pack"));
        m_authorLabel->hide();
        m_author->hide();
        m_recommendedMemoryWidget->hide();
        m_summary->setPlainText(settings->get(QStringLiteral("ExportSummary")).toString());
    }
    // textEdited fires for typing but not for setText(), so the stored version needs the explicit
    // call to validate() below.
    connect(m_name, &QLineEdit::textEdited, this, &ExportPackDialog::validate);
    connect(m_version, &QLineEdit::textEdited, this, &ExportPackDialog::validate);
    validate();

    auto* model = new QFileSystemModel(this);
    model->setIconProvider(&m_icons);
    const QString root = instance->instanceRoot();
    const QString gameRoot = instance->gameRoot();
    // The proxy counts its paths from the instance root, although the tree shows only the game
    // folder. This matches the ".packignore" shared with ExportInstanceDialog, whose tree starts
    // at the root.
    m_proxy = new FileIgnoreProxy(root, this);
    ExportIgnores::addTo(*m_proxy, root, gameRoot);
    m_proxy->ignoredNameEndings() << QStringLiteral(".pw.toml");
    m_proxy->setSourceModel(model);
    m_proxy->loadBlockedPathsFromFile(ignoreFileName());
    const QDir rootDir(root);
    // Leaves out the index folders of the resource folders. With root /i/Pack, an index at
    // /i/Pack/minecraft/mods/.index is entered as "minecraft/mods/.index".
    for (ResourceFolderModel* folder : instance->resourceLists()) {
        // Data packs have a list only while they are used for every world.
        if (!folder)
            continue;
        const QDir index = folder->indexDir();
        // An index folder equal to the resource folder itself is not entered, since that would
        // drop the resources with it.
        if (index.exists() && index.absolutePath() != folder->dir().absolutePath())
            m_proxy->ignoredPaths().insert(rootDir.relativeFilePath(index.absolutePath()));
    }

    m_files->setModel(m_proxy);
    m_files->setRootIndex(m_proxy->mapFromSource(model->index(gameRoot)));
    m_files->sortByColumn(0, Qt::AscendingOrder);
    model->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot);
    model->setRootPath(gameRoot);
    m_files->setRootIndex(m_proxy->mapFromSource(model->index(gameRoot)));
    m_files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_files->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

// Only makes and lays out the widgets. The constructor relies on all of them existing, so it calls
// this first; even the fields it later hides are created, which lets the other methods use the
// pointers without a null check.
void ExportPackDialog::buildForm()
{
    setObjectName(QStringLiteral("ExportPackDialog"));
    resize(650, 532);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));

    auto* information = new QGroupBox(tr("&Description"), this);
    information->setObjectName(QStringLiteral("information"));
    auto* informationLayout = new QVBoxLayout(information);
    auto* form = new QFormLayout;
    form->setObjectName(QStringLiteral("formLayout"));
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_name = new QLineEdit(information);
    m_name->setObjectName(QStringLiteral("name"));
    m_version = new QLineEdit(QStringLiteral("1.0.0"), information);
    m_version->setObjectName(QStringLiteral("version"));
    m_author = new QLineEdit(information);
    m_author->setObjectName(QStringLiteral("author"));
    m_authorLabel = buddyLabel(tr("&Author:"), "authorLabel", m_author, information);
    form->addRow(buddyLabel(tr("&Name:"), "nameLabel", m_name, information), m_name);
    form->addRow(buddyLabel(tr("&Version:"), "versionLabel", m_version, information), m_version);
    form->addRow(m_authorLabel, m_author);
    informationLayout->addLayout(form);
    m_summary = new QPlainTextEdit(information);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_summary->setFixedHeight(100);
    // Tab leaves the field instead of typing a tab character.
    m_summary->setTabChangesFocus(true);
    m_summaryLabel = buddyLabel(tr("&Summary"), "summaryLabel", m_summary, information);
    informationLayout->addWidget(m_summaryLabel);
    informationLayout->addWidget(m_summary);
    layout->addWidget(information);

    auto* options = new QGroupBox(tr("&Options"), this);
    options->setObjectName(QStringLiteral("options"));
    auto* optionsLayout = new QVBoxLayout(options);
    m_recommendedMemoryWidget = new QWidget(options);
    m_recommendedMemoryWidget->setObjectName(QStringLiteral("recommendedMemoryWidget"));
    auto* memoryRow = new QHBoxLayout(m_recommendedMemoryWidget);
    memoryRow->setContentsMargins(0, 0, 0, 0);
    m_recommendedMemoryCheckBox = new QCheckBox(tr("&Recommended Memory:"), m_recommendedMemoryWidget);
    m_recommendedMemoryCheckBox->setObjectName(QStringLiteral("recommendedMemoryCheckBox"));
    m_recommendedMemory = new QSpinBox(m_recommendedMemoryWidget);
    m_recommendedMemory->setObjectName(QStringLiteral("recommendedMemory"));
    m_recommendedMemory->setEnabled(false);
    // setValue() clamps to this range, so a stored value of 4 appears as 8.
    m_recommendedMemory->setRange(8, 32768);
    m_recommendedMemory->setSingleStep(128);
    m_recommendedMemory->setSuffix(tr(" MiB"));
    memoryRow->addWidget(m_recommendedMemoryCheckBox);
    memoryRow->addWidget(m_recommendedMemory);
    memoryRow->addStretch();
    optionsLayout->addWidget(m_recommendedMemoryWidget);
    m_files = new QTreeView(options);
    m_files->setObjectName(QStringLiteral("files"));
    m_files->setAlternatingRowColors(true);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_files->setSortingEnabled(true);
    m_files->header()->setStretchLastSection(false);
    optionsLayout->addWidget(buddyLabel(tr("&Files"), "filesLabel", m_files, options));
    optionsLayout->addWidget(m_files);
    m_optionalFiles = new QCheckBox(tr("&Mark disabled files as optional"), options);
    m_optionalFiles->setObjectName(QStringLiteral("optionalFiles"));
    m_optionalFiles->setChecked(true);
    optionsLayout->addWidget(m_optionalFiles);
    setTabOrder(m_files, m_optionalFiles);
    layout->addWidget(options);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttonBox);
}

// Must name the same file as ExportInstanceDialog::ignoreFileName(), or the two exports would no
// longer share the unchecked paths.
QString ExportPackDialog::ignoreFileName() const
{
    return FS::PathCombine(m_instance->instanceRoot(), QStringLiteral(".packignore"));
}

// Only the version can block the export, and not for CurseForge. An empty name is fine, as done()
// puts the instance's name in its place.
void ExportPackDialog::validate()
{
    const bool usable = m_provider == ModPlatform::ResourceProvider::FLAME || !m_version->text().isEmpty();
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(usable);
}

// Writes the fields of the current provider alone, so a CurseForge export does not overwrite the
// summary kept for Modrinth with its hidden, empty field, nor the reverse for author and memory.
void ExportPackDialog::storeSettings()
{
    m_proxy->saveBlockedPathsToFile(ignoreFileName());
    SettingsObject* settings = m_instance->settings();
    settings->set(QStringLiteral("ExportName"), m_name->text());
    settings->set(QStringLiteral("ExportVersion"), m_version->text());
    settings->set(QStringLiteral("ExportOptionalFiles"), m_optionalFiles->isChecked());
    if (m_provider == ModPlatform::ResourceProvider::FLAME) {
        settings->set(QStringLiteral("ExportAuthor"), m_author->text());
        // An unchecked box stores no number: reset() puts the setting back to its default.
        if (m_recommendedMemoryCheckBox->isChecked())
            settings->set(QStringLiteral("ExportRecommendedRAM"), m_recommendedMemory->value());
        else
            settings->reset(QStringLiteral("ExportRecommendedRAM"));
    } else {
        settings->set(QStringLiteral("ExportSummary"), m_summary->toPlainText());
    }
}

QString ExportPackDialog::askForOutput(const QString& packName)
{
    const bool modrinth = m_provider == ModPlatform::ResourceProvider::MODRINTH;
    const QString extension = modrinth ? QStringLiteral(".mrpack") : QStringLiteral(".zip");
    const QString suggested = FS::PathCombine(QStandardPaths::writableLocation(QStandardPaths::HomeLocation),
                                              FS::RemoveInvalidFilenameChars(packName, QLatin1Char('-')) + extension);
    const QString filter =
        modrinth ? tr("Modrinth pack") + QStringLiteral(" (*.mrpack *.zip)") : tr("CurseForge pack") + QStringLiteral(" (*.zip)");
    QString output = QFileDialog::getSaveFileName(this, tr("Export %1").arg(packName), suggested, filter);
    if (output.isEmpty())
        return {};
    // Adds the extension only when none fits: "Pack" becomes "Pack.mrpack" for Modrinth, which
    // also takes "Pack.zip" as given, while for CurseForge "Pack.mrpack" becomes
    // "Pack.mrpack.zip".
    const bool hasExtension = output.endsWith(QLatin1String(".zip")) || (modrinth && output.endsWith(QLatin1String(".mrpack")));
    if (!hasExtension)
        output += extension;
    return output;
}

void ExportPackDialog::done(int result)
{
    storeSettings();
    if (result != QDialog::Accepted) {
        QDialog::done(result);
        return;
    }
    const QString packName = m_name->text().isEmpty() ? m_instance->name() : m_name->text();
    const QString output = askForOutput(packName);
    // Cancelling the file dialog returns to this dialog, with the entries intact, rather than
    // closing it.
    if (output.isEmpty())
        return;

    // The filter holds a bare pointer to the proxy, a child of this dialog. It stays valid because
    // the task runs inside execWithTask(), while the dialog exists.
    FileIgnoreProxy* proxy = m_proxy;
    const PackExportTask::Filter leftOut = [proxy](const QFileInfo& file) { return proxy->filterFile(file); };
    PackExportTask* task = nullptr;
    if (m_provider == ModPlatform::ResourceProvider::MODRINTH) {
        task = new ModrinthPackExportTask(packName, m_version->text(), m_summary->toPlainText(), m_optionalFiles->isChecked(), m_instance,
                                          output, leftOut);
    } else {
        // 0 stands for no recommendation; the spin box cannot yield it, as its minimum is 8.
        const int memory = m_recommendedMemoryCheckBox->isChecked() ? m_recommendedMemory->value() : 0;
        task = new FlamePackExportTask(FlamePackExportOptions{packName, m_version->text(), m_author->text(), m_optionalFiles->isChecked(),
                                                              m_instance, output, leftOut, memory});
    }
    connect(task, &Task::failed, this, [this](const QString& reason) {
        CustomMessageBox::selectable(this, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, nullptr,
                                     Qt::PlainText)
            ->show();
    });
    // The task is given no parent here and frees itself once finished, so it may already be gone
    // when execWithTask() returns and must not be used after it.
    connect(task, &Task::finished, task, &QObject::deleteLater);

    ProgressDialog progress(this);
    progress.showSkipButton(ProgressDialog::tr("Abort"));
    // Only success closes the dialog; after a failure or an abort it stays open for another try.
    if (progress.execWithTask(task) == 1)
        QDialog::done(result);
}
