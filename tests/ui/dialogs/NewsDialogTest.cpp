/*
 * Checks how the news dialog lists articles, shows the chosen one, passes on links and restores
 * its size. Each test builds its own NewsDialog from entries made in memory and reads the outcome
 * from child widgets looked up by object name. The dialogs share the launcher's settings object
 * and one URL spy, so init() resets both before each test function. Only the geometry test enters
 * exec(); the others drive the widgets directly by calls and emitted signals.
 */
#include "ui/dialogs/NewsDialog.h"

#include "Screenshot.h"
#include "UrlSpy.h"
#include "app/Application.h"
#include "services/NewsEntry.h"
#include "settings/SettingsObject.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

using Entries = QList<std::shared_ptr<NewsEntry>>;

std::shared_ptr<NewsEntry> entry(const QString& title, const QString& content, const QString& link = QString())
{
    return std::make_shared<NewsEntry>(title, content, link.isEmpty() ? QStringLiteral("https://quor.example/news/") + title : link);
}

}  // namespace

class NewsDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;
    // The file and javascript schemes are listed beside the web ones so that an attempt to open
    // such a link would show up in the opened list.
    UrlSpy m_spy{{"https", "http", "file", "javascript"}};

    // findChild matches both type and object name and gives null otherwise, so the names used here
    // must stay equal to those in the dialog.
    template <typename T>
    static T* child(QWidget& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }
    // QLabel::text() returns the raw rich text, so the anchor markup is part of what is compared.
    static QString titleOf(NewsDialog& dialog) { return child<QLabel>(dialog, "articleTitleLabel")->text(); }
    // The plain text drops the tags: "<p>Hello <b>players</b></p>" is read back as "Hello
    // players".
    static QString contentOf(NewsDialog& dialog) { return child<QTextBrowser>(dialog, "currentArticleContentBrowser")->toPlainText(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The working directory moves to the temporary one before the settings are set up, so
        // relative paths used from then on resolve there.
        QVERIFY(QDir::setCurrent(m_data.path()));
        launcherApplication()->initGlobalSettings();
    }
    // QTest runs this before each test function. A geometry left by an earlier dialog would break
    // the 800 by 500 expected of a fresh one.
    void init()
    {
        m_spy.opened.clear();
        launcherApplication()->settings()->reset(QStringLiteral("NewsGeometry"));
    }

    void opensOnTheFirstArticle()
    {
        NewsDialog dialog({entry("First", "<p>Hello <b>players</b></p>"), entry("Second", "Plain text")});
        QCOMPARE(dialog.windowTitle(), QStringLiteral("News"));
        QCOMPARE(titleOf(dialog), QStringLiteral("<a href='https://quor.example/news/First'>First</a>"));
        QCOMPARE(contentOf(dialog), QStringLiteral("Hello players"));
        auto* list = child<QListWidget>(dialog, "articleListWidget");
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->isSelected());
        // The dialog is never shown here, so isVisible() would be false for each child; isHidden()
        // tells whether the list itself was hidden explicitly.
        QVERIFY(!list->isHidden());

        list->setCurrentRow(1);
        QCOMPARE(titleOf(dialog), QStringLiteral("<a href='https://quor.example/news/Second'>Second</a>"));
        QCOMPARE(contentOf(dialog), QStringLiteral("Plain text"));
    }

    void theToggleHidesAndShowsTheList()
    {
        NewsDialog dialog({entry("First", "x")});
        auto* button = child<QPushButton>(dialog, "toggleListButton");
        QCOMPARE(button->text(), QStringLiteral("Hide article list"));
        // The first toggle calls the method and the second clicks the button, which shows that
        // both routes switch the same state.
        dialog.toggleArticleList();
        QCOMPARE(button->text(), QStringLiteral("Show article list"));
        QVERIFY(child<QListWidget>(dialog, "articleListWidget")->isHidden());
        button->click();
        QCOMPARE(button->text(), QStringLiteral("Hide article list"));
        QVERIFY(!child<QListWidget>(dialog, "articleListWidget")->isHidden());
    }

    void theLaterOfTwoEqualTitlesIsShown()
    {
        NewsDialog dialog({entry("Update", "older"), entry("Other", "other"), entry("Update", "newer")});
        auto* list = child<QListWidget>(dialog, "articleListWidget");
        QCOMPARE(list->count(), 3);
        // Row 0 was built with "older", yet opening on it shows "newer": the text follows the
        // title, and the last entry with that title wins.
        QCOMPARE(contentOf(dialog), QStringLiteral("newer"));
        // Going through row 1 makes the next call a real change of row, so the content is set
        // again and not just left over.
        list->setCurrentRow(1);
        list->setCurrentRow(2);
        QCOMPARE(contentOf(dialog), QStringLiteral("newer"));
    }

    // The feed is the project's own, so a title's markup is rendered.
    void aTitleKeepsItsMarkup()
    {
        NewsDialog dialog({entry("<b>Big</b> news", "x", "https://quor.example/big")});
        QCOMPARE(titleOf(dialog), QStringLiteral("<a href='https://quor.example/big'><b>Big</b> news</a>"));
    }

    void onlyWebLinksOpen()
    {
        NewsDialog dialog(
            {entry("First", "<a href=\"javascript:alert(1)\">script</a> <a href=\"file:///etc/passwd\">file</a>", "file:///etc/passwd")});
        // Emitting the signals by hand reaches the dialog's handlers without needing mouse
        // positions over the links.
        emit child<QLabel>(dialog, "articleTitleLabel")->linkActivated(QStringLiteral("file:///etc/passwd"));
        auto* browser = child<QTextBrowser>(dialog, "currentArticleContentBrowser");
        emit browser->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
        emit browser->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
        QVERIFY(m_spy.opened.isEmpty());
        // A web link sent the same way is recorded, which proves that the empty list above came
        // from the scheme and not from an unconnected signal.
        emit browser->anchorClicked(QUrl(QStringLiteral("https://quor.example/news/First")));
        QCOMPARE(m_spy.opened, QList<QUrl>{QUrl(QStringLiteral("https://quor.example/news/First"))});
        // An empty source shows that the browser did not load the clicked address as its own
        // document.
        QVERIFY(browser->source().isEmpty());
    }

    void theGeometryIsKeptBetweenOpenings()
    {
        // Declared outside the block because the lambda fills it and the comparison comes after
        // the first dialog is destroyed.
        QByteArray saved;
        {
            NewsDialog dialog({entry("First", "x")});
            QCOMPARE(dialog.size(), QSize(800, 500));
            // The zero timer fires once exec() runs its event loop; set after exec(), it would
            // never run, as that call blocks until reject().
            QTimer::singleShot(0, &dialog, [&] {
                dialog.resize(640, 420);
                saved = dialog.saveGeometry();
                dialog.reject();
            });
            dialog.exec();
        }
        // The setting holds the geometry as base64 text, so it is decoded before being compared
        // with the raw bytes.
        const QString stored = launcherApplication()->settings()->get(QStringLiteral("NewsGeometry")).toString();
        QCOMPARE(QByteArray::fromBase64(stored.toUtf8()), saved);

        // The size is already restored by construction: this dialog is never run, yet it measures
        // 640 by 420 and not the default 800 by 500.
        NewsDialog again({entry("First", "x")});
        QCOMPARE(again.size(), QSize(640, 420));
    }

    void screenshot()
    {
        NewsDialog dialog({entry("Quor Launcher 2.1 is out",
                                 "<h2>What is new</h2><p>The news dialog remembers its size, and the "
                                 "launcher starts faster.</p><ul><li>Faster start-up</li><li>"
                                 "<a href=\"https://quor.example/releases\">Release notes</a></li></ul>"),
                           entry("Community servers", "<p>A list of servers run by players.</p>"),
                           entry("Looking back at 2.0", "<p>What we learned.</p>")});
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("news-dialog"), QSize(800, 500));
        QCOMPARE(picture.size(), QSize(800, 500));
    }
};

// The application object comes first because widgets and launcherApplication() need it. qExec()
// returns the number of failed tests, which becomes the exit code.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    NewsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "NewsDialogTest.moc"
