/*
 * Builds the widgets of the custom commands form in code and gives them their texts. setupUi
 * creates everything under the widget it is handed, stores the pointers in the class's public
 * members and ends by calling retranslateUi, which can be run again by itself after a language
 * change. Qt's parent-child ownership frees the widgets, so the form class deletes nothing.
 */
#include "ui/settingspages/Ui_CustomCommands.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The form class is no QObject and has no tr of its own. The context string has to match the one
// in the translation files; without a match, translate returns the English text.
QString tr(const char* text)
{
    return QCoreApplication::translate("CustomCommands", text);
}

}  // namespace

void Ui_CustomCommands::setupUi(QWidget* widget)
{
    widget->setObjectName(QStringLiteral("CustomCommands"));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);

    overrideCheckBox = new QCheckBox(widget);
    overrideCheckBox->setObjectName(QStringLiteral("overrideCheckBox"));
    overrideCheckBox->setChecked(true);
    layout->addWidget(overrideCheckBox);

    // One container for the four commands, so they can be enabled or disabled together while the
    // override switch outside it stays usable.
    customCommandsWidget = new QWidget(widget);
    customCommandsWidget->setObjectName(QStringLiteral("customCommandsWidget"));
    gridLayout_4 = new QGridLayout(customCommandsWidget);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setContentsMargins(0, 0, 0, 0);
    // Adds one label and edit, and stores both through the references in the members passed in.
    // Each pair owns three grid rows, the first of them a gap that row 0 goes without: for row 2
    // the spacer lands in grid row 5, the label in 6 and the edit in 7.
    const auto pair = [this](int row, QLabel*& label, const char* labelName, QLineEdit*& edit, const char* editName) {
        label = new QLabel(customCommandsWidget);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(customCommandsWidget);
        edit->setObjectName(QLatin1String(editName));
        // Lets the label's & shortcut move the focus to the edit, since a label takes no input
        // itself.
        label->setBuddy(edit);
        if (row > 0)
            gridLayout_4->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), row * 3 - 1, 0);
        gridLayout_4->addWidget(label, row * 3, 0);
        gridLayout_4->addWidget(edit, row * 3 + 1, 0);
    };
    pair(0, labelPreLoadCmd, "labelPreLoadCmd", preLoadCmdTextBox, "preLoadCmdTextBox");
    pair(1, labelPreLaunchCmd, "labelPreLaunchCmd", preLaunchCmdTextBox, "preLaunchCmdTextBox");
    pair(2, labelWrapperCmd, "labelWrapperCmd", wrapperCmdTextBox, "wrapperCmdTextBox");
    pair(3, labelPostExitCmd, "labelPostExitCmd", postExitCmdTextBox, "postExitCmdTextBox");
    layout->addWidget(customCommandsWidget);

    labelCustomCmdsDescription = new QLabel(widget);
    labelCustomCmdsDescription->setObjectName(QStringLiteral("labelCustomCmdsDescription"));
    labelCustomCmdsDescription->setTextFormat(Qt::RichText);
    labelCustomCmdsDescription->setWordWrap(true);
    labelCustomCmdsDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Naming the flags replaces the label's default set, so both links and text selection are
    // listed; selection lets a variable name be copied.
    labelCustomCmdsDescription->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    layout->addWidget(labelCustomCmdsDescription);
    layout->addStretch(1);

    // Has to come last: it dereferences the widgets created above, which are null before that.
    retranslateUi(widget);
}

void Ui_CustomCommands::retranslateUi(QWidget*)
{
    overrideCheckBox->setText(tr("Override &Global Settings"));
    labelPreLoadCmd->setText(tr("&Pre-load Command"));
    labelPreLaunchCmd->setText(tr("&Pre-launch Command"));
    labelWrapperCmd->setText(tr("&Wrapper Command"));
    labelPostExitCmd->setText(tr("P&ost-exit Command"));
    labelCustomCmdsDescription->setText(
        tr("<html><head/><body><p>Pre-load command runs before the instance's metadata is loaded, pre-launch command runs before the "
           "instance launches and post-exit command runs after it exits.</p><p>All will be run in the launcher's working folder with "
           "extra environment variables:</p><ul><li>$INST_NAME - Name of the instance</li><li>$INST_ID - ID of the instance (its "
           "folder name)</li><li>$INST_DIR - absolute path of the instance</li><li>$INST_MC_DIR - absolute path of "
           "Minecraft</li><li>$INST_JAVA - Java binary used for launch</li><li>$INST_JAVA_ARGS - command-line parameters used for "
           "launch (warning: will not work correctly if arguments contain spaces)</li></ul><p>Wrapper command allows launching using "
           "an extra wrapper program (like 'optirun' on Linux)</p></body></html>"));
}
