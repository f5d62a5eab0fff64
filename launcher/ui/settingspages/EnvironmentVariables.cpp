#include "ui/settingspages/EnvironmentVariables.h"

#include "ui/settingspages/Ui_EnvironmentVariables.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QTreeWidgetItem* newRow(QTreeWidget* list, const QString& name, const QString& value)
{
    auto* item = new QTreeWidgetItem(list, {name, value});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

}  // namespace

EnvironmentVariables::EnvironmentVariables(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui_EnvironmentVariables>())
{
    ui->setupUi(this);
    ui->list->installEventFilter(this);
    ui->list->sortByColumn(0, Qt::AscendingOrder);
    ui->list->setSortingEnabled(true);
    ui->list->header()->setSectionResizeMode(QHeaderView::Interactive);
    ui->list->header()->resizeSection(0, 200);

    connect(ui->add, &QPushButton::clicked, this, &EnvironmentVariables::addRow);
    connect(ui->remove, &QPushButton::clicked, this, &EnvironmentVariables::removeSelected);
    connect(ui->clear, &QPushButton::clicked, ui->list, &QTreeWidget::clear);
    connect(ui->overrideCheckBox, &QCheckBox::toggled, ui->settingsWidget, &QWidget::setEnabled);
}

EnvironmentVariables::~EnvironmentVariables() = default;

void EnvironmentVariables::initialize(bool instanceMode, bool overrideOn, const QMap<QString, QVariant>& variables)
{
    ui->overrideCheckBox->setVisible(instanceMode);
    ui->overrideCheckBox->setChecked(overrideOn);
    ui->list->clear();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        newRow(ui->list, it.key(), it.value().toString());
}

QMap<QString, QVariant> EnvironmentVariables::value() const
{
    QMap<QString, QVariant> variables;
    for (int row = 0; QTreeWidgetItem* item = ui->list->topLevelItem(row); ++row)
        variables.insert(item->text(0).trimmed(), item->text(1).trimmed());
    return variables;
}

bool EnvironmentVariables::override() const
{
    return ui->overrideCheckBox->isChecked();
}

bool EnvironmentVariables::eventFilter(QObject* watched, QEvent* event)
{
    // Only the table itself: the Delete key in an open cell editor edits its text.
    if (watched == ui->list && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        emit ui->remove->clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EnvironmentVariables::retranslate()
{
    ui->retranslateUi(this);
}

void EnvironmentVariables::addRow()
{
    QTreeWidgetItem* item = newRow(ui->list, QStringLiteral("ENV_VAR"), QStringLiteral("value"));
    ui->list->clearSelection();
    ui->list->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui->list->editItem(item, 0);
}

void EnvironmentVariables::removeSelected()
{
    qDeleteAll(ui->list->selectedItems());
}
