/*
 * Checks when the notes page writes an instance's notes to disk: not while typing, but when the
 * page is left, the window is closed or apply() is called. Edits go into the page's text editor,
 * and the result is read back from the instance's settings file instead of from memory. The tests
 * share one instance and run in the order they are declared, and the first two rely on no notes
 * being stored yet.
 */
#include "ui/instancepages/NotesPage.h"

#include "PageTestSupport.h"
#include "Screenshot.h"
#include "settings/INIFile.h"
#include "ui/mainwindow/InstanceWindow.h"

#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextEdit>

class NotesPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    MinecraftInstance* m_instance = nullptr;

    // The notes as the instance's settings file holds them.
    QString storedNotes() const
    {
        // A new INIFile for each call, so that the value comes from the disk and not from the
        // settings object the launcher holds.
        INIFile file;
        file.loadFile(QDir(m_instance->instanceRoot()).filePath(QStringLiteral("instance.cfg")));
        return file.get(QStringLiteral("notes"), QString()).toString();
    }
    static QTextEdit* editor(QWidget* window)
    {
        // Both lookups are used unchecked, so the window must already have its notes page.
        return window->findChild<NotesPage*>()->findChild<QTextEdit*>(QStringLiteral("noteEditor"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::useBuiltInIconTheme();
        // The window's components page reads the component list.
        QVERIFY(TestSupport::writeFile(m_data.filePath(QStringLiteral("instances/Game/tvs-pack.json")),
                                       "{\"formatVersion\": 1, \"components\": []}"));
        QVERIFY(PageTests::startApplication(m_data, {{QStringLiteral("Game"), "name=Game\n"}}));
        m_instance = PageTests::instance(QStringLiteral("Game"));
        QVERIFY(m_instance);
    }

    void anUntouchedEditorStoresTheEmptyText()
    {
        NotesPage page(m_instance);
        QCOMPARE(page.findChild<QTextEdit*>(QStringLiteral("noteEditor"))->toPlainText(), QString());
        QVERIFY(page.apply());
        QCOMPARE(m_instance->notes(), QString());
        QCOMPARE(page.id(), QStringLiteral("notes"));
    }

    // Typing writes nothing; leaving the page stores the notes.
    void leavingThePageStoresTheNotes()
    {
        InstanceWindow* window = launcherApplication()->showInstanceWindow(m_instance, QStringLiteral("notes"));
        QCOMPARE(window->selectedPage()->id(), QStringLiteral("notes"));
        QTest::keyClicks(editor(window), QStringLiteral("Seed 42, base at spawn"));
        // Holds only as long as no earlier test has stored a text of its own.
        QCOMPARE(storedNotes(), QString());
        // Selecting another page is what makes the window leave the notes page, and so store them.
        QVERIFY(window->selectPage(QStringLiteral("console")));
        QCOMPARE(storedNotes(), QStringLiteral("Seed 42, base at spawn"));
        window->close();
    }

    void closingTheWindowStoresTheNotes()
    {
        InstanceWindow* window = launcherApplication()->showInstanceWindow(m_instance, QStringLiteral("notes"));
        // Replaces the whole text, including the notes the previous test stored, so the comparison
        // below can be exact.
        editor(window)->setPlainText(QStringLiteral("written before closing"));
        QVERIFY(!TestSupport::grabToPng(window, QStringLiteral("notes-page"), QSize(760, 420)).isNull());
        window->close();
        QCOMPARE(storedNotes(), QStringLiteral("written before closing"));
    }

    void pastedRichTextIsPlain()
    {
        NotesPage page(m_instance);
        auto* notes = page.findChild<QTextEdit*>(QStringLiteral("noteEditor"));
        // The clipboard takes ownership of this object, so it is not deleted here.
        auto* data = new QMimeData;
        // Both forms are offered, as a browser would do it. What reaches the settings file must be
        // the words without any markup.
        data->setHtml(QStringLiteral("<b>Bold</b> <i>move</i>"));
        data->setText(QStringLiteral("Bold move"));
        QGuiApplication::clipboard()->setMimeData(data);
        // The page opens with the notes of the previous test, and the pasted text would otherwise
        // be added to them.
        notes->clear();
        notes->paste();
        QVERIFY(page.apply());
        QCOMPARE(storedNotes(), QStringLiteral("Bold move"));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    NotesPageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "NotesPageTest.moc"
