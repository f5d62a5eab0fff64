/*
 * Checks that guarded labels and text browsers let only http and https links through to be opened.
 * A click is played by emitting the widget's own link signal, and a spy shared by the tests,
 * emptied before each one, records the URLs that were opened. A refused link shows up as a log
 * warning instead.
 */
#include "ui/framework/WebLinks.h"

#include "UrlSpy.h"

#include "../../tasks/LogCapture.h"

#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

class WebLinksTest : public QObject {
    Q_OBJECT

    UrlSpy m_spy{{"https", "http", "file", "steam", "quorlauncher"}};

    void activate(QWidget* widget, const QString& link)
    {
        // The signal reaches the same slots as a click, without a laid-out link to hit. The cast
        // in the other branch is unchecked, so callers may pass only a label or a text browser.
        if (auto* label = qobject_cast<QLabel*>(widget))
            emit label->linkActivated(link);
        else
            emit static_cast<QTextBrowser*>(widget)->anchorClicked(QUrl(link));
    }

private Q_SLOTS:
    void init() { m_spy.opened.clear(); }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        // Two widgets with six links each give twelve rows; the prefix keeps their names apart, as
        // in "browser: file".
        for (const QString widget : {"label", "browser"}) {
            const QByteArray prefix = widget.toUtf8() + ": ";
            QTest::newRow(prefix + "https") << widget << "https://example.org/page" << true;
            QTest::newRow(prefix + "http") << widget << "http://example.org/page" << true;
            QTest::newRow(prefix + "file") << widget << "file:///home/user/.ssh/id_rsa" << false;
            QTest::newRow(prefix + "other program") << widget << "steam://run/1" << false;
            QTest::newRow(prefix + "own scheme") << widget << "quorlauncher://install/x" << false;
            QTest::newRow(prefix + "relative") << widget << "notes.txt" << false;
        }
    }
    void onlyWebLinksOpen()
    {
        QFETCH(QString, widget);
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QLabel label;
        // Both widgets start with Qt opening links by itself, so the checks below show that
        // guard() switched it off. Left on, Qt would open the link without asking the guard.
        label.setOpenExternalLinks(true);
        QTextBrowser browser;
        browser.setOpenExternalLinks(true);
        QWidget* target = widget == QLatin1String("label") ? static_cast<QWidget*>(&label) : &browser;
        WebLinks::guard(&label);
        WebLinks::guard(&browser);
        QVERIFY(!label.openExternalLinks());
        QVERIFY(!browser.openExternalLinks());
        QVERIFY(!browser.openLinks());

        LogCapture log;
        activate(target, link);
        QCOMPARE(m_spy.opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(m_spy.opened.at(0), QUrl(link));
        // Each click leaves exactly one trace, either an opened URL or a warning.
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("Not opening a link")), opens ? 0 : 1);
        // The browser must not load the link as its own page either.
        QVERIFY(browser.source().isEmpty());
    }

    void aLabelIsGuardedOnce()
    {
        QLabel label;
        WebLinks::guard(&label);
        // A second connection would open the link twice and make the count below 2.
        WebLinks::guard(&label);
        activate(&label, QStringLiteral("https://example.org"));
        QCOMPARE(m_spy.opened.size(), 1);
    }

    void labelsAddedLaterAreGuardedWhenTheWindowShows()
    {
        QWidget window;
        WebLinks::guardLabelsOf(&window);
        auto* late = new QLabel(&window);
        late->setOpenExternalLinks(true);
        // The check follows with no event pass between, so the label is guarded within show()
        // itself.
        window.show();
        QVERIFY(!late->openExternalLinks());
        activate(late, QStringLiteral("file:///etc/passwd"));
        QVERIFY(m_spy.opened.isEmpty());
    }
};

QTEST_MAIN(WebLinksTest)
#include "WebLinksTest.moc"
