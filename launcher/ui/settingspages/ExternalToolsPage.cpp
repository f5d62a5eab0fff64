#include "ui/settingspages/ExternalToolsPage.h"
#include "ui_ExternalToolsPage.h"

#include "app/Application.h"
#include "filesystem/Paths.h"
#include "launch/BaseProfilerFactory.h"
#include "settings/SettingsObject.h"
#include "ui/framework/GuiUtil.h"
#include "utils/Commandline.h"
#include "utils/Json.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

namespace {

enum ToolColumn { NameColumn, CommandColumn, BrowseColumn };

SettingsObject* settings()
{
    return launcherApplication()->settings();
}

bool isExecutableFile(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

}  // namespace

ExternalToolsPage::ExternalToolsPage(QWidget* parent) : QWidget(parent), ui(new Ui::ExternalToolsPage)
{
    ui->setupUi(this);
    ui->jsonEditorTextBox->setClearButtonEnabled(true);
    ui->jprofilerLink->setOpenExternalLinks(true);
    ui->jvisualvmLink->setOpenExternalLinks(true);
    QHeaderView* header = ui->worldToolTree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(CommandColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(BrowseColumn, QHeaderView::Interactive);
    header->resizeSection(NameColumn, 150);
    header->resizeSection(BrowseColumn, 36);
    loadSettings();
}

ExternalToolsPage::~ExternalToolsPage()
{
    delete ui;
}

QIcon ExternalToolsPage::icon() const
{
    const QIcon own = QIcon::fromTheme(QStringLiteral("externaltools"));
    return own.isNull() ? QIcon::fromTheme(QStringLiteral("loadermods")) : own;
}

bool ExternalToolsPage::apply()
{
    applySettings();
    return true;
}

void ExternalToolsPage::retranslate()
{
    ui->retranslateUi(this);
}

void ExternalToolsPage::loadSettings()
{
    SettingsObject* s = settings();
    ui->jprofilerPathEdit->setText(s->get(QStringLiteral("JProfilerPath")).toString());
    ui->jvisualvmPathEdit->setText(s->get(QStringLiteral("JVisualVMPath")).toString());
    ui->jsonEditorTextBox->setText(s->get(QStringLiteral("JsonEditor")).toString());
    ui->worldToolTree->clear();
    const QVariantMap tools = Json::toMap(s->get(QStringLiteral("WorldTools")).toString());
    for (auto tool = tools.cbegin(); tool != tools.cend(); ++tool)
        addWorldToolRow(tool.key(), tool.value().toString());
}

void ExternalToolsPage::applySettings()
{
    SettingsObject* s = settings();
    s->set(QStringLiteral("JProfilerPath"), ui->jprofilerPathEdit->text());
    s->set(QStringLiteral("JVisualVMPath"), ui->jvisualvmPathEdit->text());
    s->set(QStringLiteral("JsonEditor"), resolvedEditor());
    QVariantMap tools;
    for (int row = 0; row < ui->worldToolTree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = ui->worldToolTree->topLevelItem(row);
        const QString name = item->text(NameColumn).trimmed();
        const QString command = item->text(CommandColumn).trimmed();
        if (!name.isEmpty() && !command.isEmpty())
            tools.insert(name, command);
    }
    s->set(QStringLiteral("WorldTools"), Json::fromMap(tools));
}

QString ExternalToolsPage::resolvedEditor() const
{
    const QString typed = ui->jsonEditorTextBox->text();
    if (typed.isEmpty() || isExecutableFile(typed))
        return typed;
    const QString found = QStandardPaths::findExecutable(typed);
    return found.isEmpty() ? typed : found;
}

QTreeWidgetItem* ExternalToolsPage::addWorldToolRow(const QString& name, const QString& command)
{
    auto* row = new QTreeWidgetItem(ui->worldToolTree, {name, command});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    setupWorldToolBrowseBtn(row);
    return row;
}

void ExternalToolsPage::setupWorldToolBrowseBtn(QTreeWidgetItem* row)
{
    auto* button = new QPushButton(QStringLiteral("..."));
    button->setFixedWidth(30);
    connect(button, &QPushButton::clicked, this, [this, row] { browseWorldToolExecutable(row); });
    ui->worldToolTree->setItemWidget(row, BrowseColumn, button);
}

void ExternalToolsPage::browseWorldToolExecutable(QTreeWidgetItem* row)
{
    // Linux programs have no suffix of their own: every file is offered first.
    const QString path = GuiUtil::browseForFile(QStringLiteral("worldtool"), tr("Select Executable"),
                                                tr("All Files (*);;Executables (*.exe *.bat)"), {}, this);
    if (path.isEmpty())
        return;
    if (!isExecutableFile(path)) {
        QMessageBox::warning(this, tr("Invalid command"), tr("The selected file is not executable"));
        return;
    }
    row->setText(CommandColumn, Commandline::quoteForSplitCommand(path) + QStringLiteral(" ${WORLD_PATH}"));
    if (row->text(NameColumn).trimmed().isEmpty())
        row->setText(NameColumn, QFileInfo(path).baseName());
}

void ExternalToolsPage::on_worldToolAddBtn_clicked()
{
    QTreeWidgetItem* row = addWorldToolRow({}, {});
    ui->worldToolTree->setCurrentItem(row);
    ui->worldToolTree->editItem(row, NameColumn);
}

void ExternalToolsPage::on_worldToolRemoveBtn_clicked()
{
    qDeleteAll(ui->worldToolTree->selectedItems());
}

ExternalToolsPage::Profiler ExternalToolsPage::jprofiler() const
{
    return {QStringLiteral("jprofiler"), ui->jprofilerPathEdit, tr("Error while checking JProfiler install:\n%1"),
            tr("JProfiler setup seems to be OK")};
}

ExternalToolsPage::Profiler ExternalToolsPage::jvisualvm() const
{
    return {QStringLiteral("jvisualvm"), ui->jvisualvmPathEdit, tr("Error while checking VisualVM install:\n%1"),
            tr("VisualVM setup seems to be OK")};
}

bool ExternalToolsPage::checkProfiler(const Profiler& profiler, const QString& path)
{
    const auto factory = launcherApplication()->profilers().value(profiler.factory);
    QString error;
    if (factory && factory->check(path, &error))
        return true;
    QMessageBox::critical(this, tr("Error"), profiler.checkError.arg(error));
    return false;
}

void ExternalToolsPage::checkProfilerEdit(const Profiler& profiler)
{
    if (checkProfiler(profiler, profiler.edit->text()))
        QMessageBox::information(this, tr("OK"), profiler.checkedOk);
}

void ExternalToolsPage::browseProfiler(const Profiler& profiler, const std::function<QString(const QString&)>& choose)
{
    QString current = profiler.edit->text();
    // Until a choice passes the check or the user gives up.
    for (;;) {
        const QString chosen = choose(current);
        if (chosen.isEmpty())
            return;
        current = chosen;
        const QString normalized = FS::NormalizePath(chosen);
        if (checkProfiler(profiler, normalized)) {
            profiler.edit->setText(normalized);
            return;
        }
    }
}

void ExternalToolsPage::on_jprofilerPathBtn_clicked()
{
    browseProfiler(jprofiler(), [this](const QString& start) {
        return GuiUtil::browseForFolder(QStringLiteral("jprofiler"), tr("JProfiler Folder"), start, this);
    });
}

void ExternalToolsPage::on_jvisualvmPathBtn_clicked()
{
    browseProfiler(jvisualvm(), [this](const QString& start) {
        return GuiUtil::browseForFile(QStringLiteral("jvisualvm"), tr("VisualVM Executable"), {}, start, this);
    });
}

void ExternalToolsPage::on_jprofilerCheckBtn_clicked()
{
    checkProfilerEdit(jprofiler());
}

void ExternalToolsPage::on_jvisualvmCheckBtn_clicked()
{
    checkProfilerEdit(jvisualvm());
}

void ExternalToolsPage::on_jsonEditorBrowseBtn_clicked()
{
    const QString current = ui->jsonEditorTextBox->text();
    const QString start = current.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation).value(0) : current;
    const QString chosen = GuiUtil::browseForFile(QStringLiteral("jsoneditor"), tr("Text Editor"), {}, start, this);
    if (chosen.isEmpty())
        return;
    const QString normalized = FS::NormalizePath(chosen);
    if (!isExecutableFile(normalized)) {
        QMessageBox::warning(this, tr("Invalid"), tr("The file chosen does not seem to be an executable"));
        return;
    }
    ui->jsonEditorTextBox->setText(normalized);
}
