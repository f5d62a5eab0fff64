/*
 * Builds the Java settings form as three stacked groups: installation, memory and arguments.
 * setupUi creates the widgets through small helpers that set parent and object name, stores them
 * in public members and calls retranslateUi at the end for the texts. The form holds no logic: it
 * connects no signals and reads no settings, and it leaves the grid for pinned versions empty.
 * Qt's parent-child ownership frees the widgets.
 */
#include "ui/settingspages/Ui_JavaSettingsWidget.h"

#include "ui/settingspages/MemorySpinBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Looks texts up under the context JavaSettingsWidget. The class built here is no QObject, so a
// plain tr call in this file resolves to this function; changing the context string would cut the
// texts off from their translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("JavaSettingsWidget", text);
}

// Creates a widget owned by its parent and gives it an object name, by which findChild and style
// sheets can address it. The class has to be spelled out at the call, as it appears in no
// argument.
template <typename Widget>
Widget* named(QWidget* parent, const char* name)
{
    auto* widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Two buttons at the start of a row.
QHBoxLayout* buttonRow(QWidget* parent, QPushButton*& first, const char* firstName, QPushButton*& second, const char* secondName)
{
    // Has no parent yet, so the caller must add it to a layout, which then owns it. The buttons
    // already belong to the parent passed in and are handed back through the two references.
    auto* row = new QHBoxLayout;
    first = named<QPushButton>(parent, firstName);
    second = named<QPushButton>(parent, secondName);
    row->addWidget(first);
    row->addWidget(second);
    row->addStretch(1);
    return row;
}

}  // namespace

void Ui_JavaSettingsWidget::setupUi(QWidget* widget)
{
    widget->setObjectName(QStringLiteral("JavaSettingsWidget"));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);

    javaInstallationGroupBox = named<QGroupBox>(widget, "javaInstallationGroupBox");
    auto* installation = new QGridLayout(javaInstallationGroupBox);
    label_4 = named<QLabel>(javaInstallationGroupBox, "label_4");
    javaPathTextBox = named<QLineEdit>(javaInstallationGroupBox, "javaPathTextBox");
    label_4->setBuddy(javaPathTextBox);
    // The group is a single column, with the path's label above its edit. Rows are numbered by
    // hand up to 9, so a widget inserted in between means renumbering those after it.
    installation->addWidget(label_4, 0, 0);
    installation->addWidget(javaPathTextBox, 1, 0);
    installation->addLayout(buttonRow(javaInstallationGroupBox, javaDetectBtn, "javaDetectBtn", javaBrowseBtn, "javaBrowseBtn"), 2, 0);
    skipCompatibilityCheckBox = named<QCheckBox>(javaInstallationGroupBox, "skipCompatibilityCheckBox");
    skipWizardCheckBox = named<QCheckBox>(javaInstallationGroupBox, "skipWizardCheckBox");
    autodetectJavaCheckBox = named<QCheckBox>(javaInstallationGroupBox, "autodetectJavaCheckBox");
    autodownloadJavaCheckBox = named<QCheckBox>(javaInstallationGroupBox, "autodownloadJavaCheckBox");
    autoupdateJavaCheckBox = named<QCheckBox>(javaInstallationGroupBox, "autoupdateJavaCheckBox");
    installation->addWidget(skipCompatibilityCheckBox, 3, 0);
    installation->addWidget(skipWizardCheckBox, 4, 0);
    installation->addWidget(autodetectJavaCheckBox, 5, 0);
    installation->addWidget(autodownloadJavaCheckBox, 6, 0);
    installation->addWidget(autoupdateJavaCheckBox, 7, 0);
    pinnedJavaGroupBox = named<QGroupBox>(javaInstallationGroupBox, "pinnedJavaGroupBox");
    // Stays empty in this form; the member gives the form's user a place to add the rows for
    // pinned versions.
    pinnedJavaGridLayout = new QGridLayout(pinnedJavaGroupBox);
    pinnedJavaGridLayout->setObjectName(QStringLiteral("pinnedJavaGridLayout"));
    installation->addWidget(pinnedJavaGroupBox, 8, 0);
    installation->addLayout(buttonRow(javaInstallationGroupBox, javaTestBtn, "javaTestBtn", javaDownloadBtn, "javaDownloadBtn"), 9, 0);
    layout->addWidget(javaInstallationGroupBox);

    memoryGroupBox = named<QGroupBox>(widget, "memoryGroupBox");
    auto* memory = new QFormLayout(memoryGroupBox);
    // Adds one memory bound as a form row: the label on the left, and on the right the spin box
    // with the JVM option beside it. The three references are members, filled here so that
    // retranslateUi can reach them. The lambda is used only inside setupUi, so holding the memory
    // layout by pointer is enough.
    const auto boundRow = [this, memory](QLabel*& label, const char* labelName, MemorySpinBox*& box, const char* boxName, QLabel*& argument,
                                         int initial) {
        label = named<QLabel>(memoryGroupBox, labelName);
        box = named<MemorySpinBox>(memoryGroupBox, boxName);
        // Only a starting value, such as 256 for the minimum and 1024 for the maximum; nothing in
        // the form keeps the minimum below the maximum.
        box->setValue(initial);
        label->setBuddy(box);
        argument = new QLabel(memoryGroupBox);
        auto* row = new QHBoxLayout;
        // The stretch of 1 gives the box the spare width, while the option's label stays as wide
        // as its text.
        row->addWidget(box, 1);
        row->addWidget(argument);
        memory->addRow(label, row);
    };
    boundRow(labelMinMem, "labelMinMem", minMemSpinBox, "minMemSpinBox", labelMinMemArgument, 256);
    boundRow(labelMaxMem, "labelMaxMem", maxMemSpinBox, "maxMemSpinBox", labelMaxMemArgument, 1024);
    lowMemWarningCheckBox = named<QCheckBox>(memoryGroupBox, "lowMemWarningCheckBox");
    // A row added as a lone widget spans both the label and the field column, as the notice below
    // does too.
    memory->addRow(lowMemWarningCheckBox);
    labelMaxMemNotice = named<QLabel>(memoryGroupBox, "labelMaxMemNotice");
    labelMaxMemNotice->setWordWrap(true);
    memory->addRow(labelMaxMemNotice);
    layout->addWidget(memoryGroupBox);

    javaArgumentsGroupBox = named<QGroupBox>(widget, "javaArgumentsGroupBox");
    auto* arguments = new QVBoxLayout(javaArgumentsGroupBox);
    jvmArgsTextBox = named<QPlainTextEdit>(javaArgumentsGroupBox, "jvmArgsTextBox");
    arguments->addWidget(jvmArgsTextBox);
    // The only group with a stretch factor, so extra window height goes to the arguments editor
    // and the other two keep their natural size.
    layout->addWidget(javaArgumentsGroupBox, 1);

    // Runs after the last widget exists, because it uses the members without checking them for
    // null.
    retranslateUi(widget);
}

// Sets texts only and leaves values and ticks alone, so it can run again at any time after
// setupUi. The widget argument is unused.
void Ui_JavaSettingsWidget::retranslateUi(QWidget*)
{
    javaInstallationGroupBox->setTitle(tr("Java Insta&llation"));
    label_4->setText(tr("Java &Executable"));
    javaDetectBtn->setText(tr("&Detect"));
    javaBrowseBtn->setText(tr("&Browse"));
    skipCompatibilityCheckBox->setText(tr("Skip Java compatibility checks"));
    skipCompatibilityCheckBox->setToolTip(
        tr("If enabled, the launcher will not check if an instance is compatible with the selected Java version."));
    skipWizardCheckBox->setText(tr("Skip Java setup prompt on startup"));
    skipWizardCheckBox->setToolTip(
        tr("If enabled, the launcher won't prompt you to choose a Java version if one is not found on startup."));
    autodetectJavaCheckBox->setText(tr("Auto-&detect Java version"));
    autodownloadJavaCheckBox->setText(tr("Auto-download &Mojang Java"));
    autodownloadJavaCheckBox->setToolTip(tr("Automatically downloads and selects the Java build recommended by Mojang."));
    autoupdateJavaCheckBox->setText(tr("Auto-update Mojang Java"));
    pinnedJavaGroupBox->setTitle(tr("Pinned Java Installations"));
    pinnedJavaGroupBox->setToolTip(
        tr("Pin specific Java installations to a major version. When the launcher picks Java for an instance automatically, a pinned "
           "installation matching the required version is used before anything else gets detected or downloaded."));
    javaTestBtn->setText(tr("Test S&ettings"));
    javaDownloadBtn->setText(tr("Open Java &Downloader"));

    memoryGroupBox->setTitle(tr("Memor&y"));
    labelMinMem->setText(tr("M&inimum Memory Usage:"));
    minMemSpinBox->setToolTip(tr("The amount of memory Minecraft is started with."));
    // A literal JVM option, the same in any language, so it bypasses tr; so does -Xmx below.
    labelMinMemArgument->setText(QStringLiteral("(-Xms)"));
    labelMaxMem->setText(tr("Ma&ximum Memory Usage:"));
    maxMemSpinBox->setToolTip(tr("The maximum amount of memory Minecraft is allowed to use."));
    labelMaxMemArgument->setText(QStringLiteral("(-Xmx)"));
    lowMemWarningCheckBox->setText(tr("Warn when there is not enough free memory"));
    // A repeated call puts this text back over whatever the notice shows by then.
    labelMaxMemNotice->setText(tr("Memory Notice"));

    javaArgumentsGroupBox->setTitle(tr("Java Argumen&ts"));
}
