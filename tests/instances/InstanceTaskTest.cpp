#include "InstanceTestSupport.h"
#include "TestCreation.h"
#include "instances/InstanceTask.h"

#include "ModalAnswers.h"

#include <QPushButton>
#include <QTest>

using InstanceTests::DataDir;

namespace {

// Clicks the added button of a message box whose text is the given one.
ModalAnswers::Handler clickNamed(const QString& text)
{
    return [text](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
    };
}

ModalAnswers::Handler closeBox()
{
    return [](QWidget* widget) { widget->close(); };
}

}  // namespace

class InstanceTaskTest : public QObject {
    Q_OBJECT

    DataDir m_data;

private Q_SLOTS:
    void init() { QVERIFY(m_data.prepare()); }

    void namesOfTheTask_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folderName");
        QTest::newRow("chosen name") << "My Pack"
                                     << "My Pack"
                                     << "My Pack";
        QTest::newRow("pack name") << ""
                                   << "Pack 1.2"
                                   << "Pack";
    }
    void namesOfTheTask()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, name);
        QFETCH(QString, folderName);
        const auto task = creation(chosen, QStringLiteral("Pack"), QStringLiteral("1.2"));
        QCOMPARE(task->name(), name);
        QCOMPARE(task->modifiedName(), folderName);
        QCOMPARE(task->originalName(), QStringLiteral("Pack"));
        QCOMPARE(task->version(), QStringLiteral("1.2"));
        QCOMPARE(creation(QString(), QStringLiteral("Pack"))->name(), QStringLiteral("Pack"));
    }

    void overrideKeepsAnEarlierIdForAnEmptyOne()
    {
        TestCreation task;
        task.setOverride(true, QStringLiteral("A"));
        task.setOverride(false);
        QVERIFY(!task.shouldOverride());
        QCOMPARE(task.originalInstanceID(), QStringLiteral("A"));
    }

    void removalsOfEnabledAndDisabledTwins()
    {
        TestCreation task;
        const QDir dir(m_data.path(QStringLiteral("game")));
        task.scheduleToDelete(nullptr, dir, QString(), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("mods/a.jar"), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("mods/b.jar.disabled"), true);
        task.scheduleToDelete(nullptr, dir, QStringLiteral("config/c.cfg"));
        QCOMPARE(task.filesToRemove(), (QStringList{dir.absoluteFilePath("mods/a.jar"), dir.absoluteFilePath("mods/a.jar.disabled"),
                                                    dir.absoluteFilePath("mods/b.jar.disabled"), dir.absoluteFilePath("mods/b.jar"),
                                                    dir.absoluteFilePath("config/c.cfg")}));
    }

    void savesAreAskedAboutOncePerTask_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("scheduled");
        QTest::newRow("remove") << int(QMessageBox::Yes) << 3;
        QTest::newRow("keep") << int(QMessageBox::No) << 1;
    }
    void savesAreAskedAboutOncePerTask()
    {
        QFETCH(int, button);
        QFETCH(int, scheduled);
        TestCreation task;
        const QDir dir(m_data.path(QStringLiteral("game")));
        QString text;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::StandardButton(button), &text)});
        task.scheduleToDelete(nullptr, dir, QStringLiteral("saves/World/level.dat"));
        task.scheduleToDelete(nullptr, dir, QStringLiteral("options.txt"));
        task.scheduleToDelete(nullptr, dir, QStringLiteral("saves/Other/level.dat"));
        QCOMPARE(answers.answered(), 1);
        QVERIFY(text.startsWith(QStringLiteral("An earlier version of this mod pack installed save files.")));
        QCOMPARE(task.filesToRemove().size(), scheduled);
        QVERIFY(task.filesToRemove().contains(dir.absoluteFilePath("options.txt")));
    }

    void updateQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expected");
        QTest::newRow("update") << 0 << int(UpdateAnswer::Update);
        QTest::newRow("create new") << 1 << int(UpdateAnswer::CreateNew);
        QTest::newRow("cancel") << 2 << int(UpdateAnswer::Cancel);
        QTest::newRow("closed") << 3 << int(UpdateAnswer::Cancel);
    }
    void updateQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, expected);
        const QList<ModalAnswers::Handler> handlers{clickNamed(QStringLiteral("Update existing instance")),
                                                    clickNamed(QStringLiteral("Create new instance")),
                                                    ModalAnswers::click(QMessageBox::Cancel), closeBox()};
        QString text;
        ModalAnswers answers({[&](QWidget* box) {
            text = qobject_cast<QMessageBox*>(box)->text();
            handlers.at(answer)(box);
        }});
        QCOMPARE(int(askIfShouldUpdate(nullptr, QStringLiteral(" (version 1.2)"))), expected);
        QVERIFY(text.startsWith(QStringLiteral("One or more of your instances are from this same modpack (version 1.2). Do you want")));
    }

    void updateQuestionIsSkippedWhenTheSettingsSaySo()
    {
        m_data.global()->set(QStringLiteral("SkipModpackUpdatePrompt"), true);
        ModalAnswers answers({closeBox()});
        QCOMPARE(askIfShouldUpdate(nullptr, QString()), UpdateAnswer::CreateNew);
        QCOMPARE(answers.answered(), 0);
    }

    void nameChangeQuestion()
    {
        QString text;
        ModalAnswers answers({ModalAnswers::click(QMessageBox::Yes, &text), closeBox()});
        QCOMPARE(askForChangingInstanceName(nullptr, QStringLiteral("Pack 1.0"), QStringLiteral("Pack 2.0")), NameChangeAnswer::Change);
        QVERIFY(text.endsWith(QStringLiteral("Old name: Pack 1.0\nNew name: Pack 2.0")));
        QCOMPARE(askForChangingInstanceName(nullptr, QStringLiteral("a"), QStringLiteral("b")), NameChangeAnswer::Keep);
    }

    void abortEndsATaskThatMayBeAborted()
    {
        TestCreation task(TestCreation::End::Hold);
        QVERIFY(!task.abort());
        task.start();
        QVERIFY(task.abort());
        QCOMPARE(task.isFinished(), true);
        QVERIFY(!task.wasSuccessful());
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    InstanceTaskTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "InstanceTaskTest.moc"
