/*
 * Lets the user choose a Java and the heap bounds in a wizard, and probes the choice in the
 * background. A path typed, browsed or picked from the list ends in checkJavaPath, which starts
 * one JavaChecker; its checkFinished turns the result into the status that the button shows and
 * validate judges. Memory changes reach the same probe through a short timer. With automatic
 * download on, the manual widgets are hidden and no working Java is asked for. The owner calls
 * initialize after construction to load the list and the stored memory values.
 */
#include "ui/settingspages/JavaWizardWidget.h"

#include "app/Application.h"
#include "filesystem/DesktopServices.h"
#include "filesystem/Paths.h"
#include "java/JavaCommon.h"
#include "java/JavaInstall.h"
#include "java/JavaInstallList.h"
#include "java/JavaUtils.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/GuiUtil.h"
#include "ui/framework/VersionSelectWidget.h"
#include "ui/java/InstallDialog.h"
#include "ui/settingspages/MemorySpinBox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// What the runtime printed, shown literally inside the box's rich text.
QString asRichText(const QString& text)
{
    // Escaping comes first, or the inserted breaks would be escaped too: "a<b", a line break and
    // "c" become "a&lt;b<br />c".
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br />"));
}

}  // namespace

JavaWizardWidget::JavaWizardWidget(QWidget* parent, bool javaDownloader, quint64 availableMemoryMiB)
    : QWidget(parent), m_javaDownloader(javaDownloader), m_availableMemory(availableMemoryMiB)
{
    setObjectName(QStringLiteral("javaSettingsWidget"));
    m_goodIcon = QIcon::fromTheme(QStringLiteral("status-good"));
    m_yellowIcon = QIcon::fromTheme(QStringLiteral("status-yellow"));
    m_badIcon = QIcon::fromTheme(QStringLiteral("status-bad"));

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // The builders append to the same vertical layout, so the order of these calls is the order on
    // screen.
    buildMemoryBox();
    buildAutoJavaBox();
    m_versionWidget = new VersionSelectWidget(this);
    m_verticalLayout->addWidget(m_versionWidget);
    buildPathRow();
    // Created but not yet in the layout; autoDownloadChanged puts it in and takes it out.
    m_verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    // Needs the status button, and retranslate needs the labels and boxes, so both follow the
    // builders.
    setJavaStatus(JavaStatus::NotSet);
    retranslate();

    m_memoryTimer.setSingleShot(true);
    connect(m_minMemSpinBox, &QSpinBox::valueChanged, this, &JavaWizardWidget::onSpinBoxValueChanged);
    connect(m_maxMemSpinBox, &QSpinBox::valueChanged, this, &JavaWizardWidget::onSpinBoxValueChanged);
    connect(&m_memoryTimer, &QTimer::timeout, this, &JavaWizardWidget::memoryValueChanged);
    connect(m_versionWidget, &VersionSelectWidget::selectedVersionChanged, this, &JavaWizardWidget::javaVersionSelected);
    connect(m_javaBrowseBtn, &QPushButton::clicked, this, &JavaWizardWidget::on_javaBrowseBtn_clicked);
    // textEdited reports the user's typing but not setText. The places that set the path
    // themselves therefore start their own check, and none runs twice.
    connect(m_javaPathTextBox, &QLineEdit::textEdited, this, &JavaWizardWidget::javaPathEdited);
    connect(m_javaStatusBtn, &QToolButton::clicked, this, &JavaWizardWidget::on_javaStatusBtn_clicked);
    // Connected after the builders, so the initial check mark of the detection box does not reach
    // autoDetectChanged. Without the downloader these buttons and boxes do not exist.
    if (m_javaDownloader) {
        connect(m_javaDownloadBtn, &QPushButton::clicked, this, &JavaWizardWidget::javaDownloadBtn_clicked);
        connect(m_autodetectJavaCheckBox, &QCheckBox::toggled, this, &JavaWizardWidget::autoDetectChanged);
        connect(m_autodownloadCheckBox, &QCheckBox::toggled, this, &JavaWizardWidget::autoDownloadChanged);
    }
}

JavaWizardWidget::~JavaWizardWidget()
{
    // The spacer is ours whether or not the layout holds it now.
    m_verticalLayout->removeItem(m_verticalSpacer);
    // A layout deletes the items it holds, so the spacer had to be taken out first or it would be
    // deleted twice. Removing one that is not in the layout does nothing.
    delete m_verticalSpacer;
}

void JavaWizardWidget::buildMemoryBox()
{
    m_memoryGroupBox = new QGroupBox(this);
    m_memoryGroupBox->setObjectName(QStringLiteral("memoryGroupBox"));
    auto* grid = new QGridLayout(m_memoryGroupBox);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setColumnStretch(0, 1);

    m_labelMinMem = new QLabel(m_memoryGroupBox);
    m_labelMinMem->setObjectName(QStringLiteral("labelMinMem"));
    m_minMemSpinBox = new MemorySpinBox(m_memoryGroupBox);
    m_minMemSpinBox->setObjectName(QStringLiteral("minMemSpinBox"));
    m_labelMinMem->setBuddy(m_minMemSpinBox);
    m_labelMaxMem = new QLabel(m_memoryGroupBox);
    m_labelMaxMem->setObjectName(QStringLiteral("labelMaxMem"));
    m_maxMemSpinBox = new MemorySpinBox(m_memoryGroupBox);
    m_maxMemSpinBox->setObjectName(QStringLiteral("maxMemSpinBox"));
    m_labelMaxMem->setBuddy(m_maxMemSpinBox);
    m_labelMaxMemIcon = new QLabel(m_memoryGroupBox);
    m_labelMaxMemIcon->setObjectName(QStringLiteral("labelMaxMemIcon"));

    grid->addWidget(m_labelMinMem, 0, 0);
    grid->addWidget(m_minMemSpinBox, 0, 1);
    grid->addWidget(m_labelMaxMem, 1, 0);
    grid->addWidget(m_maxMemSpinBox, 1, 1);
    grid->addWidget(m_labelMaxMemIcon, 1, 2);
    m_verticalLayout->addWidget(m_memoryGroupBox);
}

void JavaWizardWidget::buildAutoJavaBox()
{
    m_autoJavaGroupBox = new QGroupBox(this);
    m_autoJavaGroupBox->setObjectName(QStringLiteral("autoJavaGroupBox"));
    auto* layout = new QVBoxLayout(m_autoJavaGroupBox);
    layout->setObjectName(QStringLiteral("verticalJavaLayout"));
    m_autodetectJavaCheckBox = new QCheckBox(m_autoJavaGroupBox);
    m_autodetectJavaCheckBox->setObjectName(QStringLiteral("autodetectJavaCheckBox"));
    m_autodetectJavaCheckBox->setChecked(true);
    layout->addWidget(m_autodetectJavaCheckBox);
    // Without the downloader m_autodownloadCheckBox stays null, which retranslate and
    // autoDownloadJava test for.
    if (m_javaDownloader) {
        m_autodownloadCheckBox = new QCheckBox(m_autoJavaGroupBox);
        m_autodownloadCheckBox->setObjectName(QStringLiteral("autodownloadCheckBox"));
        layout->addWidget(m_autodownloadCheckBox);
    }
    m_verticalLayout->addWidget(m_autoJavaGroupBox);

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalBtnLayout"));
    if (m_javaDownloader) {
        m_javaDownloadBtn = new QPushButton(tr("Download Java"), this);
        m_javaDownloadBtn->setObjectName(QStringLiteral("javaDownloadBtn"));
        buttons->addWidget(m_javaDownloadBtn);
    }
    m_verticalLayout->addLayout(buttons);
}

void JavaWizardWidget::buildPathRow()
{
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_javaPathTextBox = new QLineEdit(this);
    m_javaPathTextBox->setObjectName(QStringLiteral("javaPathTextBox"));
    m_javaBrowseBtn = new QPushButton(this);
    m_javaBrowseBtn->setObjectName(QStringLiteral("javaBrowseBtn"));
    m_javaStatusBtn = new QToolButton(this);
    m_javaStatusBtn->setObjectName(QStringLiteral("javaStatusBtn"));
    row->addWidget(m_javaPathTextBox);
    row->addWidget(m_javaBrowseBtn);
    row->addWidget(m_javaStatusBtn);
    m_verticalLayout->addLayout(row);
}

// Loads what the constructor leaves out: the list of Java versions and the stored heap bounds.
void JavaWizardWidget::initialize()
{
    m_versionWidget->initialize(launcherApplication()->javalist());
    m_versionWidget->selectSearch();
    m_versionWidget->setResizeOn(2);
    SettingsObject* settings = launcherApplication()->settings();
    // The members are set before the spin boxes. The timer that setValue starts then finds equal
    // values in memoryValueChanged, and no probe is run just for loading.
    m_minMem = settings->get(QStringLiteral("MinMemAlloc")).toInt();
    m_maxMem = settings->get(QStringLiteral("MaxMemAlloc")).toInt();
    m_minMemSpinBox->setValue(m_minMem);
    m_maxMemSpinBox->setValue(m_maxMem);
    updateThresholds();
    // Checking the box fires autoDownloadChanged, so with the downloader the wizard opens with the
    // manual widgets hidden.
    if (m_javaDownloader)
        m_autodownloadCheckBox->setChecked(true);
}

void JavaWizardWidget::refresh()
{
    // With automatic download the version list is hidden, so it is not loaded.
    if (autoDownloadJava())
        return;
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        JavaCommon::javaCheckNotFound(this);
        return;
    }
    m_versionWidget->loadList();
}

// Judges the current choice by the status of its last probe. A good Java passes at once; otherwise
// the user is asked whether to go on without one, except when automatic download is on.
JavaWizardWidget::ValidationStatus JavaWizardWidget::validate()
{
    // A running probe has no outcome to judge yet, so the answer is Bad without a question.
    if (m_javaStatus == JavaStatus::Pending)
        return Bad;
    if (m_javaStatus == JavaStatus::Good)
        return AllOK;
    // No manual choice is expected here, so JavaBad is returned without asking the user to confirm
    // it.
    if (autoDownloadJava())
        return JavaBad;

    QString title = tr("No Java version selected");
    QString text =
        tr("You either didn't select a Java version or selected one that does not work.\n"
           "%1 will not be able to start Minecraft.\n"
           "Do you wish to proceed without a functional version of Java?\n\n"
           "You can change the Java version in the settings later.\n");
    // The likelier reason replaces the general text: a 32-bit Java with a maximum of 4096 gets
    // this message, one with exactly 2048 does not. The bitness is that of the last finished
    // probe.
    if (m_result.bitness == QLatin1String("32") && maxHeapSize() > 2048) {
        title = tr("32-bit Java detected");
        text =
            tr("You selected a 32-bit installation of Java, but allocated more than 2048MiB as maximum memory.\n"
               "%1 will not be able to start Minecraft.\n"
               "Do you wish to proceed?\n\n"
               "You can change the Java version in the settings later.\n");
    }
    QMessageBox* box =
        CustomMessageBox::selectable(this, title, text.arg(BuildConfig.launcherDisplayName), QMessageBox::Warning,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Help, QMessageBox::NoButton, nullptr, Qt::PlainText);
    const int answer = box->exec();
    if (answer == QMessageBox::Yes)
        return JavaBad;
    // Help opens the page and still returns Bad, as do No and closing the box; Yes is the one
    // answer that goes on.
    if (answer == QMessageBox::Help)
        DesktopServices::openUrl(QUrl(BuildConfig.helpPageUrl.arg(QStringLiteral("java-wizard"))));
    return Bad;
}

void JavaWizardWidget::retranslate()
{
    m_memoryGroupBox->setTitle(tr("Memory"));
    m_labelMinMem->setText(tr("Minimum memory allocation:"));
    m_labelMaxMem->setText(tr("Maximum memory allocation:"));
    m_minMemSpinBox->setToolTip(tr("The amount of memory Minecraft is started with."));
    m_maxMemSpinBox->setToolTip(tr("The maximum amount of memory Minecraft is allowed to use."));
    m_autoJavaGroupBox->setTitle(tr("Autodetect Java"));
    m_autodetectJavaCheckBox->setText(tr("Auto-detect Java version"));
    if (m_autodownloadCheckBox)
        m_autodownloadCheckBox->setText(tr("Auto-download Mojang Java"));
    m_javaBrowseBtn->setText(tr("Browse"));
}

bool JavaWizardWidget::autoDetectJava() const
{
    return m_autodetectJavaCheckBox->isChecked();
}

// False in a widget without the downloader, so callers need no test of their own for the missing
// box.
bool JavaWizardWidget::autoDownloadJava() const
{
    return m_autodownloadCheckBox && m_autodownloadCheckBox->isChecked();
}

QString JavaWizardWidget::javaPath() const
{
    return m_javaPathTextBox->text();
}

// The two fields may stand in either order: with 4096 as minimum and 1024 as maximum this gives
// 1024 and maxHeapSize gives 4096. The probe thus never gets a minimum above its maximum.
int JavaWizardWidget::minHeapSize() const
{
    return std::min(m_minMemSpinBox->value(), m_maxMemSpinBox->value());
}

int JavaWizardWidget::maxHeapSize() const
{
    return std::max(m_minMemSpinBox->value(), m_maxMemSpinBox->value());
}

void JavaWizardWidget::onSpinBoxValueChanged(int)
{
    // Each change starts the half second anew, so holding an arrow or typing a number leads to one
    // probe and not to one for every step.
    m_memoryTimer.start(500);
}

void JavaWizardWidget::memoryValueChanged()
{
    const int min = m_minMemSpinBox->value();
    const int max = m_maxMemSpinBox->value();
    // A value changed and put back within the wait needs no new probe.
    if (min == m_minMem && max == m_maxMem)
        return;
    m_minMem = min;
    m_maxMem = max;
    // The runtime is probed again with the new heap.
    checkJavaPathOnEdit(m_javaPathTextBox->text());
    updateThresholds();
}

void JavaWizardWidget::javaPathEdited(const QString& path)
{
    checkJavaPathOnEdit(path);
}

void JavaWizardWidget::javaVersionSelected(BaseVersion::Ptr version)
{
    auto java = std::dynamic_pointer_cast<JavaInstall>(version);
    // The selection may be empty or of another type; the path already in the field then stays.
    if (!java)
        return;
    m_javaPathTextBox->setText(java->path);
    // Called directly because setText does not emit textEdited. The name test of
    // checkJavaPathOnEdit is not needed for a Java from the list.
    checkJavaPath(java->path);
}

void JavaWizardWidget::on_javaBrowseBtn_clicked()
{
    const QString chosen = GuiUtil::browseForFile(QStringLiteral("javaWizard"), tr("Find Java executable"),
                                                  tr("Java (%1)").arg(JavaUtils::javaExecutable), QString(), this);
    if (chosen.isEmpty())
        return;
    const QString path = FS::NormalizePath(chosen);
    // A file picked on purpose is checked whatever it is called, unlike a typed path.
    m_javaPathTextBox->setText(path);
    checkJavaPath(path);
}

// What a click does depends on the status: with no check made yet it starts one, during a probe it
// does nothing, and afterwards it explains the outcome from m_result.
void JavaWizardWidget::on_javaStatusBtn_clicked()
{
    switch (m_javaStatus) {
        case JavaStatus::NotSet:
            checkJavaPath(m_javaPathTextBox->text());
            return;
        case JavaStatus::Pending:
            return;
        case JavaStatus::Good:
            // Both values go in with one call of arg, so a percent sign in what the runtime
            // reported is not taken for the next placeholder.
            report(QMessageBox::Information, tr("Java test success"),
                   tr("Java test succeeded!<br />Platform reported: %1<br />Java version reported: %2<br />")
                       .arg(asRichText(m_result.architecture), asRichText(m_result.version.toString())));
            return;
        case JavaStatus::DoesNotExist:
            report(QMessageBox::Critical, tr("Java test failure"),
                   tr("The specified file either doesn't exist or is not a proper executable."));
            return;
        case JavaStatus::DoesNotStart:
            // A Java that did not start is explained by its error output, one with unexpected
            // results by its standard output.
            reportFailure(tr("The specified Java binary didn't start properly.<br />"), m_result.standardError);
            return;
        case JavaStatus::ReturnedInvalidData:
            reportFailure(tr("The specified Java binary returned unexpected results:<br />"), m_result.standardOutput);
            return;
    }
}

void JavaWizardWidget::reportFailure(const QString& text, const QString& printed)
{
    QString shown = text;
    // Without any output the sentence stands alone, with no empty red part after it.
    if (!printed.isEmpty())
        shown += QStringLiteral("<font color=\"red\">%1</font>").arg(asRichText(printed));
    report(QMessageBox::Critical, tr("Java test failure"), shown);
}

void JavaWizardWidget::report(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox* box = CustomMessageBox::selectable(this, title, text, icon, QMessageBox::Ok, QMessageBox::NoButton, nullptr, Qt::RichText);
    // Non-modal and shown without exec, so the call returns at once and the wizard stays usable
    // beside the box.
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void JavaWizardWidget::javaDownloadBtn_clicked()
{
    Java::InstallDialog dialog(QString(), nullptr, this);
    dialog.exec();
}

// The check for text that may be half typed. It probes only when the path resolves to a file whose
// base name contains "java", so that typing does not start some other program on the way.
void JavaWizardWidget::checkJavaPathOnEdit(const QString& path)
{
    const QFileInfo resolved(FS::ResolveExecutable(path));
    // baseName ends at the first dot and the case is ignored: "javaw.exe" and "Java" pass, "bash"
    // does not. An unresolved path has an empty name and fails too.
    if (resolved.baseName().toLower().contains(QLatin1String("java"))) {
        checkJavaPath(path);
        return;
    }
    // While a probe runs the status has to stay Pending, since its result is still to come.
    if (!m_checker)
        setJavaStatus(JavaStatus::NotSet);
}

void JavaWizardWidget::checkJavaPath(const QString& path)
{
    // One probe at a time; of the paths checked meanwhile only the last is probed next.
    if (m_checker) {
        // Overwrites an earlier waiting path: with A being probed, checking B and then C leaves C,
        // and checkFinished starts it.
        m_queuedCheck = path;
        return;
    }
    // A path that resolves to nothing is settled here without starting a process.
    if (FS::ResolveExecutable(path).isEmpty()) {
        setJavaStatus(JavaStatus::DoesNotExist);
        return;
    }
    // Set before the start, so that it cannot overwrite the status of a result that arrives
    // quickly.
    setJavaStatus(JavaStatus::Pending);
    m_checker.reset(new JavaChecker(path, QString(), minHeapSize(), maxHeapSize(), 0));
    connect(m_checker.get(), &JavaChecker::checkFinished, this, &JavaWizardWidget::checkFinished);
    m_checker->start();
}

void JavaWizardWidget::checkFinished(const JavaChecker::Result& result)
{
    // Stored before anything else, as the thresholds below, the status button and validate all
    // read it.
    m_result = result;
    switch (result.validity) {
        case JavaChecker::Result::Validity::Valid:
            setJavaStatus(JavaStatus::Good);
            break;
        case JavaChecker::Result::Validity::InvalidOutput:
            setJavaStatus(JavaStatus::ReturnedInvalidData);
            break;
        case JavaChecker::Result::Validity::Failed:
            setJavaStatus(JavaStatus::DoesNotStart);
            break;
    }
    updateThresholds();
    // Has to come before the queued check: while m_checker is set, checkJavaPath would only queue
    // the path again.
    m_checker.reset();
    // Takes the path out as it is read, so it is probed once. An empty string means that nothing
    // is waiting.
    const QString queued = std::exchange(m_queuedCheck, QString());
    if (!queued.isEmpty())
        checkJavaPath(queued);
}

// Picks one icon and tip for the maximum, testing from the gravest case down: beyond the memory,
// near it, below the minimum, and last the limit of a 32-bit Java. It uses m_minMem and m_maxMem,
// which follow the spin boxes after the timer's delay.
void JavaWizardWidget::updateThresholds()
{
    // Compared as unsigned numbers, so that no negative stored value passes.
    const quint64 max = static_cast<quint32>(m_maxMem);
    // A stored -1 becomes 4294967295 this way.
    const quint64 min = static_cast<quint32>(m_minMem);
    const QIcon* icon = &m_goodIcon;
    QString tip;
    if (max >= m_availableMemory) {
        icon = &m_badIcon;
        tip = tr("Your maximum memory allocation exceeds your system memory capacity.");
    } else if (max * 10 > m_availableMemory * 9) {
        // Above nine tenths of the memory, in whole numbers: with 8192 MiB the bound is 73728, so
        // 7373 turns the icon yellow and 7372 does not.
        icon = &m_yellowIcon;
        tip = tr("Your maximum memory allocation approaches your system memory capacity.");
    } else if (max < min) {
        icon = &m_yellowIcon;
        tip = tr("Your maximum memory allocation is smaller than the minimum value");
    } else if (autoDownloadJava() || max <= 2048 || m_result.is64Bit) {
        // Up to 2048 fits any Java; more needs a probe that found a 64-bit one, or automatic
        // download, where no Java has been chosen yet.
        icon = &m_goodIcon;
    } else {
        icon = &m_badIcon;
        tip = tr("You are exceeding the maximum allocation supported by 32-bit installations of Java.");
    }
    // The icon follows the label's font height, so it fits the text beside it.
    const int size = m_labelMaxMemIcon->fontInfo().pixelSize();
    m_labelMaxMemIcon->setPixmap(icon->pixmap(QSize(size, size)));
    m_labelMaxMemIcon->setToolTip(tip);
}

void JavaWizardWidget::setJavaStatus(JavaStatus status)
{
    m_javaStatus = status;
    switch (status) {
        case JavaStatus::Good:
            m_javaStatusBtn->setIcon(m_goodIcon);
            break;
        case JavaStatus::NotSet:
        case JavaStatus::Pending:
            m_javaStatusBtn->setIcon(m_yellowIcon);
            break;
        // The three failures share this icon; a click on the button tells them apart.
        default:
            m_javaStatusBtn->setIcon(m_badIcon);
            break;
    }
}

void JavaWizardWidget::autoDetectChanged(bool checked)
{
    m_autodownloadCheckBox->setEnabled(checked);
    // Fires autoDownloadChanged, so switching detection off also brings the manual widgets back.
    if (!checked)
        m_autodownloadCheckBox->setChecked(false);
}

// Swaps the manual widgets for the spacer and back. The spacer takes the height they leave, so the
// boxes above keep their place at the top.
void JavaWizardWidget::autoDownloadChanged(bool checked)
{
    const bool manual = !checked;
    m_versionWidget->setVisible(manual);
    m_javaStatusBtn->setVisible(manual);
    m_javaBrowseBtn->setVisible(manual);
    m_javaPathTextBox->setVisible(manual);
    m_javaDownloadBtn->setVisible(manual);
    // toggled comes only on a real change, so adding and removing alternate; the index test keeps
    // the spacer from being added twice.
    if (checked && m_verticalLayout->indexOf(m_verticalSpacer) < 0)
        m_verticalLayout->addSpacerItem(m_verticalSpacer);
    else
        m_verticalLayout->removeItem(m_verticalSpacer);
}
