#include "ui/mainwindow/MainWindow.h"

#include "app/Application.h"
#include "app/buildconfig/BuildConfig.h"
#include "settings/SettingsObject.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLabel>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    // Closed means gone: the application forgets the window when it announces its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(BuildConfig.launcherDisplayName);
    auto* label = new QLabel(BuildConfig.launcherDisplayName, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(800, 600);
}

void MainWindow::checkInstancePathForProblems() {}

void MainWindow::processURLs(QList<QUrl> urls)
{
    for (const QUrl& url : urls)
        qDebug() << "Import of" << url << "is not handled yet";
}

void MainWindow::onCatChanged(int) {}

void MainWindow::updatesAllowedChanged(bool) {}

void MainWindow::closeEvent(QCloseEvent* event)
{
    SettingsObject* settings = launcherApplication()->settings();
    settings->set(QStringLiteral("MainWindowState"), QString::fromLatin1(saveState(0).toBase64()));
    settings->set(QStringLiteral("MainWindowGeometry"), QString::fromLatin1(saveGeometry().toBase64()));
    emit isClosing();
    event->accept();
}
