/*
 * Checks how a project description lays out, fetches and draws its images, and which of its links
 * open. The size rules are tested directly on the image handler with hand-made formats; the other
 * cases load HTML through show(), which needs the server's answers in place beforehand. Outcomes
 * are read from three sources: the server's hit counts, the image property on the document's
 * character formats, and the pixels of a grabbed page. Images are flat areas of one colour, so
 * that they can be found again in such a picture.
 */
#include "ui/download/ProjectDescriptionPage.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>

#include "DownloadServices.h"
#include "ImageFixtures.h"
#include "Screenshot.h"
#include "TestHttpServer.h"
#include "UrlSpy.h"
#include "ui/download/RemoteImages.h"
#include "ui/download/VariableSizedImageObject.h"

using Reply = TestHttpServer::Reply;

namespace {

// The format property in which the handler keeps an image. The tests write it to feed the handler
// and read it to see what was loaded, so the number must equal the handler's own.
constexpr int imageProperty = QTextFormat::UserProperty + 1;

QByteArray png(QSize size, QColor colour = QColor(40, 160, 60))
{
    return TestSupport::solidImage(size, colour);
}

QTextCharFormat imageFormat(const QImage& image, int width = 0, int height = 0)
{
    QTextCharFormat format;
    format.setObjectType(QTextFormat::ImageObject);
    format.setProperty(imageProperty, image);
    // A zero leaves the property out, as for an HTML image without that attribute. The -1 of an
    // invalid QSize is not zero and is written as it is.
    if (width)
        format.setProperty(QTextFormat::ImageWidth, width);
    if (height)
        format.setProperty(QTextFormat::ImageHeight, height);
    return format;
}

// The first image character's format in the document.
QTextCharFormat firstImage(QTextDocument* doc)
{
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() == QTextFormat::ImageObject)
                return it.fragment().charFormat();
        }
    }
    // With no image in the document the empty format has no image property either, so isLoaded()
    // is false.
    return {};
}

// True once a load has ended, even in failure: a refused image gets the property with a null
// picture. Success needs a look at the picture itself.
bool isLoaded(QTextDocument* doc)
{
    return firstImage(doc).hasProperty(imageProperty);
}

// The smallest rectangle around the pixels of exactly this colour, empty if there are none. Pixels
// at (2, 3) and (5, 4) give a rectangle at (2, 3), 4 wide and 2 high. Blended edge pixels do not
// match, so a scaled image may measure slightly small.
QRect boundsOfColour(const QImage& picture, QColor colour)
{
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

}  // namespace

class ProjectDescriptionPageTest : public QObject {
    Q_OBJECT

    DownloadServices m_services;

    TestHttpServer& server() { return m_services.server(); }
    // Uses the same entry name that show() gives the page; with different names the check for an
    // empty folder would look in the wrong place.
    QString imagesFolder() const { return m_services.cacheFolder(QStringLiteral("ModrinthPacks")) + QStringLiteral("/images"); }

    // A shown page over the text, with its first paint done.
    std::unique_ptr<ProjectDescriptionPage> show(const QString& html, QSize size = QSize(420, 300))
    {
        auto page = std::make_unique<ProjectDescriptionPage>();
        // Set before the text, since it decides the cache folder into which the text's images go.
        page->setMetaEntry(QStringLiteral("ModrinthPacks"));
        page->resize(size);
        page->setHtml(html);
        page->flush();
        page->show();
        // repaint() draws at once instead of queuing an update, so the first paint is over when
        // the caller gets the page.
        page->viewport()->repaint();
        return page;
    }

private Q_SLOTS:
    // Runs before each data row too, so hit counts start from zero and no image cached by an
    // earlier row is found.
    void init() { QVERIFY(m_services.reset()); }

    void intrinsicSize_data()
    {
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("laidOut");
        // Scaled down in proportion: 1000 becomes 500, so 200 becomes 100. The invalid QSize()
        // passes -1 for both sides, which has to count as nothing asked.
        QTest::newRow("wider than the page") << QSize(1000, 200) << QSize() << QSize(500, 100);
        // The missing side follows from the proportions: 200 * 100 / 400 = 50. The next row does
        // the same from the height.
        QTest::newRow("width asked") << QSize(400, 200) << QSize(100, 0) << QSize(100, 50);
        QTest::newRow("height asked") << QSize(400, 200) << QSize(0, 50) << QSize(100, 50);
        // With both sides given the proportions are not kept.
        QTest::newRow("both asked") << QSize(400, 200) << QSize(30, 90) << QSize(30, 90);
        QTest::newRow("0 x 0 asked") << QSize(300, 100) << QSize(0, 0) << QSize(300, 100);
        // The asked width would give 1000 x 1000; the page limit then shrinks both sides to 500.
        QTest::newRow("asked wider than the page") << QSize(100, 100) << QSize(1000, 0) << QSize(500, 500);
        // A null image takes no room, whatever size the text asks for.
        QTest::newRow("failed") << QSize() << QSize(100, 100) << QSize(0, 0);
    }
    void intrinsicSize()
    {
        QFETCH(QSize, natural);
        QFETCH(QSize, asked);
        QFETCH(QSize, laidOut);
        QTextBrowser view;
        VariableSizedImageObject handler(&view);
        QTextDocument doc;
        // The margin on both sides is taken off the text width, so adding it here leaves exactly
        // 500 usable pixels, the limit behind the expected sizes.
        doc.setTextWidth(500 + 2 * doc.documentMargin());
        QImage image;
        if (natural.isValid())
            image = QImage(natural, QImage::Format_RGB32);
        QCOMPARE(handler.intrinsicSize(&doc, 0, imageFormat(image, asked.width(), asked.height())), QSizeF(laidOut));
    }

    // A document without a set width takes the viewport's.
    void unsetWidthFollowsViewport()
    {
        QTextBrowser view;
        view.resize(300, 200);
        view.show();
        VariableSizedImageObject handler(&view);
        QTextDocument doc;
        // A text width of -1 is Qt's mark for not set, the condition under which the handler has
        // to turn to the view.
        QCOMPARE(doc.textWidth(), -1.0);
        const double usable = view.viewport()->width() - 2 * doc.documentMargin();
        const QSizeF size = handler.intrinsicSize(&doc, 0, imageFormat(QImage(1000, 500, QImage::Format_RGB32)));
        // The image is twice as wide as high, so the height is half the usable width. A viewport
        // of 298 with margins of 4 would give 290 x 145.
        QCOMPARE(size, QSizeF(qRound(usable), qRound(usable / 2)));
    }

    // Fetched once into the cache, scaled to the page.
    void remoteImageScaledToPage()
    {
        const QUrl address = server().url(QStringLiteral("/wide.png"));
        server().serve("/wide.png", Reply::ok(png(QSize(1000, 200))));
        auto page = show(QStringLiteral("<p><img src=\"%1\"></p>").arg(address.toString()));
        QVERIFY(QTest::qWaitFor([&page] { return isLoaded(page->document()); }));
        QCOMPARE(server().hits("/wide.png"), 1);
        QVERIFY(QFile::exists(QDir(m_services.cacheFolder("ModrinthPacks")).filePath(RemoteImages::cachePath("images", address))));

        const QImage picture = page->grab().toImage();
        const QRect drawn = boundsOfColour(picture, QColor(40, 160, 60));
        // The image is wider than the page, so it should fill the viewport less both margins. The
        // source is 5:1, hence the fifth for the height; one pixel either way is left for
        // rounding.
        const int usable = page->viewport()->width() - 2 * int(page->document()->documentMargin());
        QVERIFY2(qAbs(drawn.width() - usable) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(drawn.width()).arg(usable)));
        QVERIFY(qAbs(drawn.height() - usable / 5) <= 1);
        // A second paint has to use the picture already loaded and not ask the server again.
        page->viewport()->repaint();
        QTest::qWait(100);
        QCOMPARE(server().hits("/wide.png"), 1);
    }

    // What is no web address is not fetched and takes no room; nor is a body over 8 MiB.
    void refusedImages_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("local file") << "file:///etc/hostname";
        // A valid PNG, so a null picture comes from the refused kind of address and not from
        // broken data. The next row has no host to fetch from.
        QTest::newRow("inline data") << "data:image/png;base64," + QString::fromLatin1(png(QSize(8, 8)).toBase64());
        QTest::newRow("relative") << "picture.png";
        QTest::newRow("20 MB") << "/huge.png";
        QTest::newRow("missing") << "/missing.png";
    }
    void refusedImages()
    {
        QFETCH(QString, source);
        QByteArray huge = png(QSize(16, 16));
        // The zeros follow a complete small PNG that could be decoded by itself, so the size has
        // to be the reason for refusing it: 20,000,000 bytes against 8,388,608.
        huge.append(QByteArray(20 * 1000 * 1000, '\0'));
        server().serve("/huge.png", Reply::ok(huge));
        // A leading slash marks the sources that live on the test server and get its address; the
        // others go into the text unchanged.
        const bool remote = source.startsWith('/');
        const QString address = remote ? server().url(source).toString() : source;
        auto page = show(QStringLiteral("<p>a<img src=\"%1\">b</p>").arg(address));
        // A remote image is requested and its end can be awaited through the property. For the
        // others no request is expected, so a fixed time has to do.
        if (remote)
            QVERIFY(QTest::qWaitFor([&page] { return isLoaded(page->document()); }, 10000));
        else
            QTest::qWait(200);
        // Paints again after the failure: the hit count below must stay at 1, so a failed image is
        // not retried.
        page->viewport()->repaint();
        QTest::qWait(100);

        QCOMPARE(server().hits(source), remote ? 1 : 0);
        QVERIFY(firstImage(page->document()).property(imageProperty).value<QImage>().isNull());
        QVERIFY(!QDir(imagesFolder()).exists() || QDir(imagesFolder()).isEmpty());
        // Asks the document as well, because a text browser can load images such as local files
        // through its resource look-up, past the handler.
        QVERIFY(page->document()->resource(QTextDocument::ImageResource, QUrl(address)).value<QImage>().isNull());
    }

    // At most 100 images of one text are fetched.
    void imagesPerTextBounded()
    {
        QString html;
        // Five more than the limit, each with its own address, so that shared addresses cannot
        // lower the count.
        for (int i = 0; i < 105; ++i) {
            const QString path = QStringLiteral("/i%1.png").arg(i);
            server().serve(path, Reply::ok(png(QSize(4, 4))));
            html += QStringLiteral("<img src=\"%1\">").arg(server().url(path).toString());
        }
        auto page = show(html, QSize(600, 600));
        QTest::qWait(1000);
        // Another paint after the first batch is done must not fetch the five images left over.
        page->viewport()->repaint();
        QTest::qWait(500);
        QCOMPARE(server().received().size(), 100);
    }

    // Images of the earlier text that arrive after flush() leave the new text alone.
    void flushDropsEarlierImages()
    {
        const QUrl address = server().url(QStringLiteral("/slow.png"));
        server().serve("/slow.png", Reply::slow(png(QSize(50, 50)), 64, 50));
        auto page = show(QStringLiteral("<p><img src=\"%1\"></p>").arg(address.toString()));
        // Waits until the request has reached the server, so the load is under way when the text
        // is replaced. Otherwise there would be nothing to drop.
        QVERIFY(QTest::qWaitFor([this] { return server().hits("/slow.png") == 1; }));
        page->setHtml(QStringLiteral("<p>New text</p>"));
        page->flush();
        // Gives the rest of the slow answer time to arrive and do harm before the new text is
        // checked.
        QTest::qWait(1500);
        QCOMPARE(page->toPlainText(), "New text");
        QVERIFY(page->document()->resource(QTextDocument::ImageResource, address).value<QImage>().isNull());
    }

    // Several frames animate; one frame stays still.
    void gifAnimation_data()
    {
        QTest::addColumn<QList<QColor>>("frames");
        QTest::addColumn<bool>("moves");
        QTest::newRow("three frames") << QList<QColor>{Qt::red, Qt::green, Qt::blue} << true;
        QTest::newRow("one frame") << QList<QColor>{Qt::red} << false;
    }
    void gifAnimation()
    {
        QFETCH(QList<QColor>, frames);
        QFETCH(bool, moves);
        server().serve("/moving.gif", Reply::ok(TestSupport::gif(frames)));
        auto page = show(QStringLiteral("<p><img src=\"%1\"></p>").arg(server().url("/moving.gif").toString()));
        QVERIFY(QTest::qWaitFor([&page] { return isLoaded(page->document()); }));
        QVERIFY(!firstImage(page->document()).property(imageProperty).value<QImage>().isNull());

        QSet<QRgb> seen;
        // Twelve pictures over about half a second collect the frame colours that were seen. Their
        // order and timing are not checked, which keeps the test independent of the machine's
        // speed.
        for (int i = 0; i < 12; ++i) {
            QTest::qWait(40);
            const QImage picture = page->grab().toImage();
            for (const QColor& colour : frames) {
                if (!boundsOfColour(picture, colour).isEmpty())
                    seen.insert(colour.rgb());
            }
        }
        QCOMPARE(seen.size() > 1, moves);
        // Without this a single frame that was not drawn would pass, because no colours seen also
        // means no movement.
        QVERIFY(!seen.isEmpty());
    }

    // Links open only when they lead to a web page.
    void linksOnlyToTheWeb()
    {
        // Listens for both schemes, so a local link that was let through would be recorded and
        // break the comparison below.
        UrlSpy spy({QStringLiteral("file"), QStringLiteral("https")});
        auto page = show(QStringLiteral("<p><a href=\"file:///etc/passwd\">local</a></p><p><a href=\"https://example.org/\">web</a></p>"));
        auto clickText = [&page](int position) {
            QTextCursor cursor(page->document());
            cursor.setPosition(position);
            // The cursor rectangle is a thin line before the character, so the click is moved 3
            // pixels right to land on the letter.
            const QPoint at = page->cursorRect(cursor).center() + QPoint(3, 0);
            QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        clickText(1);
        // Block 1 is the second paragraph; one character further is inside the word "web", as
        // position 1 is inside "local".
        clickText(page->document()->findBlockByNumber(1).position() + 1);
        QCOMPARE(spy.opened, QList<QUrl>{QUrl("https://example.org/")});
    }

    // A wide image fitted to the page and a frame of an animated GIF below it.
    void screenshot()
    {
        server().serve("/banner.png", Reply::ok(TestSupport::solidImage(QSize(1200, 300), QColor(60, 110, 170))));
        server().serve("/spinner.gif",
                       Reply::ok(TestSupport::gif({QColor(230, 140, 30), QColor(240, 200, 40), QColor(200, 80, 20)}, QSize(64, 64))));
        const QString html = QStringLiteral(
                                 "<h2>Faithful 32x</h2><p><img src=\"%1\"></p><p>A faithful take on the classic textures at twice "
                                 "the resolution. <a href=\"https://example.org/wiki\">Read the wiki</a>.</p><p><img src=\"%2\"> "
                                 "Animated water and lava.</p>")
                                 .arg(server().url("/banner.png").toString(), server().url("/spinner.gif").toString());
        auto page = show(html, QSize(520, 420));
        // Repaints at each poll, so that a load that depends on painting can start, and ends when
        // both images have been requested once.
        QVERIFY(QTest::qWaitFor([this, &page] {
            page->viewport()->repaint();
            return server().hits("/spinner.gif") == 1 && server().hits("/banner.png") == 1;
        }));
        // A hit is counted at the request, so some time is still needed to receive, decode and
        // draw the images.
        QTest::qWait(300);
        const QImage picture = TestSupport::grabToPng(page.get(), QStringLiteral("project-description"), QSize(520, 420));
        // Makes sure that the saved picture shows the banner and not just the text.
        QVERIFY(!boundsOfColour(picture, QColor(60, 110, 170)).isEmpty());
    }
};

QTEST_MAIN(ProjectDescriptionPageTest)
#include "ProjectDescriptionPageTest.moc"
