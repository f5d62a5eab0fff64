/*
 * Wraps an AppearanceWidget in a wizard page and passes loading and retranslation on to it, so the
 * page keeps no choice of its own.
 */
#include "app/ThemeWizardPage.h"

#include "ui/settingspages/AppearanceWidget.h"

#include <QSpacerItem>
#include <QVBoxLayout>

ThemeWizardPage::ThemeWizardPage(QWidget* parent) : BaseWizardPage(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_appearance = new AppearanceWidget(true, this);
    layout->addWidget(m_appearance);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Has to follow the creation of the widget, since retranslate() goes through m_appearance.
    retranslate();
}

void ThemeWizardPage::initializePage()
{
    m_appearance->loadThemeSettings();
}

bool ThemeWizardPage::validatePage()
{
    return true;
}

void ThemeWizardPage::retranslate()
{
    setTitle(tr("Appearance"));
    setSubTitle(tr("Select theme and icons to use"));
    m_appearance->retranslateUi();
}
