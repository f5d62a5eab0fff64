/*
 * Emits hover signals on a plain QLabel wired by setupLinkToolTip and compares the tool tip
 * afterwards: the http and https addresses replace it, while the mail address and the relative
 * path leave the text set beforehand.
 */
#include "ui/framework/LinkToolTip.h"

#include <QLabel>
#include <QTest>

class LinkToolTipTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("https") << "https://example.org/mod"
                               << "https://example.org/mod";
        QTest::newRow("http") << "http://example.org"
                              << "http://example.org";
        QTest::newRow("mail") << "mailto:someone@example.org"
                              << "before";
        QTest::newRow("relative") << "docs/readme.html"
                                  << "before";
    }
    void showsOnlyWebLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, toolTip);
        QLabel label;
        label.setToolTip(QStringLiteral("before"));
        setupLinkToolTip(&label);
        // Emitting the signal by hand needs no shown window, rich text or mouse, and passes the
        // label exactly the link of the data row.
        emit label.linkHovered(link);
        QCOMPARE(label.toolTip(), toolTip);
        // Leaving the link keeps the tool tip.
        emit label.linkHovered(QString());
        QCOMPARE(label.toolTip(), toolTip);
    }
};

QTEST_MAIN(LinkToolTipTest)
#include "LinkToolTipTest.moc"
