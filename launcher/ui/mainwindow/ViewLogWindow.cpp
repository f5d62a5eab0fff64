#include "ui/mainwindow/ViewLogWindow.h"

#include "app/Application.h"
#include "launch/LogModel.h"

#include <QCloseEvent>
#include <QListView>

ViewLogWindow::ViewLogWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ViewLogWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("View Launcher Logs"));
    auto* view = new QListView(this);
    view->setUniformItemSizes(true);
    if (Application* app = launcherApplication())
        view->setModel(app->logModel());
    setCentralWidget(view);
    resize(800, 600);
    show();
}

void ViewLogWindow::closeEvent(QCloseEvent* event)
{
    emit isClosing();
    event->accept();
}
