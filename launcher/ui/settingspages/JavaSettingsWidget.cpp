/*
 * Fills the Java form from either the global settings or an instance's, and writes it back on
 * saveSettings. The constructor sets up the widgets for one of these two modes, connects the
 * handlers and then loads, so loading already runs through those handlers. For an instance, the
 * check mark of a group decides whether its values are stored or reset. The pinned rows exist in
 * the global mode; they are rebuilt once the Java metadata arrives, with m_pinnedRows as the link
 * between a major version and its field. Test, detection and browsing work on the text in the
 * fields, saved or not.
 */
#include "ui/settingspages/JavaSettingsWidget.h"

#include "ui/settingspages/Ui_JavaSettingsWidget.h"

#include "app/Application.h"
#include "filesystem/Paths.h"
#include "instances/MinecraftInstance.h"
#include "java/JavaCommon.h"
#include "java/JavaInstall.h"
#include "java/JavaInstallList.h"
#include "java/JavaUtils.h"
#include "java/TestCheck.h"
#include "meta/Index.h"
#include "meta/Version.h"
#include "meta/VersionList.h"
#include "settings/Setting.h"
#include "settings/SettingsObject.h"
#include "ui/framework/SpinBoxWheelFilter.h"
#include "ui/framework/VersionSelectDialog.h"
#include "ui/java/InstallDialog.h"
#include "ui/settingspages/MemorySpinBox.h"
#include "utils/HardwareInfo.h"
#include "utils/Json.h"
#include "utils/UserQuestions.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A reference to one function shared by all widgets, so that setTotalMemorySource can replace it.
// Being a local static, it is built on first use.
std::function<quint64()>& totalMemorySource()
{
    static std::function<quint64()> source = [] { return HardwareInfo::totalRamMiB(); };
    return source;
}

// A Java major version from its decimal text: a base-10 integer that fits an int and is not 0.
std::optional<int> majorOf(const QString& text)
{
    bool ok = false;
    const int major = text.toInt(&ok, 10);
    if (!ok || major == 0)
        return std::nullopt;
    return major;
}

void warn(QWidget* parent, const QString& title, const QString& text)
{
    UserQuestions::Question question;
    question.parent = parent;
    question.title = title;
    question.text = text;
    question.icon = UserQuestions::Icon::Warning;
    // Paths go into these texts, and as plain text a character such as < in them is shown
    // literally.
    question.plainText = true;
    UserQuestions::askCurrent(question);
}

// Arguments typed on several lines end up on one: "-Xss1M", a line break and "-Da=b" become
// "-Xss1M -Da=b".
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

JavaSettingsWidget::JavaSettingsWidget(MinecraftInstance* instance, QWidget* parent, bool javaDownloader)
    : QWidget(parent), m_instance(instance), m_javaDownloader(javaDownloader), ui(std::make_unique<Ui_JavaSettingsWidget>())
{
    ui->setupUi(this);
    SpinBoxWheelFilter::install(this);

    if (m_instance) {
        ui->javaDownloadBtn->setVisible(m_javaDownloader);
        for (QWidget* globalOnly :
             std::initializer_list<QWidget*>{ui->skipWizardCheckBox, ui->autodetectJavaCheckBox, ui->autodownloadJavaCheckBox,
                                             ui->autoupdateJavaCheckBox, ui->pinnedJavaGroupBox})
            globalOnly->hide();
        // The check mark that this gives a group stands for the matching Override setting:
        // loadSettings sets it from there and saveSettings stores it.
        ui->javaInstallationGroupBox->setCheckable(true);
        ui->memoryGroupBox->setCheckable(true);
        ui->javaArgumentsGroupBox->setCheckable(true);
        followInstanceSettings();
        connect(ui->javaDownloadBtn, &QPushButton::clicked, this, [this] {
            Java::InstallDialog dialog(QString(), m_instance, this);
            dialog.exec();
        });
        // A path the user chose is no longer the automatic selection's.
        connect(ui->javaPathTextBox, &QLineEdit::textChanged, this, [this](const QString& text) {
            // Loading sets the text too, but to the stored path, so the comparison fails and the
            // automatic selection stays on. Without it, opening the editor would already switch
            // "AutomaticJava" off.
            if (text != m_instance->settings()->get(QStringLiteral("JavaPath")).toString())
                m_instance->settings()->set(QStringLiteral("AutomaticJava"), false);
        });
    } else {
        ui->javaDownloadBtn->hide();
        if (m_javaDownloader) {
            connect(ui->autodetectJavaCheckBox, &QCheckBox::stateChanged, this, [this] {
                const bool on = ui->autodetectJavaCheckBox->isChecked();
                ui->autodownloadJavaCheckBox->setEnabled(on);
                // Unchecking this box fires its own handler below, which disables and unchecks the
                // update box. Switching detection off thus clears all three options in a chain.
                if (!on)
                    ui->autodownloadJavaCheckBox->setChecked(false);
            });
            connect(ui->autodownloadJavaCheckBox, &QCheckBox::stateChanged, this, [this] {
                const bool on = ui->autodownloadJavaCheckBox->isChecked();
                ui->autoupdateJavaCheckBox->setEnabled(on);
                if (!on)
                    ui->autoupdateJavaCheckBox->setChecked(false);
            });
        } else {
            ui->autodownloadJavaCheckBox->hide();
            ui->autoupdateJavaCheckBox->hide();
        }
        // Connected with and without the downloader, since pinned paths matter to the automatic
        // switch and not to downloads.
        connect(ui->autodetectJavaCheckBox, &QCheckBox::stateChanged, this,
                [this] { ui->pinnedJavaGroupBox->setEnabled(ui->autodetectJavaCheckBox->isChecked()); });
    }

    connect(ui->javaTestBtn, &QPushButton::clicked, this, &JavaSettingsWidget::onJavaTest);
    connect(ui->javaDetectBtn, &QPushButton::clicked, this, &JavaSettingsWidget::onJavaAutodetect);
    connect(ui->javaBrowseBtn, &QPushButton::clicked, this, &JavaSettingsWidget::onJavaBrowse);
    connect(ui->minMemSpinBox, &QSpinBox::valueChanged, this, &JavaSettingsWidget::updateThresholds);
    connect(ui->maxMemSpinBox, &QSpinBox::valueChanged, this, &JavaSettingsWidget::updateThresholds);

    // Loaded after the connections are made, so that the dependent boxes and the notice follow the
    // values as they come in.
    loadSettings();
    // Needed besides the handlers: a spin box whose loaded value equals its current one emits no
    // valueChanged, and the notice would never be set up.
    updateThresholds();
}

JavaSettingsWidget::~JavaSettingsWidget()
{
    // A test still probing ends silently here: its boxes would open over an editor that is gone.
    delete m_test;
}

void JavaSettingsWidget::setTotalMemorySource(std::function<quint64()> source)
{
    totalMemorySource() = std::move(source);
}

// The one place where the two modes choose their store; an instance's object is used whenever
// there is an instance.
SettingsObject* JavaSettingsWidget::settings() const
{
    return m_instance ? m_instance->settings() : launcherApplication()->settings();
}

void JavaSettingsWidget::followInstanceSettings()
{
    SettingsObject* s = m_instance->settings();
    // The automatic selection of a launch writes these while the editor may be open.
    connect(s->getSetting(QStringLiteral("OverrideJavaLocation")).get(), &Setting::SettingChanged, ui->javaInstallationGroupBox,
            [this, s] { ui->javaInstallationGroupBox->setChecked(s->get(QStringLiteral("OverrideJavaLocation")).toBool()); });
    // The text is set to what is stored already, so the textChanged handler of the constructor
    // does not take it for the user's choice. The group box is the context object, which ends the
    // connection when it is destroyed.
    connect(s->getSetting(QStringLiteral("JavaPath")).get(), &Setting::SettingChanged, ui->javaInstallationGroupBox,
            [this, s] { ui->javaPathTextBox->setText(s->get(QStringLiteral("JavaPath")).toString()); });
}

void JavaSettingsWidget::loadSettings()
{
    SettingsObject* s = settings();
    ui->javaInstallationGroupBox->setChecked(s->get(QStringLiteral("OverrideJavaLocation")).toBool());
    ui->javaPathTextBox->setText(s->get(QStringLiteral("JavaPath")).toString());
    ui->skipCompatibilityCheckBox->setChecked(s->get(QStringLiteral("IgnoreJavaCompatibility")).toBool());
    // Global arguments override nothing, so without an instance the group counts as checked.
    ui->javaArgumentsGroupBox->setChecked(!m_instance || s->get(QStringLiteral("OverrideJavaArgs")).toBool());
    ui->jvmArgsTextBox->setPlainText(s->get(QStringLiteral("JvmArgs")).toString());

    if (!m_instance) {
        ui->skipWizardCheckBox->setChecked(s->get(QStringLiteral("IgnoreJavaWizard")).toBool());
        ui->autodetectJavaCheckBox->setChecked(s->get(QStringLiteral("AutomaticJavaSwitch")).toBool());
        // Enabled states are set here as well as in the handlers, because stateChanged is not
        // emitted when the loaded value equals the current one. The order runs from detection to
        // download to update, since switching one off clears the next.
        ui->autodownloadJavaCheckBox->setEnabled(ui->autodetectJavaCheckBox->isChecked());
        ui->autodownloadJavaCheckBox->setChecked(s->get(QStringLiteral("AutomaticJavaDownload")).toBool());
        ui->autoupdateJavaCheckBox->setEnabled(ui->autodownloadJavaCheckBox->isChecked());
        ui->autoupdateJavaCheckBox->setChecked(s->get(QStringLiteral("AutomaticJavaUpdate")).toBool());
        loadPinnedRows();
        ui->pinnedJavaGroupBox->setEnabled(s->get(QStringLiteral("AutomaticJavaSwitch")).toBool());
        ui->memoryGroupBox->setChecked(true);
    } else {
        ui->memoryGroupBox->setChecked(s->get(QStringLiteral("OverrideMemory")).toBool());
    }

    const int min = s->get(QStringLiteral("MinMemAlloc")).toInt();
    const int max = s->get(QStringLiteral("MaxMemAlloc")).toInt();
    // Bounds stored in the wrong order are swapped for display: a minimum of 4096 with a maximum
    // of 1024 is loaded as 1024 and 4096.
    ui->minMemSpinBox->setValue(std::min(min, max));
    ui->maxMemSpinBox->setValue(min >= max ? min : max);
    ui->lowMemWarningCheckBox->setChecked(s->get(QStringLiteral("LowMemWarning")).toBool());
}

// Builds the pinned rows in one step when the metadata is at hand. Otherwise it shows rows for the
// stored paths and the fixed majors, and mergeMetadataIntoRows adds the others once the load has
// succeeded.
void JavaSettingsWidget::loadPinnedRows()
{
    const Meta::VersionList::Ptr list = launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft.java"));
    if (list->isLoaded()) {
        mergeMetadataIntoRows();
        return;
    }
    const Task::Ptr task = list->getLoadTask(false);
    if (!task)
        return;
    m_metadataLoad = task;
    // A failed load emits no succeeded, so the rows built from the stored paths then simply
    // remain.
    connect(task.get(), &Task::succeeded, this, [this, list] { mergeMetadataIntoRows(); });
    connect(task.get(), &Task::finished, this, [this] { m_metadataLoad.reset(); });
    // The list may hand out a task that is already running; its signals are enough and it must not
    // be started twice.
    if (!task->isRunning())
        task->start();
    // The user can edit these rows while the load goes on; the later merge carries the typed text
    // over.
    setupPinnedJavaRows(Json::toMap(settings()->get(QStringLiteral("PinnedJavaPaths")).toString()));
}

// Combines three sources, the stronger replacing the weaker: the stored paths, then the text now
// in the rows, and last an empty path for each metadata major that has none yet. An emptied row
// stays empty, since its empty text replaces the stored path.
void JavaSettingsWidget::mergeMetadataIntoRows()
{
    QVariantMap paths = Json::toMap(launcherApplication()->settings()->get(QStringLiteral("PinnedJavaPaths")).toString());
    // Unsaved edits survive the rebuild.
    for (auto it = m_pinnedRows.begin(); it != m_pinnedRows.end(); ++it)
        paths.insert(QString::number(it.key()), it.value()->text());
    const Meta::VersionList::Ptr list = launcherApplication()->metadataIndex()->get(QStringLiteral("net.minecraft.java"));
    for (const Meta::Version::Ptr& version : list->versions()) {
        const QString id = version->descriptor();
        if (!id.startsWith(QLatin1String("java")))
            continue;
        // What follows the four letters of "java" must be a number: "java21" yields the row 21,
        // while "java" alone or "java-beta" is passed over.
        const QString rest = id.mid(4);
        if (majorOf(rest) && !paths.contains(rest))
            paths.insert(rest, QString());
    }
    setupPinnedJavaRows(paths);
}

// Replaces every row of the grid by new ones, one for each major, filled from the paths given.
// Text in the old fields is lost unless the caller has put it into the paths, as
// mergeMetadataIntoRows does.
void JavaSettingsWidget::setupPinnedJavaRows(const QMap<QString, QVariant>& paths)
{
    QGridLayout* grid = ui->pinnedJavaGridLayout;
    grid->setColumnStretch(1, 1);
    // takeAt hands over the layout item but does not delete its widget, so both are deleted. From
    // here until the clear below, m_pinnedRows points at deleted fields and must not be read.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    // These majors get a row even with no path and no metadata. Paths for 11 and 17 give the rows
    // 8, 11, 17, 21 and 25; a key that is no number is skipped.
    QList<int> majors{8, 17, 21, 25};
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        const std::optional<int> major = majorOf(it.key());
        if (major && !majors.contains(*major))
            majors.append(*major);
    }
    // The map orders its keys as text, where "17" comes before "8", so the numbers need a sort of
    // their own.
    std::sort(majors.begin(), majors.end());

    m_pinnedRows.clear();
    QGroupBox* group = ui->pinnedJavaGroupBox;
    for (int row = 0; row < majors.size(); ++row) {
        const int major = majors.at(row);
        auto* label = new QLabel(tr("Java %1:").arg(major), group);
        auto* edit = new QLineEdit(paths.value(QString::number(major)).toString(), group);
        edit->setToolTip(
            tr("Path to the Java %1 executable to use for instances that require it. Leave empty to use the automatically detected one.")
                .arg(major));
        label->setBuddy(edit);
        auto* browse = new QPushButton(tr("Browse"), group);
        browse->setToolTip(tr("Pick the Java %1 executable from the file system.").arg(major));
        // The button keeps the major and not the field, and the slot looks the field up in
        // m_pinnedRows when it is clicked.
        connect(browse, &QPushButton::clicked, this, [this, major] { onJavaBrowseMajor(major); });
        auto* detect = new QPushButton(tr("Detect"), group);
        detect->setToolTip(tr("Pick a detected Java %1 installation.").arg(major));
        connect(detect, &QPushButton::clicked, this, [this, major] { onJavaDetectMajor(major); });
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row, 2);
        grid->addWidget(detect, row, 3);
        m_pinnedRows.insert(major, edit);
    }
}

// Stores the form group by group. In an instance a group that is switched off has its own values
// reset rather than stored, so what its fields still show is not kept. The global settings have no
// such switch and are always written.
void JavaSettingsWidget::saveSettings()
{
    SettingsObject* s = settings();
    if (m_instance)
        s->set(QStringLiteral("OverrideJavaLocation"), ui->javaInstallationGroupBox->isChecked());
    if (!m_instance || ui->javaInstallationGroupBox->isChecked()) {
        s->set(QStringLiteral("JavaPath"), ui->javaPathTextBox->text());
        s->set(QStringLiteral("IgnoreJavaCompatibility"), ui->skipCompatibilityCheckBox->isChecked());
    } else {
        s->reset(QStringLiteral("JavaPath"));
        s->reset(QStringLiteral("IgnoreJavaCompatibility"));
    }

    if (!m_instance) {
        s->set(QStringLiteral("IgnoreJavaWizard"), ui->skipWizardCheckBox->isChecked());
        s->set(QStringLiteral("AutomaticJavaSwitch"), ui->autodetectJavaCheckBox->isChecked());
        s->set(QStringLiteral("AutomaticJavaDownload"), ui->autodownloadJavaCheckBox->isChecked());
        s->set(QStringLiteral("AutomaticJavaUpdate"), ui->autoupdateJavaCheckBox->isChecked());
        // The map is built afresh from the rows, so a row left blank or holding only spaces
        // removes its pin. A row 17 with " /opt/jdk/bin/java " is stored as "17" with the trimmed
        // path.
        QVariantMap pinned;
        for (auto it = m_pinnedRows.begin(); it != m_pinnedRows.end(); ++it) {
            const QString path = it.value()->text().trimmed();
            if (!path.isEmpty())
                pinned.insert(QString::number(it.key()), path);
        }
        s->set(QStringLiteral("PinnedJavaPaths"), Json::fromMap(pinned));
        // Comes after the paths are stored, as its text tells the user that they were saved
        // anyway.
        warnAboutUnresolvablePinnedPaths();
    }

    if (m_instance)
        s->set(QStringLiteral("OverrideMemory"), ui->memoryGroupBox->isChecked());
    if (m_instance && !ui->memoryGroupBox->isChecked()) {
        s->reset(QStringLiteral("MinMemAlloc"));
        s->reset(QStringLiteral("MaxMemAlloc"));
        s->reset(QStringLiteral("LowMemWarning"));
    } else {
        const int a = ui->minMemSpinBox->value();
        const int b = ui->maxMemSpinBox->value();
        // The fields may stand in either order, and the smaller value becomes the minimum: 4096
        // and 2048 are stored as 2048 and 4096. The fields keep what was typed.
        s->set(QStringLiteral("MinMemAlloc"), std::min(a, b));
        s->set(QStringLiteral("MaxMemAlloc"), std::max(a, b));
        s->set(QStringLiteral("LowMemWarning"), ui->lowMemWarningCheckBox->isChecked());
    }

    if (m_instance)
        s->set(QStringLiteral("OverrideJavaArgs"), ui->javaArgumentsGroupBox->isChecked());
    if (m_instance && !ui->javaArgumentsGroupBox->isChecked())
        s->reset(QStringLiteral("JvmArgs"));
    else
        s->set(QStringLiteral("JvmArgs"), typedJvmArgs());
}

// Used by both the save and the test, so that the test runs with the same single line that would
// be stored.
QString JavaSettingsWidget::typedJvmArgs() const
{
    return oneLine(ui->jvmArgsTextBox->toPlainText());
}

// Collects the pinned paths that do not resolve to an executable and names them in a single
// warning. Blank rows are passed over, since they mean automatic detection; when nothing is left
// to report, no box opens.
void JavaSettingsWidget::warnAboutUnresolvablePinnedPaths() const
{
    QStringList lines;
    for (auto it = m_pinnedRows.begin(); it != m_pinnedRows.end(); ++it) {
        const QString path = it.value()->text().trimmed();
        if (!path.isEmpty() && FS::ResolveExecutable(path).isEmpty())
            lines.append(tr("Java %1: %2").arg(it.key()).arg(path));
    }
    if (lines.isEmpty())
        return;
    warn(ui->pinnedJavaGroupBox, tr("Pinned Java Installations"),
         tr("The following pinned Java paths could not be found on your system. They were saved anyway, but instances needing those "
            "versions will fall back to the usual detection.\n\n%1")
             .arg(lines.join(QLatin1Char('\n'))));
}

// Shows at most one notice, the gravest first: a maximum at or above the memory, then one above
// nine tenths of it, then one below the minimum. It runs on each change of either spin box.
void JavaSettingsWidget::updateThresholds()
{
    const quint64 total = totalMemorySource()();
    // Negative values are raised to 0 before the conversion, which would otherwise turn them into
    // huge unsigned numbers and show the red notice.
    const quint64 max = quint64(std::max(0, ui->maxMemSpinBox->value()));
    const quint64 min = quint64(std::max(0, ui->minMemSpinBox->value()));
    QString notice;
    if (max >= total)
        notice = QStringLiteral("<span style='color:red'>%1</span>")
                     .arg(tr("Your maximum memory allocation exceeds your system memory capacity."));
    else if (10 * max > 9 * total)
        notice = QStringLiteral("<span style='color:#f5c211'>%1</span>")
                     .arg(tr("Your maximum memory allocation is close to your system memory capacity."));
    else if (max < min)
        notice = QStringLiteral("<span style='color:#f5c211'>%1</span>")
                     .arg(tr("Your maximum memory allocation is below the minimum memory allocation."));
    ui->labelMaxMemNotice->setText(notice);
    // An empty label is hidden, so that it takes no room in the layout.
    ui->labelMaxMemNotice->setVisible(!notice.isEmpty());
}

// A cancelled dialog and a file that cannot be executed give the same empty result, on which the
// callers leave their field as it is.
QString JavaSettingsWidget::browseExecutable(const QString& title, const QString& start)
{
    const QString picked = QFileDialog::getOpenFileName(this, title, start);
    if (picked.isEmpty())
        return {};
    const QString path = FS::NormalizePath(picked);
    const QFileInfo file(path);
    return file.exists() && file.isExecutable() ? path : QString();
}

void JavaSettingsWidget::onJavaBrowse()
{
    const QString path = browseExecutable(tr("Find Java executable"), QString());
    if (!path.isEmpty())
        ui->javaPathTextBox->setText(path);
}

std::shared_ptr<JavaInstall> JavaSettingsWidget::pickDetectedJava(const QString& title, int major)
{
    // Asked before the dialog is built: without a check path the user gets the message of
    // javaCheckNotFound and no list.
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        JavaCommon::javaCheckNotFound(this);
        return nullptr;
    }
    VersionSelectDialog dialog(launcherApplication()->javalist(), title, this, true);
    dialog.setResizeOn(2);
    // A major of 0 means no limit, as onJavaAutodetect passes it; otherwise the list is filtered
    // by the major's decimal text.
    if (major != 0) {
        dialog.setEmptyString(tr("No Java %1 installations were detected on this system.").arg(major));
        dialog.setExactFilter(BaseVersionList::JavaMajorRole, QString::number(major));
    }
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // Null when the dialog was accepted with no selection, or with a version that is no
    // JavaInstall. Callers treat this like a cancel.
    return std::dynamic_pointer_cast<JavaInstall>(dialog.selectedVersion());
}

void JavaSettingsWidget::onJavaAutodetect()
{
    const std::shared_ptr<JavaInstall> java = pickDetectedJava(tr("Select a Java version"), 0);
    if (!java)
        return;
    ui->javaPathTextBox->setText(java->path);
    // A notice after the fact: the path is already in the field and the memory value is not
    // changed. Exactly 2048 does not warn.
    if (!java->is64Bit && ui->maxMemSpinBox->value() > 2048)
        warn(this, tr("Confirm Selection"),
             tr("You selected a 32-bit version of Java.\nThis installation does not support more than 2048MiB of RAM.\nPlease make sure "
                "that the maximum memory value is lower."));
}

void JavaSettingsWidget::onJavaBrowseMajor(int major)
{
    QLineEdit* row = m_pinnedRows.value(major);
    if (!row)
        return;
    // The dialog starts from the path now in the row, so a pinned Java can be changed for one near
    // it.
    const QString path = browseExecutable(tr("Find Java %1 executable").arg(major), row->text());
    if (!path.isEmpty())
        row->setText(path);
}

void JavaSettingsWidget::onJavaDetectMajor(int major)
{
    QLineEdit* row = m_pinnedRows.value(major);
    if (!row)
        return;
    if (const std::shared_ptr<JavaInstall> java = pickDetectedJava(tr("Select a Java %1 installation").arg(major), major))
        row->setText(java->path);
}

// Tests what the fields hold at this moment, without saving it first. A click during a running
// test is ignored, since m_test is set until that test has finished.
void JavaSettingsWidget::onJavaTest()
{
    if (m_test)
        return;
    // An instance that does not override the arguments runs with the global ones.
    const QString args = m_instance && !ui->javaArgumentsGroupBox->isChecked()
                             ? launcherApplication()->settings()->get(QStringLiteral("JvmArgs")).toString()
                             : typedJvmArgs();
    m_test = new JavaCommon::TestCheck(this, ui->javaPathTextBox->text(), args, ui->minMemSpinBox->value(), ui->maxMemSpinBox->value());
    connect(m_test, &JavaCommon::TestCheck::finished, this, [this] {
        // The test is still emitting its signal here, so it may not be deleted on the spot.
        // Clearing the pointer lets the next click start a new test and keeps the destructor away
        // from this one.
        m_test->deleteLater();
        m_test = nullptr;
    });
    m_test->run();
}
