// The mod-list export: the format's example line in the template, the switch to the custom template on
// editing, the placeholders, the preview (whose links open only as web pages) and the saved file.

#include "FileFixtures.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "UrlSpy.h"
#include "resources/Mod.h"
#include "ui/dialogs/ExportToModListDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

// Opens the dialog on mods that exist only in memory and reads its template, preview and final
// text through the widgets' object names. Formats are picked by their index in the combo box: 0
// HTML, 1 Markdown, 2 plain text, 3 JSON, 4 CSV and 5 custom.
class ExportToModListDialogTest : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<Mod>> m_owned;
    // Borrowed pointers into m_owned. They stay valid when makeMod() adds more, since a growing
    // vector moves the unique_ptrs and not the mods they point to.
    QList<Mod*> m_mods;

    // Fills in the details directly, so no jar has to exist at the path. The mod lives as long as
    // the test object.
    Mod* makeMod(const QString& file, const QString& name, const QString& version, const QString& homepage, const QStringList& authors)
    {
        auto mod = std::make_unique<Mod>(QFileInfo(QStringLiteral("/nowhere/mods/") + file));
        ModDetails details;
        details.modId = name.toLower();
        details.name = name;
        details.version = version;
        details.homepage = homepage;
        details.authors = authors;
        mod->setDetails(details);
        m_owned.push_back(std::move(mod));
        // Read back from the vector because the local pointer is empty after the move.
        return m_owned.back().get();
    }
    template <typename T>
    static T* child(QDialog& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }
    static QString templateOf(QDialog& dialog) { return child<QTextEdit>(dialog, "templateText")->toPlainText(); }
    static QString finalOf(QDialog& dialog) { return child<QPlainTextEdit>(dialog, "finalText")->toPlainText(); }
    static QComboBox* format(QDialog& dialog) { return child<QComboBox>(dialog, "formatComboBox"); }

private Q_SLOTS:
    void initTestCase()
    {
        // The second mod carries markup in its name and author and a file address as its homepage,
        // to show what the list and the preview make of them.
        m_mods = {makeMod("sodium.jar", "Sodium", "0.5.8", "https://modrinth.com/mod/sodium", {"jellysquid"}),
                  makeMod("evil.jar", "<b>x</b>", "1", "file:///etc/passwd", {"<i>me</i>"})};
    }

    void opensOnHtmlWithItsExampleLine()
    {
        ExportToModListDialog dialog(QStringLiteral("Pack"), m_mods);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Pack to ModList"));
        QCOMPARE(templateOf(dialog), QStringLiteral("<li><a href=\"{url}\">{name}</a> [{version}] by {authors}</li>"));
        QCOMPARE(format(dialog)->currentIndex(), 0);
        // The visibility checks depend on the show() above, since children of an unshown dialog
        // are never visible.
        QVERIFY(child<QTextBrowser>(dialog, "resultText")->isVisible());
        QVERIFY(child<QCheckBox>(dialog, "authorsCheckBox")->isVisible());
        QVERIFY(!child<QPushButton>(dialog, "authorsButton")->isVisible());
        // Names from the mods' metadata show as text, not as markup.
        QVERIFY(child<QTextBrowser>(dialog, "resultText")->toPlainText().contains(QStringLiteral("<b>x</b>")));

        format(dialog)->setCurrentIndex(1);
        QCOMPARE(templateOf(dialog), QStringLiteral("[{name}]({url}) [{version}] by {authors}"));
        QVERIFY(child<QTextBrowser>(dialog, "resultText")->toPlainText().contains(QStringLiteral("<b>x</b>")));
        format(dialog)->setCurrentIndex(3);
        QVERIFY(!child<QTextBrowser>(dialog, "resultText")->isVisible());
        // Choosing a format must not be taken for an edit of the template, which would have moved
        // the index to 5.
        QCOMPARE(format(dialog)->currentIndex(), 3);
    }

    void editingTheTemplateMakesItCustom()
    {
        ExportToModListDialog dialog(QStringLiteral("Pack"), m_mods);
        dialog.show();
        format(dialog)->setCurrentIndex(3);
        auto* edit = child<QTextEdit>(dialog, "templateText");
        edit->selectAll();
        // Typing replaces the selected template and switches to custom. The trailing space
        // matters: the version button adds its placeholder right behind it, giving "* {name}
        // {version}".
        QTest::keyClicks(edit, QStringLiteral("* {name} "));
        QCOMPARE(format(dialog)->currentIndex(), 5);
        QVERIFY(child<QPushButton>(dialog, "versionButton")->isVisible());
        // For the custom format the check boxes give way to buttons that insert placeholders.
        QVERIFY(!child<QCheckBox>(dialog, "versionCheckBox")->isVisible());
        child<QPushButton>(dialog, "versionButton")->click();
        QCOMPARE(templateOf(dialog), QStringLiteral("* {name} {version}"));
        // One line per mod with no newline after the last. The custom format puts the name in as
        // it is, markup included.
        QCOMPARE(finalOf(dialog), QStringLiteral("* Sodium 0.5.8\n* <b>x</b> 1"));
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("export-mod-list-custom"), dialog.size());
        QVERIFY(!picture.isNull());

        // Once custom, the fixed formats leave the template alone.
        format(dialog)->setCurrentIndex(4);
        QCOMPARE(templateOf(dialog), QStringLiteral("* {name} {version}"));
        // The buttons belong to the custom format alone and disappear again, although the template
        // stays.
        QVERIFY(!child<QPushButton>(dialog, "versionButton")->isVisible());
    }

    void previewOpensOnlyWebLinks()
    {
        // "file" is registered as well, so that a file link being opened would be recorded.
        UrlSpy spy({"http", "https", "file"});
        ExportToModListDialog dialog(QStringLiteral("Pack"), m_mods);
        auto* preview = child<QTextBrowser>(dialog, "resultText");
        // Emitting the signal stands in for a click in the preview, so the dialog does not have to
        // be shown for it.
        emit preview->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        emit preview->anchorClicked(QUrl(QStringLiteral("https://modrinth.com/mod/sodium")));
        QCOMPARE(spy.opened, QList<QUrl>{QUrl(QStringLiteral("https://modrinth.com/mod/sodium"))});
        child<QCheckBox>(dialog, "urlCheckBox")->setChecked(true);
        child<QCheckBox>(dialog, "authorsCheckBox")->setChecked(true);
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("export-mod-list"), dialog.size());
        QVERIFY(!picture.isNull());
    }

    void defaultFileNameFollowsTheFormat_data()
    {
        // Each row pairs a format's index with the name proposed for "My:Pack", whose colon
        // becomes a dash. Plain text and custom share ".txt".
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("file");
        QTest::newRow("html") << 0 << "My-Pack.html";
        QTest::newRow("markdown") << 1 << "My-Pack.md";
        QTest::newRow("plain text") << 2 << "My-Pack.txt";
        QTest::newRow("json") << 3 << "My-Pack.json";
        QTest::newRow("csv") << 4 << "My-Pack.csv";
        QTest::newRow("custom") << 5 << "My-Pack.txt";
    }
    void defaultFileNameFollowsTheFormat()
    {
        QFETCH(int, index);
        QFETCH(QString, file);
        ExportToModListDialog dialog(QStringLiteral("My:Pack"), m_mods);
        format(dialog)->setCurrentIndex(index);
        QString proposed;
        // Notes the proposed path and then cancels, so no row writes a file into the home folder.
        ModalAnswers answers({[&](QWidget* widget) {
            auto* chooser = qobject_cast<QFileDialog*>(widget);
            QVERIFY(chooser);
            proposed = chooser->selectedFiles().value(0);
            chooser->reject();
        }});
        dialog.accept();
        // Shows that the chooser did come up; without it the proposal would merely be empty.
        QCOMPARE(answers.answered(), 1);
        QCOMPARE(proposed, QDir::homePath() + QLatin1Char('/') + file);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void saveWritesTheTextAsUtf8()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("mods.md"));
        // Needs characters outside ASCII, since plain letters would come out the same in many
        // encodings.
        Mod* accented = makeMod("e.jar", QString::fromUtf8("Élytra ✓"), "2", "https://example.org", {});
        ExportToModListDialog dialog(QStringLiteral("Pack"), {accented});
        // Plain text is chosen while the typed name ends in ".md"; the file is expected under the
        // typed name.
        format(dialog)->setCurrentIndex(2);
        ModalAnswers answers({[&](QWidget* widget) {
            auto* chooser = qobject_cast<QFileDialog*>(widget);
            QVERIFY(chooser);
            chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            // QFileDialog declares accept() protected, so it is called through QDialog, where it
            // is public. The call is virtual and still runs the file dialog's version.
            static_cast<QDialog*>(chooser)->accept();
        }});
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), finalOf(dialog).toUtf8());
        // The comparison above would also hold if the characters were already lost in the dialog's
        // text, so they are looked for there too.
        QVERIFY(finalOf(dialog).contains(QString::fromUtf8("Élytra ✓")));
    }

    // A file that cannot be written is said, with the reason, and the dialog stays open with the list.
    void failedSaveIsSaidAndKeepsTheDialog()
    {
        QTemporaryDir folder;
        // A regular file stands where the path below needs a folder, so opening "file/mods.md" for
        // writing has to fail.
        QVERIFY(TestSupport::writeFile(folder.filePath(QStringLiteral("file")), "not a folder"));
        const QString path = folder.filePath(QStringLiteral("file/mods.md"));
        ExportToModListDialog dialog(QStringLiteral("Pack"), m_mods);
        dialog.show();
        QString said;
        // Two answers in the order the dialogs appear: the chooser gets the path, then the message
        // about the failure is pictured, read into said and closed with OK.
        ModalAnswers answers({[&](QWidget* widget) {
                                  auto* chooser = qobject_cast<QFileDialog*>(widget);
                                  QVERIFY(chooser);
                                  chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
                                  static_cast<QDialog*>(chooser)->accept();
                              },
                              [&](QWidget* widget) {
                                  TestSupport::grabToPng(widget, QStringLiteral("export-mod-list-not-saved"));
                                  ModalAnswers::click(QMessageBox::Ok, &said)(widget);
                              }});
        dialog.accept();
        // Both dialogs must have appeared; a count of one would mean that the failure was not
        // reported.
        QCOMPARE(answers.answered(), 2);
        QVERIFY2(said.startsWith(QStringLiteral("The mod list was not saved to %1:\n").arg(path)), qPrintable(said));
        QVERIFY2(said.size() > path.size() + 30, qPrintable(said));
        QVERIFY(dialog.isVisible());
        // The result is still at its initial value, because a failed save must not finish the
        // dialog as accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!QFileInfo::exists(path));
    }
};

// No launcher instance is needed here, so the plain application that QTEST_MAIN creates is enough.
QTEST_MAIN(ExportToModListDialogTest)
#include "ExportToModListDialogTest.moc"
