/*
 * Builds the environment variables form: a switch above a container that holds the buttons and a
 * two-column table. setupUi creates the widgets, keeps them in public members and then has
 * retranslateUi fill in the texts. No signals are connected here, so the buttons do nothing until
 * the form's user wires them.
 */
#include "ui/settingspages/Ui_EnvironmentVariables.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("EnvironmentVariables", text);
}

}  // namespace

void Ui_EnvironmentVariables::setupUi(QWidget* widget)
{
    widget->setObjectName(QStringLiteral("EnvironmentVariables"));
    auto* layout = new QVBoxLayout(widget);

    overrideCheckBox = new QCheckBox(widget);
    overrideCheckBox->setObjectName(QStringLiteral("overrideCheckBox"));
    overrideCheckBox->setChecked(true);
    layout->addWidget(overrideCheckBox);

    settingsWidget = new QWidget(widget);
    settingsWidget->setObjectName(QStringLiteral("settingsWidget"));
    auto* inner = new QVBoxLayout(settingsWidget);
    inner->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; addLayout below hands it to the inner layout.
    buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    const auto button = [this](const char* name) {
        auto* b = new QPushButton(settingsWidget);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    add = button("add");
    remove = button("remove");
    clear = button("clear");
    buttons->addWidget(add);
    buttons->addWidget(remove);
    // Takes the spare width, which sets Clear apart from Add and Remove at the far end.
    buttons->addStretch(1);
    buttons->addWidget(clear);
    inner->addLayout(buttons);

    list = new QTreeWidget(settingsWidget);
    list->setObjectName(QStringLiteral("list"));
    list->setColumnCount(2);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With no root decoration, no expanding and no double-click expansion, the tree behaves as a
    // flat table.
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setAnimated(true);
    list->setExpandsOnDoubleClick(false);
    inner->addWidget(list);
    layout->addWidget(settingsWidget);

    retranslateUi(widget);
}

void Ui_EnvironmentVariables::retranslateUi(QWidget*)
{
    overrideCheckBox->setText(tr("Override &Global Settings"));
    add->setText(tr("&Add"));
    remove->setText(tr("&Remove"));
    clear->setText(tr("&Clear"));
    // The order of the labels fixes the meaning of the columns: 0 is the name, 1 the value.
    list->setHeaderLabels({tr("Name"), tr("Value")});
}
