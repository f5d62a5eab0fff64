/*
 * Builds the window of one instance, keeps its buttons in step with the running state and decides
 * when it may close. The constructor makes the page container first, then the buttons, and
 * connects the signals after both, because the slots use them. Launch and kill go to the
 * application; the result comes back through runningStateChanged, which updates the buttons and
 * carries out a pending restart. Closing goes through closeEvent, where the pages can refuse and
 * the window's layout is stored. The flags m_shouldRestart, m_doNotSave and m_isClosing link these
 * steps.
 */
#include "ui/mainwindow/InstanceWindow.h"

#include "app/Application.h"
#include "instances/MinecraftInstance.h"
#include "services/IconList.h"
#include "settings/SettingsObject.h"
#include "ui/dialogs/ManagedPackPage.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/PageContainer.h"
#include "ui/instancepages/InstancePageProvider.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>

namespace {

const QString stateKey = QStringLiteral("ConsoleWindowState");
const QString geometryKey = QStringLiteral("ConsoleWindowGeometry");
const QSize firstSize(960, 620);

QByteArray storedWindowBytes(const QString& key)
{
    // The saved bytes are binary and are kept in the settings as Base64 text. A setting never
    // written gives an empty array, which restoreGeometry refuses, and the constructor then picks
    // a size itself.
    return QByteArray::fromBase64(launcherApplication()->settings()->get(key).toString().toUtf8());
}

}  // namespace

InstanceWindow::InstanceWindow(MinecraftInstance* instance, QWidget* parent)
    : QMainWindow(parent), m_instance(instance), m_instanceId(instance->id())
{
    Application* app = launcherApplication();
    setObjectName(QStringLiteral("InstanceWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(app->icons()->getIcon(instance->iconKey()));
    setWindowTitle(tr("Console window for ") + instance->name());

    {
        // The provider serves the construction of the pages only.
        InstancePageProvider provider(instance);
        m_container = new PageContainer(&provider, QStringLiteral("console"), this);
    }
    m_container->setParentContainer(this);
    m_container->setApplyOnLeave(true);
    setCentralWidget(m_container);
    setContentsMargins(0, 0, 0, 0);

    // Needs m_container, to which it connects the help button and hands the finished row.
    createButtons();

    connect(instance, &BaseInstance::profilerChanged, this, &InstanceWindow::updateButtons);
    connect(app, &Application::globalSettingsApplied, this, &InstanceWindow::updateButtons);
    connect(instance, &BaseInstance::runningStatusChanged, this, &InstanceWindow::runningStateChanged);
    connect(instance, &BaseInstance::statusChanged, this, &InstanceWindow::on_instanceStatusChanged);

    // The 0 is the layout version and must equal the one given to saveState in closeEvent, or the
    // stored state is refused.
    restoreState(storedWindowBytes(stateKey), 0);
    // A first window is as large as its lists need: at the size of its widest page alone the content
    // lists leave their names no room.
    if (!restoreGeometry(storedWindowBytes(geometryKey)))
        resize(sizeHint().expandedTo(firstSize));

    // The cast gives null when the container has no such page or it is of another class; the step
    // is then skipped.
    if (auto* managedPack = dynamic_cast<ManagedPackPage*>(m_container->getPage(QStringLiteral("managed_pack"))))
        managedPack->setInstanceWindow(this);

    show();
}

void InstanceWindow::createButtons()
{
    auto* layout = new QHBoxLayout;
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 6, 6);

    auto* help = new QPushButton(tr("Help"), this);
    connect(help, &QPushButton::clicked, m_container, &PageContainer::help);
    layout->addWidget(help);
    layout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_launchButton = new QToolButton(this);
    m_launchButton->setText(tr("&Launch"));
    m_launchButton->setToolTip(tr("Launch the instance"));
    m_launchButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_launchButton->setMinimumWidth(80);
    connect(m_launchButton, &QToolButton::clicked, this, &InstanceWindow::launchInstance);
    layout->addWidget(m_launchButton);

    m_restartButton = new QPushButton(tr("&Restart"), this);
    m_restartButton->setToolTip(tr("Restart the running instance"));
    m_restartButton->setHidden(true);
    connect(m_restartButton, &QPushButton::clicked, this, &InstanceWindow::restartInstance);
    layout->addWidget(m_restartButton);

    m_killButton = new QPushButton(tr("&Kill"), this);
    m_killButton->setToolTip(tr("Kill the running instance"));
    m_killButton->setShortcut(QKeySequence(tr("Ctrl+K")));
    connect(m_killButton, &QPushButton::clicked, this, [this] {
        if (m_instance)
            launcherApplication()->kill(m_instance);
    });
    layout->addWidget(m_killButton);

    // Touches the launch, restart and kill buttons, so it can run only once those three exist. The
    // close button does not depend on the running state.
    updateButtons();

    m_closeButton = new QPushButton(tr("Close"), this);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(m_closeButton);

    m_container->addButtons(layout);
}

// Launch and restart share one place: exactly one of them shows, depending on whether the instance
// runs. Kill stays visible and is only disabled. Restart is also disabled while a restart is
// pending, so a second click cannot ask for another kill.
void InstanceWindow::updateButtons()
{
    if (!m_instance)
        return;
    const bool running = m_instance->isRunning();
    m_launchButton->setVisible(!running);
    m_launchButton->setEnabled(m_instance->canLaunch());
    m_restartButton->setVisible(running);
    m_restartButton->setEnabled(running && !m_shouldRestart);
    m_killButton->setEnabled(running);

    // One menu is kept and refilled. setMenu does not take ownership, so a new menu on each update
    // would pile up as children of the window.
    if (m_launchMenu)
        m_launchMenu->clear();
    else
        m_launchMenu = new QMenu(this);
    m_instance->populateLaunchMenu(m_launchMenu);
    m_launchButton->setMenu(m_launchMenu);
}

void InstanceWindow::launchInstance()
{
    if (m_instance)
        launcherApplication()->launch(m_instance);
}

void InstanceWindow::restartInstance()
{
    if (!m_instance || !m_instance->isRunning())
        return;
    // The game may stop before the kill returns, so the restart is pending before the kill is issued.
    m_shouldRestart = true;
    // If the kill is refused no stop will follow, and a flag left set would relaunch the game
    // after some later, ordinary exit.
    if (!launcherApplication()->kill(m_instance))
        m_shouldRestart = false;
    updateButtons();
}

void InstanceWindow::runningStateChanged(bool running)
{
    updateButtons();
    m_container->refreshContainer();
    if (running) {
        selectPage(QStringLiteral("log"));
        return;
    }
    if (!m_shouldRestart)
        return;
    // Cleared before the relaunch is queued, so that one request gives one relaunch and
    // updateButtons can enable the restart button again.
    m_shouldRestart = false;
    // A window that closes meanwhile drops the relaunch.
    QTimer::singleShot(0, this, [this] {
        // A closed window is deleted only later, through the event loop, so the timer can still
        // fire on it in between; the flag covers that time.
        if (m_isClosing)
            return;
        launchInstance();
        updateButtons();
    });
}

void InstanceWindow::on_instanceStatusChanged(BaseInstance::Status, BaseInstance::Status current)
{
    if (current != BaseInstance::Status::Gone)
        return;
    // The folder has gone: nothing may be written into it, so the pages are not asked.
    m_doNotSave = true;
    close();
}

bool InstanceWindow::event(QEvent* event)
{
    // Events can arrive while the constructor is still making the container, hence the null test.
    // Once closing is settled the pages have been asked already and are not applied again.
    if (event->type() == QEvent::WindowDeactivate && !m_isClosing && m_container && m_container->selectedPage())
        m_container->selectedPage()->apply();
    return QMainWindow::event(event);
}

void InstanceWindow::closeEvent(QCloseEvent* event)
{
    // A further close event on a window already closing passes without asking the pages or storing
    // the layout again.
    if (m_isClosing) {
        event->accept();
        return;
    }
    if (!m_doNotSave && !m_container->prepareToClose()) {
        event->ignore();
        return;
    }
    // Reached only when the pages agreed or were not asked. The layout belongs to the launcher's
    // settings, not to the instance's folder, so it is stored even when that folder has gone.
    SettingsObject* settings = launcherApplication()->settings();
    settings->set(stateKey, QString::fromUtf8(saveState(0).toBase64()));
    settings->set(geometryKey, QString::fromUtf8(saveGeometry().toBase64()));
    emit isClosing();
    m_isClosing = true;
    event->accept();
}

bool InstanceWindow::selectPage(QString pageId)
{
    return m_container->selectPage(std::move(pageId));
}

BasePage* InstanceWindow::selectedPage() const
{
    return m_container->selectedPage();
}

void InstanceWindow::refreshContainer()
{
    m_container->refreshContainer();
}

bool InstanceWindow::requestClose()
{
    if (!m_container->prepareToClose())
        return false;
    close();
    return true;
}

bool InstanceWindow::saveAll()
{
    return m_container->saveAll();
}

// Answers from the copy taken in the constructor, so the id stays available after m_instance has
// become null.
QString InstanceWindow::instanceId() const
{
    return m_instanceId;
}
