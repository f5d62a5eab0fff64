// The message handler of a started program: every line reaches the launcher's log model, the log file
// and the console once, in the order the handler ran, from any thread.

#include "StartedProgram.h"
#include "app/Application.h"
#include "launch/LogModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

namespace {

QtMessageHandler s_launcherHandler = nullptr;
QString s_dataDir;

QStringList modelLines()
{
    LogModel* model = launcherApplication()->logModel();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row)
        lines.append(model->data(model->index(row), Qt::DisplayRole).toString());
    return lines;
}

QStringList fileLines()
{
    QFile file(QDir(s_dataDir).filePath(QStringLiteral("logs/QuorLauncher-0.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines from the first one that holds marker on.
QStringList from(const QStringList& lines, const QString& marker)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(marker))
            return lines.mid(i);
    }
    return {};
}

}  // namespace

class LoggingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test puts its own handler in place; the program's is the one under test.
        qInstallMessageHandler(s_launcherHandler);
        // The main window's news load logs as it goes; it ends before lines are counted.
        QToolButton* news = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* button = window->findChild<QToolButton*>(QStringLiteral("newsButton")))
                news = button;
        }
        QVERIFY(news);
        QTRY_COMPARE(news->text(), QStringLiteral("No news available."));
    }

    void modelTakesItsLimitsFromTheSettings()
    {
        LogModel* model = launcherApplication()->logModel();
        QVERIFY(model);
        QCOMPARE(model->getMaxLines(), 5000);
        model->setMaxLines(5000);
        QVERIFY(modelLines().join(QLatin1Char('\n')).contains(QStringLiteral("<> Main window shown.")));
    }

    void linesOfWorkerThreadsKeepTheirOrder()
    {
        qInfo("ordering-start");
        QThread* worker = QThread::create([] {
            for (int i = 0; i < 200; ++i)
                qWarning("worker-%d", i);
        });
        worker->start();
        for (int i = 0; i < 200; ++i)
            qInfo("gui-%d", i);
        QVERIFY(worker->wait(10000));
        delete worker;
        qInfo("ordering-end");
        QCoreApplication::processEvents();

        const QStringList inFile = from(fileLines(), QStringLiteral("ordering-start"));
        const QStringList inModel = from(modelLines(), QStringLiteral("ordering-start"));
        QCOMPARE(inFile.size(), 402);
        QCOMPARE(inModel, inFile);
        QCOMPARE(inFile.filter(QStringLiteral("Warning: worker-")).size(), 200);
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir dataDir;
    s_dataDir = dataDir.path();
    StartedProgram program(argv[0], dataDir.path(), "ConsoleMaxLines=5000\nConsoleOverflowStop=false\n");
    if (!program.started())
        return 1;
    s_launcherHandler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(s_launcherHandler);

    LoggingTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LoggingTest.moc"
