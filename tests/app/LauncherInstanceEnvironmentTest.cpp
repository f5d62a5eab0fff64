/*
 * Puts the questions of instance tasks to the launcher's real dialogs and checks the answers that
 * come back. Each test installs one ModalAnswers handler for every dialog it expects, in order, so
 * a second call within a test meets the second handler, often a refusal. The Application object
 * made in main() stands behind InstanceEnvironment::current() and must exist before the tests run.
 * The last test moves the working directory and sets up the global settings and services for the
 * whole process; QtTest runs the functions in the order of their declaration, so the others are
 * done by then.
 */
#include "../instances/TestCreation.h"
#include "app/Application.h"
#include "instances/InstanceEnvironment.h"
#include "instances/InstanceTask.h"
#include "modpacks/BlockedMod.h"
#include "settings/SettingsObject.h"

#include "FileFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Closes the box without pressing a button. The tests expect the cautious answer then: Cancel for
// an update, Keep for a name.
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
        // The button pressed, and how many of the three files are scheduled afterwards: both saves
        // and options.txt make 3, while options.txt alone makes 1.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("scheduled");
        QTest::newRow("remove") << int(QMessageBox::Yes) << 3;
        QTest::newRow("keep") << int(QMessageBox::No) << 1;
    }
    void savesAreAskedAboutOncePerTask()
    {
        QFETCH(int, button);
        QFETCH(int, scheduled);
        // All three calls go to one task, because the answer is remembered for a task and not for
        // a file.
        TestCreation task;
        const QDir dir(m_data.filePath(QStringLiteral("game")));
        QString text;
        // A single handler: the second save file has to follow the answer given for the first.
        ModalAnswers answers({ModalAnswers::click(QMessageBox::StandardButton(button), &text)});
        // This call brings up the question. The one for options.txt needs none, and the one for
        // the other world reuses the answer. None of these files exists on disk, so scheduling
        // works on paths alone.
        task.scheduleToDelete(nullptr, dir, QStringLiteral("saves/World/level.dat"));
        task.scheduleToDelete(nullptr, dir, QStringLiteral("options.txt"));
        task.scheduleToDelete(nullptr, dir, QStringLiteral("saves/Other/level.dat"));
        QCOMPARE(answers.answered(), 1);
        QVERIFY(text.startsWith(QStringLiteral("An earlier version of this mod pack installed save files.")));
        QCOMPARE(task.filesToRemove().size(), scheduled);
        // Files that are not saves are scheduled whatever the answer was. The list holds absolute
        // paths.
        QVERIFY(task.filesToRemove().contains(dir.absoluteFilePath("options.txt")));
    }

    void updateQuestion_data()
    {
        // The number is an index into the handlers of updateQuestion(), so new rows and handlers
        // have to be added in step.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("expected");
        QTest::newRow("update") << 0 << int(UpdateAnswer::Update);
        QTest::newRow("create new") << 1 << int(UpdateAnswer::CreateNew);
        QTest::newRow("cancel") << 2 << int(UpdateAnswer::Cancel);
        // Closing the window counts as Cancel, so nothing is overwritten without a clear choice.
        QTest::newRow("closed") << 3 << int(UpdateAnswer::Cancel);
    }
    void updateQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, expected);
        // The order must match the numbers in the data rows: 0 updates, 1 creates, 2 cancels and 3
        // closes.
        const QList<ModalAnswers::Handler> handlers{ModalAnswers::press(QStringLiteral("Update existing instance")),
                                                    ModalAnswers::press(QStringLiteral("Create new instance")),
                                                    ModalAnswers::click(QMessageBox::Cancel), closeBox()};
        QString text;
        QString defaultButton;
        ModalAnswers answers({[&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            text = message->text();
            defaultButton = message->defaultButton() ? message->defaultButton()->text() : QString();
            // All rows show the same box, so one picture is enough. It is taken before the handler
            // closes the box.
            if (answer == 0)
                TestSupport::grabToPng(box, QStringLiteral("pack-update-question"));
            handlers.at(answer)(box);
        }});
        // The version text is inserted as it is, with its leading space, so that "modpack" and
        // "(version 1.2)" stay apart.
        QCOMPARE(int(askIfShouldUpdate(nullptr, QStringLiteral("Big <b>Pack</b>"), QStringLiteral(" (version 1.2)"))), expected);
        // It names the instance an update would overwrite, and a new one is what Enter gives.
        QVERIFY2(text.startsWith(QStringLiteral("Your instance \"Big <b>Pack</b>\" is from this same modpack (version 1.2). Do you want "
                                                "to create a separate instance, or update \"Big <b>Pack</b>\"?")),
                 qPrintable(text));
        QCOMPARE(defaultButton, QStringLiteral("Create new instance"));
    }

    // Names come from a pack's author: markup in them shows as written.
    void nameChangeQuestion()
    {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        // The first handler reads the format and then agrees, the second closes the box. The two
        // calls below therefore give Change and Keep.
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

    // The pack imports' questions, each with its dialog.
    void untrustedFilesAreConfirmedAfterTheWait()
    {
        QStringList listed;
        ModalAnswers answers({[&listed](QWidget* widget) {
                                  // The handler gets only a plain widget, so the parts of the
                                  // dialog are found by their object names. Renaming them in the
                                  // form breaks this test.
                                  auto* list = widget->findChild<QListWidget*>(QStringLiteral("modList"));
                                  for (int row = 0; row < list->count(); ++row)
                                      listed.append(list->item(row)->text());
                                  auto* box = widget->findChild<QCheckBox*>(QStringLiteral("confirmCheckbox"));
                                  // The check box is disabled at first, and a click on a disabled
                                  // one does nothing. Waiting here runs the event loop inside the
                                  // handler, so the dialog's own delay can pass.
                                  QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 5000);
                                  box->click();
                                  widget->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                              },
                              ModalAnswers::reject()});
        QVERIFY(InstanceEnvironment::current()->acceptsUntrustedMods(nullptr, {"mods/a.jar", "mods/b.jar"}));
        QCOMPARE(listed, (QStringList{"mods/a.jar", "mods/b.jar"}));
        // The same question rejected must give false, so closing the dialog never counts as
        // consent.
        QVERIFY(!InstanceEnvironment::current()->acceptsUntrustedMods(nullptr, {"mods/a.jar"}));
    }

    void optionalFilesAreChosen()
    {
        // Selects everything before confirming, so the result does not depend on which files are
        // ticked at the start.
        ModalAnswers answers({[](QWidget* widget) {
                                  ModalAnswers::press(QStringLiteral("Select All"))(widget);
                                  ModalAnswers::press(QStringLiteral("OK"))(widget);
                              },
                              ModalAnswers::reject()});
        InstanceEnvironment* environment = InstanceEnvironment::current();
        const auto chosen = environment->chooseOptionalMods(nullptr, {"mods/x.jar", "mods/y.jar"});
        QVERIFY(chosen);
        QCOMPARE(*chosen, (QStringList{"mods/x.jar", "mods/y.jar"}));
        // A cancelled choice is nullopt and not an empty list, so a caller can tell "stop" from
        // "none of these".
        QCOMPARE(environment->chooseOptionalMods(nullptr, {"mods/x.jar"}), std::nullopt);
    }

    void blockedFilesCanBeSkippedOrCancelled()
    {
        // The entry has only a name and a page. Nothing here supplies the file, so it stays
        // unmatched through both calls.
        QList<BlockedMod> mods(1);
        mods.first().name = QStringLiteral("a.jar");
        mods.first().websiteUrl = QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/a/download/1");
        QString title;
        ModalAnswers answers({[&title](QWidget* widget) {
                                  title = widget->windowTitle();
                                  ModalAnswers::press(QStringLiteral("Skip"))(widget);
                              },
                              ModalAnswers::press(QStringLiteral("Cancel"))});
        InstanceEnvironment* environment = InstanceEnvironment::current();
        // Skipping returns true although the file is still missing, so true means "go on" and not
        // "all found". Callers have to look at the matched field of each entry. Only Cancel gives
        // false.
        QVERIFY(environment->findBlockedMods(nullptr, QStringLiteral("Blocked mods found"), QStringLiteral("text"), mods, "sha1"));
        QCOMPARE(title, QStringLiteral("Blocked mods found"));
        QVERIFY(!environment->findBlockedMods(nullptr, QStringLiteral("Blocked mods found"), QStringLiteral("text"), mods, "sha1"));
        QVERIFY(!mods.first().matched);
    }

    // The launch menu's profilers: every one the application holds, in the order of their keys, each
    // usable only when its configuration passes its check.
    void profilersOfTheApplication()
    {
        QTemporaryDir dir;
        // Relative paths used from here on end up in the temporary folder. This has to come before
        // the settings are set up.
        QVERIFY(QDir::setCurrent(dir.path()));
        launcherApplication()->initGlobalSettings();
        launcherApplication()->initServices();
        // A small script with the executable bit stands in for VisualVM. It is never run here; it
        // only has to pass the check of the configured path.
        const QString visualvm = dir.filePath(QStringLiteral("visualvm"));
        QVERIFY(TestSupport::writeFile(visualvm, "#!/bin/sh\n"));
        QVERIFY(QFile::setPermissions(visualvm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        launcherApplication()->settings()->set(QStringLiteral("JVisualVMPath"), visualvm);
        // JProfiler gets no program, which shows that an unusable profiler stays in the list and
        // is only marked.
        launcherApplication()->settings()->set(QStringLiteral("JProfilerPath"), QString());

        QStringList choices;
        // Puts id, name and state into one line each, so a single comparison covers the content
        // and the order, which follows the ids: generic, jprofiler, jvisualvm.
        for (const auto& profiler : InstanceEnvironment::current()->profilers())
            choices << QStringLiteral("%1 %2 %3").arg(profiler.id, profiler.name, profiler.usable ? "usable" : "not usable");
        QCOMPARE(choices, (QStringList{"generic Generic usable", "jprofiler JProfiler not usable", "jvisualvm VisualVM usable"}));
    }
};

// The tests need the launcher's own Application, for its environment and its services, so
// QTEST_MAIN with its plain QApplication would not do.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    LauncherInstanceEnvironmentTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "LauncherInstanceEnvironmentTest.moc"
