#pragma once

class QRadioButton;
class QVBoxLayout;
class QWidget;

// The two-way choice that closes a wizard page's form: a sunken line, then "defaultSettingsRadioButton"
// (checked) and "previousSettingsRadioButton" in one button group, then a spacer.
namespace WizardChoice {

struct Buttons {
    QRadioButton* defaultSettings = nullptr;
    QRadioButton* previousSettings = nullptr;
};

Buttons addTo(QWidget* form, QVBoxLayout* layout);

}  // namespace WizardChoice
