/*
 * Compares the HTML made from short Markdown samples with exact expected text, including the
 * newline after a paragraph.
 */
#include "platforms/Markdown.h"

#include <QTest>

class MarkdownTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void html_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        QTest::newRow("soft break becomes a space") << "a\nb"
                                                    << "<p>a b</p>\n";
        QTest::newRow("inline tag kept") << "<b>x</b> y"
                                         << "<p><b>x</b> y</p>\n";
        // The converter passes raw tags and link targets through unchanged, so callers can't count
        // on it to filter either.
        QTest::newRow("link target kept") << "[go](javascript:run)"
                                          << "<p><a href=\"javascript:run\">go</a></p>\n";
        QTest::newRow("text beyond latin") << QString::fromUtf8("**长期** ü") << QString::fromUtf8("<p><strong>长期</strong> ü</p>\n");
        // Empty input gives empty output, without an empty paragraph.
        QTest::newRow("empty") << ""
                               << "";
    }
    void html()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QCOMPARE(markdownToHTML(markdown), html);
    }
};

QTEST_GUILESS_MAIN(MarkdownTest)
#include "MarkdownTest.moc"
