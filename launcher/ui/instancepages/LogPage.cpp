/*
 * Ties the console view to the log model of the instance's launch through one lasting proxy: a new
 * launch swaps the proxy's source, while the view keeps its model. The wrap and colour boxes act
 * on the view and on the log model, the tracking box on the log model alone. m_model is null while
 * there is no launch, so each use of it is guarded.
 */
#include "ui/instancepages/LogPage.h"
#include "ui_LogPage.h"

#include "app/Application.h"
#include "instances/BaseInstance.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "ui/framework/BasePageContainer.h"
#include "ui/framework/GuiUtil.h"
#include "ui/instancepages/ConsoleTools.h"
#include "ui/instancepages/LogFormatProxyModel.h"

#include <QDateTime>

namespace {

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::RFC2822Date);
}

}  // namespace

LogPage::LogPage(BaseInstance* instance, QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::LogPage>()), m_instance(instance)
{
    // setupUi also connects the slots named on_widget_signal by their names, so renaming a widget
    // or such a slot breaks the link without a build error.
    ui->setupUi(this);
    m_proxy = new LogFormatProxyModel(this);
    // The font is set before the view gets the proxy, as setFont notifies nobody.
    if (Application* app = launcherApplication(); app && app->settings())
        m_proxy->setFont(LogFormatProxyModel::consoleFont(app->settings()));
    ui->text->setModel(m_proxy);

    if (m_instance) {
        // The signal connected below tells only of later changes, so a launch that exists already
        // has to be fetched here.
        if (const auto task = m_instance->getLaunchTask())
            setInstanceLaunchTaskChanged(task, true);
        connect(m_instance, &BaseInstance::launchTaskChanged, this, &LogPage::onInstanceLaunchTaskChanged);
    }

    ConsoleTools::addFindShortcuts(this);
    connect(ui->searchBar, &QLineEdit::returnPressed, this, &LogPage::on_findButton_clicked);
}

// Defined here, where Ui::LogPage is a complete type; the unique_ptr could not delete it from the
// header.
LogPage::~LogPage() = default;

QString LogPage::displayName() const
{
    return tr("Minecraft Log");
}

QIcon LogPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("log"));
}

void LogPage::retranslate()
{
    ui->retranslateUi(this);
}

void LogPage::setInstanceLaunchTaskChanged(shared_qobject_ptr<LaunchTask> task, bool initial)
{
    m_process = task.get();
    if (!task) {
        // The proxy lets go of the model before the page drops its reference, which may be the
        // last one.
        m_proxy->setSourceModel(nullptr);
        m_model.reset();
        return;
    }
    m_model = task->getLogModel();
    m_proxy->setSourceModel(m_model.get());
    if (initial)
        modelStateToUI();
    else
        UIToModelState();
}

void LogPage::onInstanceLaunchTaskChanged(shared_qobject_ptr<LaunchTask> task)
{
    setInstanceLaunchTaskChanged(std::move(task), false);
}

void LogPage::UIToModelState()
{
    if (m_model)
        ConsoleTools::UIToModelState(*m_model, {ui->trackLogCheckbox, ui->wrapCheckbox, ui->colorCheckbox});
}

void LogPage::modelStateToUI()
{
    if (m_model)
        ConsoleTools::modelStateToUI(*m_model, ui->text, {ui->trackLogCheckbox, ui->wrapCheckbox, ui->colorCheckbox});
}

void LogPage::on_btnPaste_clicked()
{
    // The console uploaded, even when a new launch replaces it while the upload runs.
    const shared_qobject_ptr<LogModel> model = m_model;
    if (!model)
        return;
    // Not translated: the console's record, not the interface.
    model->append(MessageLevel::Launcher, QStringLiteral("Log upload triggered at: %1").arg(now()));
    // The text is taken after the note above was appended, so that the upload can include it.
    // There are three outcomes: an error, a link, or an empty optional, which is logged as
    // canceled.
    const auto result = GuiUtil::uploadPaste(tr("Minecraft Log"), model->toPlainText(), this);
    if (!result)
        model->append(MessageLevel::Error, QStringLiteral("Log upload failed: %1").arg(result.error()));
    else if (*result)
        model->append(MessageLevel::Launcher, QStringLiteral("Log uploaded to: %1").arg(**result));
    else
        model->append(MessageLevel::Error, QStringLiteral("Log upload canceled"));
}

void LogPage::on_btnCopy_clicked()
{
    if (!m_model)
        return;
    // Appended before the text is taken, so that the copy can include this note.
    m_model->append(MessageLevel::Launcher, QStringLiteral("Clipboard copy at: %1").arg(now()));
    GuiUtil::setClipboardText(m_model->toPlainText());
}

void LogPage::on_btnClear_clicked()
{
    if (!m_model)
        return;
    m_model->clear();
    if (m_container)
        m_container->refreshContainer();
}

void LogPage::on_btnBottom_clicked()
{
    ui->text->scrollToBottom();
}

void LogPage::on_trackLogCheckbox_clicked(bool checked)
{
    // The box means "keep updating", so clearing it suspends the model.
    if (m_model)
        m_model->suspend(!checked);
}

void LogPage::on_wrapCheckbox_clicked(bool checked)
{
    // The view changes at once even without a launch; the model is told too, because
    // modelStateToUI starts from the model.
    ui->text->setWordWrap(checked);
    if (m_model)
        m_model->setLineWrap(checked);
}

void LogPage::on_colorCheckbox_clicked(bool checked)
{
    ui->text->setColorLines(checked);
    if (m_model)
        m_model->setColorLines(checked);
}

void LogPage::on_findButton_clicked()
{
    // The last argument asks for a backward search: with Shift held, this does what
    // findPreviousActivated does.
    ConsoleTools::find(ui->text, ui->searchBar, ConsoleTools::shiftHeld());
}

void LogPage::findActivated()
{
    ConsoleTools::focusSearch(ui->searchBar);
}

void LogPage::findNextActivated()
{
    ConsoleTools::find(ui->text, ui->searchBar, false);
}

void LogPage::findPreviousActivated()
{
    ConsoleTools::find(ui->text, ui->searchBar, true);
}
