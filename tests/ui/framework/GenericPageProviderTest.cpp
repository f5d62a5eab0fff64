/*
 * Checks that a GenericPageProvider stores how to make its pages, not the pages themselves: each
 * getPages() call builds new ones, which the caller must delete. A minimal page also shows which
 * values BasePage gives when a page overrides nothing beyond its id, name and icon.
 */
#include "ui/framework/GenericPageProvider.h"

#include <QTest>
#include <QWidget>

namespace {

class PlainPage : public QWidget, public BasePage {
public:
    QString id() const override { return QStringLiteral("plain"); }
    QString displayName() const override { return QStringLiteral("Plain"); }
    QIcon icon() const override { return QIcon(); }
};

}  // namespace

class GenericPageProviderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void makesNewPagesOnEveryCall()
    {
        GenericPageProvider provider{QString()};
        QVERIFY(provider.getPages().isEmpty());
        QVERIFY(provider.dialogTitle().isEmpty());

        provider.addPage<PlainPage>();
        // The same type may be added twice and then gives two pages.
        provider.addPage<PlainPage>();
        const QList<BasePage*> first = provider.getPages();
        const QList<BasePage*> second = provider.getPages();
        QCOMPARE(first.size(), 2);
        QVERIFY(first.at(0) != first.at(1));
        // The first pages are still alive here, so a different address really means a different
        // object.
        QVERIFY(first.at(0) != second.at(0));
        qDeleteAll(first);
        qDeleteAll(second);

        provider.setDialogTitle(QStringLiteral("Settings"));
        QCOMPARE(provider.dialogTitle(), QStringLiteral("Settings"));
    }

    void pageDefaults()
    {
        PlainPage page;
        QVERIFY(page.apply());
        QVERIFY(page.shouldDisplay());
        QVERIFY(page.helpPage().isEmpty());
        QCOMPARE(page.m_stackIndex, -1);
        QCOMPARE(page.m_listIndex, -1);
    }
};

QTEST_MAIN(GenericPageProviderTest)
#include "GenericPageProviderTest.moc"
