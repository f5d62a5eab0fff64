#include "../instances/TestCreation.h"
#include "app/Application.h"
#include "instances/InstanceTask.h"

#include "ModalAnswers.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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

// The instance tasks' questions as the launcher asks them, with its message boxes.
class LauncherInstanceEnvironmentTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

private Q_SLOTS:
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
        const QDir dir(m_data.filePath(QStringLiteral("game")));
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

    // Names come from a pack's author: markup in them shows as written.
    void nameChangeQuestion()
    {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        ModalAnswers answers({[&](QWidget* widget) {
                                  format = qobject_cast<QMessageBox*>(widget)->textFormat();
                                  ModalAnswers::click(QMessageBox::Yes, &text)(widget);
                              },
                              closeBox()});
        QCOMPARE(askForChangingInstanceName(nullptr, QStringLiteral("<b>Pack</b> 1.0"), QStringLiteral("Pack 2.0")),
                 NameChangeAnswer::Change);
        QVERIFY(text.endsWith(QStringLiteral("Old name: <b>Pack</b> 1.0\nNew name: Pack 2.0")));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(askForChangingInstanceName(nullptr, QStringLiteral("a"), QStringLiteral("b")), NameChangeAnswer::Keep);
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    LauncherInstanceEnvironmentTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LauncherInstanceEnvironmentTest.moc"
