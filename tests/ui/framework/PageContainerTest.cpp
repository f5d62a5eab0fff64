/*
 * Builds a PageContainer over the test pages a, b and c and follows it through selecting,
 * refreshing, applying and closing. The provider's log gathers what is done to the pages, and
 * comparing it as a whole list checks the order as well as the calls. Building a container already
 * opens a page, so cases that look at later steps clear the log first. Page b starts out unlisted,
 * which lets it exercise the fallback to the first listed page.
 */
#include "ui/framework/PageContainer.h"

#include "Screenshot.h"
#include "TestPages.h"
#include "UrlSpy.h"

#include <QLabel>
#include <QListView>
#include <QStackedLayout>
#include <QTest>
#include <QUrl>

class PageContainerTest : public QObject {
    Q_OBJECT

    TestPageProvider m_provider;

    // The cast is unchecked and relies on the provider handing out TestPage objects. An unknown id
    // gives null, so callers use ids that exist.
    TestPage* page(PageContainer& container, const QString& id) { return static_cast<TestPage*>(container.getPage(id)); }

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void init() { m_provider.log.clear(); }

    void opensOnTheFirstListedPage()
    {
        // The page asked for is b, which is not listed, so the container opens a in its place.
        PageContainer container(&m_provider, QStringLiteral("b"), nullptr);
        QCOMPARE(container.selectedPage()->id(), QStringLiteral("a"));
        QVERIFY(page(container, QStringLiteral("a"))->isOpened());
        QCOMPARE(m_provider.log, QStringList{"opened a"});
        // An unlisted page can still be fetched by id, whereas an unknown id gives null.
        QVERIFY(container.getPage(QStringLiteral("b")));
        QVERIFY(!container.getPage(QStringLiteral("zz")));
        QCOMPARE(container.getPages().size(), 3);

        QVERIFY(container.selectPage(QStringLiteral("c")));
        QCOMPARE(container.selectedPage()->id(), QStringLiteral("c"));
        // The result says that some page is selected, not that it is the one asked for: b falls
        // back to a and still gives true. Going to c in between makes each fallback visible as a
        // move.
        QVERIFY(container.selectPage(QStringLiteral("b")));
        QCOMPARE(container.selectedPage()->id(), QStringLiteral("a"));
        QVERIFY(container.selectPage(QStringLiteral("c")));
        QVERIFY(container.selectPage(QStringLiteral("zz")));
        QCOMPARE(container.selectedPage()->id(), QStringLiteral("a"));
    }

    void placesEveryPage()
    {
        PageContainer container(&m_provider, QString(), nullptr);
        auto* list = container.findChild<QListView*>();
        // The list shows two rows for three pages because b is left out, which puts c in row 1.
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("Page c"));
        QVERIFY(list->sizeHintForRow(0) >= 32);
        const QStringList labels = [&] {
            QStringList texts;
            for (QLabel* label : container.findChildren<QLabel*>())
                texts.append(label->text());
            return texts;
        }();
        QVERIFY(labels.contains(QStringLiteral("Page a")));
        QList<int> stackIndices;
        for (BasePage* page : container.getPages()) {
            stackIndices.append(page->m_stackIndex);
            QCOMPARE(static_cast<TestPage*>(page)->container(), &container);
        }
        QCOMPARE(stackIndices, (QList<int>{1, 2, 3}));
        // The list index counts unlisted pages as well: c has 2 here although it is shown in row
        // 1.
        QCOMPARE(container.getPages().at(2)->m_listIndex, 2);
    }

    void aRefusingPageStopsTheClosing()
    {
        PageContainer container(&m_provider, QStringLiteral("a"), nullptr);
        // Makes applying b fail. Pages are applied in order, so a has already been applied by then
        // and c is not reached.
        page(container, QStringLiteral("b"))->refuses = true;
        m_provider.log.clear();
        QVERIFY(!container.saveAll());
        QCOMPARE(m_provider.log, (QStringList{"apply a", "apply b"}));

        m_provider.log.clear();
        QVERIFY(!container.prepareToClose());
        QCOMPARE(m_provider.log, (QStringList{"apply a", "apply b"}));
        // A refusal comes before anything is closed, so the open page stays open.
        QVERIFY(page(container, QStringLiteral("a"))->isOpened());

        page(container, QStringLiteral("b"))->refuses = false;
        m_provider.log.clear();
        QVERIFY(container.prepareToClose());
        // All pages are applied before the closing starts, and just the open one is closed, as the
        // others were not opened.
        QCOMPARE(m_provider.log, (QStringList{"apply a", "apply b", "apply c", "closed a"}));
    }

    void appliesOnLeave()
    {
        PageContainer container(&m_provider, QStringLiteral("a"), nullptr);
        container.setApplyOnLeave(true);
        QList<QPair<BasePage*, BasePage*>> changed;
        connect(&container, &PageContainer::selectedPageChanged, this,
                [&changed](BasePage* previous, BasePage* selected) { changed.append(qMakePair(previous, selected)); });
        m_provider.log.clear();
        QVERIFY(container.selectPage(QStringLiteral("c")));
        // The page being left is closed first and applied second, and the next page opens after
        // both.
        QCOMPARE(m_provider.log, (QStringList{"closed a", "apply a", "opened c"}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).first, container.getPage(QStringLiteral("a")));
        QCOMPARE(changed.at(0).second, container.getPage(QStringLiteral("c")));

        // Closing applies only the open page, whatever it answers.
        page(container, QStringLiteral("c"))->refuses = true;
        // With apply on leave, b and c are not gone through as a set: the log must show the open
        // page alone, and the refusal does not hold up the closing.
        m_provider.log.clear();
        QVERIFY(container.prepareToClose());
        QCOMPARE(m_provider.log, (QStringList{"apply c", "closed c"}));
    }

    void refreshMovesAwayFromAPageNoLongerListed()
    {
        PageContainer container(&m_provider, QStringLiteral("c"), nullptr);
        container.refreshContainer();
        QCOMPARE(container.selectedPage()->id(), QStringLiteral("c"));
        // Changing these flags does nothing until the container is refreshed. One page goes and
        // another comes, so the row count stays 2 and the selection has to move from c to a.
        page(container, QStringLiteral("c"))->displayed = false;
        page(container, QStringLiteral("b"))->displayed = true;
        container.refreshContainer();
        QCOMPARE(container.selectedPage()->id(), QStringLiteral("a"));
        QCOMPARE(container.findChild<QListView*>()->model()->rowCount(), 2);

        for (BasePage* each : container.getPages())
            static_cast<TestPage*>(each)->displayed = false;
        container.refreshContainer();
        // With no page listed there is nothing to fall back to, so selecting fails even for an id
        // that exists.
        QVERIFY(!container.selectPage(QStringLiteral("a")));
        QVERIFY(!container.requestClose());
    }

    void helpOpensTheTopicOfThePage()
    {
        // The spy has to exist before the first call of help, so that the https addresses opened
        // end up in its list.
        UrlSpy spy({QStringLiteral("https")});
        PageContainer container(&m_provider, QStringLiteral("a"), nullptr);
        // The page has no help topic yet, so nothing may be opened.
        container.help();
        QVERIFY(spy.opened.isEmpty());
        page(container, QStringLiteral("a"))->help = QStringLiteral("Settings-A");
        container.help();
        QCOMPARE(spy.opened.size(), 1);
        QVERIFY(spy.opened.at(0).toString().endsWith(QStringLiteral("/Settings-A")));
        // A leftover %1 would mean that the topic was appended to the address instead of being put
        // in its place.
        QVERIFY(!spy.opened.at(0).toString().contains(QStringLiteral("%1")));
    }

    void screenshot()
    {
        PageContainer container(&m_provider, QStringLiteral("c"), nullptr);
        // Listing b as well puts all three pages in the picture, with c as the selected one. The
        // refresh is needed for the list to pick this up.
        page(container, QStringLiteral("b"))->displayed = true;
        container.refreshContainer();
        const QImage picture = TestSupport::grabToPng(&container, QStringLiteral("page-container"), QSize(560, 320));
        QCOMPARE(picture.size(), QSize(560, 320));
    }
};

QTEST_MAIN(PageContainerTest)
#include "PageContainerTest.moc"
