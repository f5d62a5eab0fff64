#include "ui/mainwindow/MainWindow.h"

#include "app/Application.h"
#include "app/buildconfig/BuildConfig.h"
#include "settings/SettingsObject.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QUrlQuery>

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
    for (const QUrl& url : urls) {
        // Links of the program's own scheme are the browser's sign-in answers: their query holds the
        // authorisation code and goes nowhere but to the sign-in.
        if (url.scheme() != BuildConfig.launcherBinaryName) {
            qDebug() << "Import of" << url << "is not handled yet";
        } else if (url.host() == QLatin1String("oauth") && url.path() == QLatin1String("/microsoft")) {
            qDebug() << "Passing a Microsoft sign-in answer to the sign-in";
            QVariantMap values;
            for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
                values.insert(name, value);
            emit launcherApplication()->oauthReplyRecieved(values);
        } else {
            qDebug() << "Ignored a link of the program's own scheme that is no sign-in answer";
        }
    }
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
