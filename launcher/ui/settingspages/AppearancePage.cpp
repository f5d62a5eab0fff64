#include "ui/settingspages/AppearancePage.h"

#include <QLayout>

AppearancePage::AppearancePage(QWidget* parent) : AppearanceWidget(false, parent)
{
    layout()->setContentsMargins(0, 0, 6, 0);
}

bool AppearancePage::apply()
{
    applySettings();
    return true;
}
