/*
 * Appends a separator and two mutually exclusive radio buttons to a page's layout and hands both
 * pointers back. The buttons come without text; the caller sets it, as PasteWizardPage does in
 * retranslate(), and later reads the answer with isChecked().
 */
#include "app/WizardChoice.h"

#include <QButtonGroup>
#include <QFrame>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace WizardChoice {

Buttons addTo(QWidget* form, QVBoxLayout* layout)
{
    auto* line = new QFrame(form);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    Buttons buttons;
    buttons.defaultSettings = new QRadioButton(form);
    buttons.defaultSettings->setObjectName(QStringLiteral("defaultSettingsRadioButton"));
    // Checked from the start, so there is an answer even if the user touches nothing.
    buttons.defaultSettings->setChecked(true);
    buttons.previousSettings = new QRadioButton(form);
    buttons.previousSettings->setObjectName(QStringLiteral("previousSettingsRadioButton"));
    auto* group = new QButtonGroup(form);
    group->setObjectName(QStringLiteral("buttonGroup"));
    group->addButton(buttons.defaultSettings);
    group->addButton(buttons.previousSettings);
    layout->addWidget(buttons.defaultSettings);
    layout->addWidget(buttons.previousSettings);
    // Takes up the spare height, keeping the buttons together below the line.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    return buttons;
}

}  // namespace WizardChoice
