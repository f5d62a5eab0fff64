#pragma once

#include "ModalAnswers.h"
#include "StatusServer.h"
#include "TaskFixtures.h"
#include "instances/InstanceList.h"
#include "instances/InstanceTask.h"
#include "ui/creation/CatalogueNotice.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <memory>

// What the creation page tests read back: the rows a view shows, a catalogue page's notice, what a failed
// instance creation left, and the instance a page's task made.
namespace CreationPageChecks {

inline QStringList displayedRows(const QAbstractItemModel* model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    return names;
}

// An address of the loopback host where nothing listens, with the path.
inline QString closedAddress(const QString& path)
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(StatusServer::closedPort()).arg(path);
}

// The page's notice once it shows; null when it does not come.
inline CatalogueNotice* shownNotice(const QWidget* page)
{
    auto* notice = page->findChild<CatalogueNotice*>();
    return notice && QTest::qWaitFor([notice] { return notice->isVisible(); }, 10000) ? notice : nullptr;
}

// Presses the notice's button.
inline void tryAgain(CatalogueNotice* notice)
{
    notice->findChild<QPushButton*>(QStringLiteral("retryButton"))->click();
}

// Counts the message boxes that come up: each modal one is closed as it shows, others count while open.
// The new-instance dialog, modal itself, is left alone.
class Boxes {
public:
    int shown() const
    {
        int open = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            open += qobject_cast<QMessageBox*>(widget) && widget->isVisible() ? 1 : 0;
        return m_closed + open;
    }

private:
    int m_closed = 0;
    ModalAnswers m_answers{QList<ModalAnswers::Handler>(16, [this](QWidget* widget) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            ++m_closed;
            box->reject();
        }
    })};
};

// Everything below the instances folder apart from the staging root and the group file.
inline QStringList instanceFilesLeft(const QString& instancesFolder)
{
    QDirIterator left(instancesFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (left.hasNext())
        files.append(left.next());
    files.removeIf(
        [](const QString& path) { return path.endsWith(QLatin1String("/.tmp")) || path.endsWith(QLatin1String("instgroups.json")); });
    return files;
}

// Runs the page's task through the list's staging: the one instance folder it committed, or empty with
// the reason in failure.
inline QString installedFolder(InstanceList& list, std::unique_ptr<InstanceTask> task, const QString& instancesFolder, QString* failure)
{
    auto staging = list.wrapInstanceTask(std::move(task));
    if (!TestSupport::runToEnd(*staging) || !staging->wasSuccessful()) {
        *failure = staging->failReason();
        return QString();
    }
    const QStringList made = QDir(instancesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (made.size() != 1) {
        *failure = QStringLiteral("instance folders: ") + made.join(QLatin1Char(','));
        return QString();
    }
    return QDir(instancesFolder).filePath(made.first());
}

}  // namespace CreationPageChecks
