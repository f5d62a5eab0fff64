/*
 * Checks the panel that shows a resource's name, description, licence, issue tracker and icon.
 * Tests fill an InfoFrame through its setters or through an updateWith... call, then find the
 * labels by object name and compare their text and hidden state. Clicks on links are played by
 * emitting linkActivated, which leads either to a message box owned by the frame or to the URL spy
 * the tests share. Expected rich text with colours goes through the frame's own colour adjustment
 * first, so the comparisons hold whatever palette the tests run under.
 */
#include "ui/framework/InfoFrame.h"
#include "utils/Rainbow.h"

#include "FileFixtures.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "UrlSpy.h"
#include "platforms/Packwiz.h"
#include "resources/DataPack.h"
#include "resources/DataPackUtils.h"
#include "resources/Mod.h"
#include "resources/Resource.h"
#include "resources/TexturePack.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

namespace {

// Lets Qt parse the rich text and returns what a reader would see: tags vanish and entities turn
// back into characters. Escaped markup survives as text, so "&lt;3" comes back as "<3", while a
// real tag leaves no trace.
QString plainTextOf(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// A resource whose homepage comes from its own metadata, as a mod's or a pack's may.
class PageResource : public Resource {
public:
    // The path points at no real file. Name and homepage come from the two strings through the
    // overrides, so a test can pick any pair, including an empty homepage for a resource without a
    // link.
    PageResource(QString name, QString homepage)
        : Resource(QFileInfo(QStringLiteral("/nowhere/pack.zip"))), m_name(std::move(name)), m_homepage(std::move(homepage))
    {
    }
    QString name() const override { return m_name; }
    QString homepage() const override { return m_homepage; }

private:
    QString m_name;
    QString m_homepage;
};

// Details in which nearly each value drives a case: colour codes in the name, a character to
// escape in an author, a description long enough to be cut. aModFillsEveryPart() spells out the
// resulting texts, so a change here must be carried over there.
ModDetails exampleDetails()
{
    ModDetails details;
    details.modId = QStringLiteral("tools");
    details.name = QStringLiteral("§aGreen §lMod§r Tools");
    // The space must come out percent-encoded in the link, as mod%20page.
    details.homepage = QStringLiteral("https://quor.example/mod page");
    details.authors = {QStringLiteral("Alex"), QStringLiteral("Sam <3")};
    details.description = QStringLiteral(
        "§6Adds <3 hearts & more.§r A long description of what the mod does to the world, its blocks, its items, its creatures "
        "and the way the nights go, which keeps going on and on past the point where the panel stops showing it, so that the "
        "reader needs the dots at its end to read the rest of it in the box that opens for the full text, where nothing is cut.");
    details.issueTracker = QStringLiteral("https://quor.example/issues");
    // The first licence repeats its name as its description and has an address, so it shows as one
    // linked "MIT". The second has no address and shows as plain text, its name followed by its
    // description.
    details.licenses = {
        ModLicense(QStringLiteral("MIT"), QStringLiteral("MIT"), QStringLiteral("https://quor.example/mit"), QStringLiteral("MIT")),
        ModLicense(QStringLiteral("Extra"), QString(), QString(), QStringLiteral("with an exception"))};
    return details;
}

}  // namespace

class InfoFrameTest : public QObject {
    Q_OBJECT

    UrlSpy m_spy{{"https", "http", "file"}};

    // The rich text as the frame shows it: its colours made to read on the frame's background.
    static QString shownOn(const InfoFrame& frame, const QString& html)
    {
        // Reads the palette at the time of the call, so a test that changes the palette must build
        // its expected text afterwards.
        return InfoFrame::readableOn(html, frame.palette().color(QPalette::Window));
    }
    // findChild() gives null when no label has that name, and the tests use the result unchecked.
    // A renamed label in the frame therefore crashes them instead of failing a comparison.
    static QLabel* label(InfoFrame& frame, const char* name) { return frame.findChild<QLabel*>(QLatin1String(name)); }

    // Finds a box only while the frame is its parent, so the size of the list tells how many boxes
    // exist, closed ones awaiting deletion included.
    static QList<QMessageBox*> boxesOf(InfoFrame& frame) { return frame.findChildren<QMessageBox*>(); }

private Q_SLOTS:
    // Runs once before the first test, so that icons looked up by theme name, such as the one in
    // screenshot(), come from the built-in theme.
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }
    // The spy lives as long as the test object. Without clearing it before each test function and
    // data row, addresses opened by an earlier test would break the checks for an empty list.
    void init() { m_spy.opened.clear(); }

    void hiddenUntilItHasText()
    {
        InfoFrame frame;
        QVERIFY(frame.isHidden());
        QPixmap picture(64, 64);
        picture.fill(Qt::darkGreen);
        frame.setImage(picture);
        // A picture alone does not bring the frame up; it takes text to do that.
        QVERIFY(frame.isHidden());
        // isHidden() reads the label's own flag and not that of its parent, so it can be false
        // while the frame around it is still hidden.
        QVERIFY(!label(frame, "iconLabel")->isHidden());

        frame.setIssueTracker(QStringLiteral("Report issues to: somewhere"));
        QVERIFY(!frame.isHidden());
        frame.clear();
        QVERIFY(frame.isHidden());
        QVERIFY(label(frame, "iconLabel")->isHidden());
    }

    void longDescriptionsAreCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        // The document counts one more position than there are characters: its closing paragraph mark.
        QTest::newRow("character count 290") << 289 << false;
        // 290 characters make a count of 291, the first one over the limit.
        QTest::newRow("character count 291") << 290 << true;
        QTest::newRow("longer") << 400 << true;
    }
    void longDescriptionsAreCut()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        QString description;
        // The letters run from a to z and start over, so a cut at the wrong place changes the end
        // of the text. There are no spaces or line feeds that trimming could touch and so shift
        // the count.
        for (int i = 0; i < length; i++)
            description += QChar(u'a' + i % 26);
        InfoFrame frame;
        frame.setDescription(description);
        QLabel* shown = label(frame, "descriptionLabel");
        QVERIFY(!shown->isHidden());
        if (!cut) {
            // Below the limit the label holds the very string that was set, without any HTML put
            // around it.
            QCOMPARE(shown->text(), description);
            return;
        }
        QCOMPARE(shown->textFormat(), Qt::RichText);
        // The first 290 characters stay and the dots come on top. In the 400 row the last 110
        // characters are gone; in the 290 row left(290) is the whole description and just the dots
        // are added.
        QCOMPARE(plainTextOf(shown->text()), description.left(290) + QStringLiteral("..."));
        // The dots are a link to this anchor. The frame gets it back through linkActivated and
        // opens the full text, as oneFullTextBoxIsReused() shows.
        QVERIFY(shown->text().contains(QStringLiteral("href=\"#mod_desc\"")));
    }

    void longLicencesAreCut()
    {
        // Exactly 290 characters, the longest licence that is still shown whole.
        const QString whole(290, u'l');
        InfoFrame frame;
        frame.setLicense(whole);
        QCOMPARE(label(frame, "licenseLabel")->text(), whole);

        // 287 and 3 make 290 characters, and the X added below makes 291. A cut licence keeps 287
        // characters so that the dots bring it back to 290, unlike a description, which keeps 290
        // before the dots. The change from k to MIT marks the exact place of the cut.
        const QString longer = QString(287, u'k') + QStringLiteral("MIT");
        // The white space around the text must go before the length is judged and the text is cut;
        // otherwise the two leading line feeds would take up room and two k's would be missing.
        frame.setLicense(QStringLiteral("\n\n") + longer + QStringLiteral("X  \n"));
        QCOMPARE(label(frame, "licenseLabel")->text(),
                 QStringLiteral("<html><body>") + QString(287, u'k') + QStringLiteral("<a href=\"#mod_desc\">...</a></body></html>"));
    }

    void blankLinesCollapse()
    {
        InfoFrame frame;
        // Three line feeds in a row become one and the outer white space goes. In "\r\n\r\n" a
        // carriage return stands between the line feeds, so they are not neighbours and the
        // sequence stays as it is.
        frame.setDescription(QStringLiteral("  first\n\n\nsecond\r\n\r\nthird \n"));
        QCOMPARE(label(frame, "descriptionLabel")->text(), QStringLiteral("first\nsecond\r\n\r\nthird"));
    }

    // One box shows the full texts, whichever "..." was clicked, until it is closed.
    void oneFullTextBoxIsReused()
    {
        const QString description = QString(300, u'd');
        const QString licence = QString(300, u'l');
        InfoFrame frame;
        frame.setDescription(description);
        frame.setLicense(licence);

        // Emitting the label's signal stands in for a click on the dots. The call returns with the
        // box still open, so showing it must not block.
        emit label(frame, "descriptionLabel")->linkActivated(QStringLiteral("#mod_desc"));
        QCOMPARE(boxesOf(frame).size(), 1);
        QMessageBox* box = boxesOf(frame).at(0);
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), description);

        emit label(frame, "licenseLabel")->linkActivated(QStringLiteral("#mod_desc"));
        QCOMPARE(boxesOf(frame).size(), 1);
        // The pointer taken before the second click now gives the licence, which proves the same
        // box was filled again and not replaced by a new one.
        QCOMPARE(box->text(), licence);

        box->button(QMessageBox::Ok)->click();
        // The closed box goes away through the event loop, not within click(), so the test has to
        // wait for it. From here on the pointer in box is dangling, which is why the next box is
        // fetched from the frame again.
        QTRY_COMPARE(boxesOf(frame).size(), 0);
        emit label(frame, "descriptionLabel")->linkActivated(QStringLiteral("#mod_desc"));
        QCOMPARE(boxesOf(frame).size(), 1);
        QCOMPARE(boxesOf(frame).at(0)->text(), description);
        // The anchor of the dots is handled inside the frame and does not reach the URL opener.
        QVERIFY(m_spy.opened.isEmpty());
    }

    void renderColorCodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        QTest::newRow("empty") << ""
                               << "<html></html>";
        // A mark at the very end has no code after it and stays as text.
        QTest::newRow("trailing mark") << "end§"
                                       << "<html>end§</html>";
        // Codes are matched in lower case, so R and A are not codes here and their marks stay
        // visible.
        QTest::newRow("upper-case code") << "§RA§A"
                                         << "<html>§RA§A</html>";
        QTest::newRow("obfuscated") << "§kx"
                                    << "<html>§kx</html>";
        // The second mark is used up as the character after the first one, so it does not join
        // with the c to start red text.
        QTest::newRow("double mark") << "§§c"
                                     << "<html>§§c</html>";
        // c opens the red span and l opens the bold tag inside it. At the end of the text the open
        // tags close in reverse order, bold first, which keeps the HTML well nested.
        QTest::newRow("red then bold") << "§cA§lB"
                                       << "<html><span style=\"color: #FF5555;\">A<b>B</b></span></html>";
        // r closes both open tags, the bold one and then the span, so " plain" lands outside them.
        QTest::newRow("reset") << "§aGreen §lbold§r plain"
                               << "<html><span style=\"color: #55FF55;\">Green <b>bold</b></span> plain</html>";
        // A second colour does not end the first: its span opens inside the other, and the inner
        // colour wins for b.
        QTest::newRow("colours nest") << "§1a§2b"
                                      << "<html><span style=\"color: #0000AA;\">a<span style=\"color: #00AA00;\">b</span></span></html>";
        QTest::newRow("formats") << "§mx§ny§oz"
                                 << "<html><s>x<u>y<i>z</i></u></s></html>";
        QTest::newRow("line feed") << "one\ntwo"
                                   << "<html>one<br>two</html>";
        QTest::newRow("markup is escaped") << "Adds <3 hearts & \"more\""
                                           << "<html>Adds &lt;3 hearts &amp; &quot;more&quot;</html>";
        // The character after an unknown mark still passes through the escaping, so a tag cannot
        // slip in behind a mark.
        QTest::newRow("escaped after a mark") << "§<b>"
                                              << "<html>§&lt;b&gt;</html>";
    }
    void renderColorCodes()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(InfoFrame::renderColorCodes(text), html);
    }

    // Each colour a text names reads on the background, at the contrast small text needs; one that reads
    // already is kept, and so is every other declaration.
    void readableOn_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("yellow on pale blue") << "#FFFF55" << QColor(0xe4f4fc) << false;
        QTest::newRow("green on white") << "#55FF55" << QColor(Qt::white) << false;
        QTest::newRow("gold by name on white") << "gold" << QColor(Qt::white) << false;
        // Yellow on this grey has a contrast of about 12 to 1, far above the 4.5 that the test
        // asks for.
        QTest::newRow("yellow on dark grey") << "#FFFF55" << QColor(0x313131) << true;
        // The two are almost equally dark, with a contrast close to 1 to 1, so this colour has to
        // change towards light where the rows on pale backgrounds need a darker one.
        QTest::newRow("dark blue on dark grey") << "#0000AA" << QColor(0x313131) << false;
        QTest::newRow("black on white") << "#000000" << QColor(Qt::white) << true;
    }
    void readableOn()
    {
        QFETCH(QString, colour);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        // The background-color declaration is there to be left alone: its name ends in the same
        // word as the one that may be changed.
        const QString html = QStringLiteral("<span style=\"background-color: #FFFFFF; color: %1;\">x</span>").arg(colour);
        const QString shown = InfoFrame::readableOn(html, background);
        // The space in front of "color" keeps the pattern from matching inside "background-color",
        // which has a hyphen there.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(" color: ([^;]+);")).match(shown);
        QVERIFY(match.hasMatch());
        QVERIFY(Rainbow::contrastRatio(QColor::fromString(match.captured(1)), background) >= 4.5);
        // Compares the whole string, so a colour that already reads must keep its spelling too,
        // and one that does not must really be replaced.
        QCOMPARE(shown == html, kept);
        QVERIFY(shown.startsWith(QStringLiteral("<span style=\"background-color: #FFFFFF; color: ")));
    }

    // After a theme switch the name and description show again in colours that read on the new background.
    void aNewPaletteShowsTheCodesAgainReadable()
    {
        InfoFrame frame;
        QPalette light = frame.palette();
        light.setColor(QPalette::Window, QColor(0xe4f4fc));
        // The light palette is set before the texts, so the yellow is first shown adjusted for a
        // pale background.
        frame.setPalette(light);
        frame.updateWithResource(PageResource(QStringLiteral("§ePack"), QString()));
        frame.setDescription(InfoFrame::renderColorCodes(QStringLiteral("§eSunflowers §7and stones")));
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(0x313131));
        // The texts are not set again after this: the change of palette alone must make the frame
        // redo them.
        frame.setPalette(dark);
        // The two labels were filled in different ways, the name by updateWithResource() and the
        // description by its setter, and both have to follow the palette.
        for (const char* name : {"nameLabel", "descriptionLabel"}) {
            const QString text = label(frame, name)->text();
            QCOMPARE(text, shownOn(frame, QLatin1String(name) == QLatin1String("nameLabel")
                                              ? InfoFrame::renderColorCodes(QStringLiteral("§ePack"))
                                              : InfoFrame::renderColorCodes(QStringLiteral("§eSunflowers §7and stones"))));
            // Yellow reads on the dark grey, so the original code must be back. That works only if
            // the frame starts from the text as it was given, not from the colours it had adjusted
            // for the light palette.
            QVERIFY2(text.contains(QStringLiteral("#FFFF55")), qPrintable(text));
        }
    }

    void outsideTextShowsAsWritten()
    {
        InfoFrame frame;
        frame.setDescription(InfoFrame::renderColorCodes(QStringLiteral("Adds <3 hearts & more <img src=x>")));
        // The image tag comes back as visible characters, which shows it was escaped and not taken
        // as an element.
        QCOMPARE(plainTextOf(label(frame, "descriptionLabel")->text()), QStringLiteral("Adds <3 hearts & more <img src=x>"));
    }

    // Links open only for the web, and in a cut text every link leads to the full text.
    void linksOpenOnlyForTheWeb()
    {
        InfoFrame frame;
        frame.setName(QStringLiteral("<a href=\"file:///etc/passwd\">Name</a>"));
        emit label(frame, "nameLabel")->linkActivated(QStringLiteral("file:///etc/passwd"));
        // "file" is among the schemes given to the spy, so an opened file address would be
        // expected in this list.
        QVERIFY(m_spy.opened.isEmpty());
        emit label(frame, "nameLabel")->linkActivated(QStringLiteral("https://quor.example/mod"));
        QCOMPARE(m_spy.opened, QList<QUrl>{QUrl(QStringLiteral("https://quor.example/mod"))});

        frame.setDescription(QString(300, u'x'));
        emit label(frame, "descriptionLabel")->linkActivated(QStringLiteral("https://quor.example/long"));
        // The description is cut at this point, so its web link opens the box and the count stays
        // at the one address from the name.
        QCOMPARE(m_spy.opened.size(), 1);
        QCOMPARE(boxesOf(frame).size(), 1);

        // A short text ends the cut state of the label, and its links lead to the web again.
        frame.setDescription(QStringLiteral("short"));
        emit label(frame, "descriptionLabel")->linkActivated(QStringLiteral("https://quor.example/short"));
        QCOMPARE(m_spy.opened.size(), 2);
    }

    void aResourceShowsItsLinkedNameAndNoIcon()
    {
        InfoFrame frame;
        QPixmap picture(64, 64);
        picture.fill(Qt::darkGreen);
        frame.setImage(picture);
        frame.setDescription(QStringLiteral("Kept description"));
        frame.setLicense(QStringLiteral("License: MIT"));
        frame.setIssueTracker(QStringLiteral("Report issues to: somewhere"));

        // A plain resource replaces the name and hides the icon, and leaves the other three texts
        // as they were. The ampersand in the address has to become "&amp;" within the href
        // attribute.
        frame.updateWithResource(PageResource(QStringLiteral("§aPack"), QStringLiteral("https://quor.example/pack?a=1&b=2")));
        QCOMPARE(label(frame, "nameLabel")->text(),
                 shownOn(frame, QStringLiteral("<a href=\"https://quor.example/pack?a=1&amp;b=2\"><html><span style=\"color: "
                                               "#55FF55;\">Pack</span></html></a>")));
        QVERIFY(label(frame, "iconLabel")->isHidden());
        QCOMPARE(label(frame, "descriptionLabel")->text(), QStringLiteral("Kept description"));
        QCOMPARE(label(frame, "licenseLabel")->text(), QStringLiteral("License: MIT"));
        QCOMPARE(label(frame, "issueTrackerLabel")->text(), QStringLiteral("Report issues to: somewhere"));

        // Without a homepage there is no link around the name, and the tags in the name show as
        // characters.
        frame.updateWithResource(PageResource(QStringLiteral("Plain <b>pack</b>"), QString()));
        QCOMPARE(plainTextOf(label(frame, "nameLabel")->text()), QStringLiteral("Plain <b>pack</b>"));
    }

    // The project id of a metadata file lands in the homepage address.
    void aHomepageCannotAddMarkup()
    {
        Resource resource(QFileInfo(QStringLiteral("/nowhere/pack.zip")));
        Packwiz::V1::Mod metadata;
        metadata.slug = QStringLiteral("pack");
        metadata.name = QStringLiteral("Pack");
        // The quote and bracket would end the href attribute and its tag if they were put into the
        // link unescaped.
        metadata.projectId = QStringLiteral("\"><img src=x>");
        resource.setMetadata(std::make_shared<Packwiz::V1::Mod>(metadata));
        // Makes sure the raw characters really reach the homepage. If they were lost on the way,
        // the checks below would pass without testing the frame.
        QVERIFY(resource.homepage().endsWith(QStringLiteral("\"><img src=x>")));

        InfoFrame frame;
        frame.updateWithResource(resource);
        const QString shown = label(frame, "nameLabel")->text();
        QVERIFY2(!shown.contains(QStringLiteral("<img")), qPrintable(shown));
        QCOMPARE(plainTextOf(shown), QStringLiteral("Pack"));
    }

    void aFileHomepageOpensNothing()
    {
        InfoFrame frame;
        frame.updateWithResource(PageResource(QStringLiteral("Pack"), QStringLiteral("file:///etc/passwd")));
        // The signal is emitted whatever the label's text holds, so this tests the check made when
        // a link is activated, not how the link was built.
        emit label(frame, "nameLabel")->linkActivated(QStringLiteral("file:///etc/passwd"));
        QVERIFY(m_spy.opened.isEmpty());
    }

    void aModFillsEveryPart()
    {
        Mod mod(QFileInfo(QStringLiteral("/nowhere/mods/tools.jar")));
        mod.setDetails(exampleDetails());
        InfoFrame frame;
        frame.updateWithMod(mod);
        // The link covers the name and ends before the authors. Of the name's codes, a opens the
        // green span, l the bold tag, and r closes both before " Tools".
        QCOMPARE(label(frame, "nameLabel")->text(),
                 shownOn(frame, QStringLiteral("<a href=\"https://quor.example/mod%20page\"><html><span style=\"color: "
                                               "#55FF55;\">Green <b>Mod</b></span> Tools</html></a> by Alex, Sam &lt;3")));
        // The description starts with the code for gold, which must be gone from the visible text,
        // while "<3" and "&" stay readable.
        QVERIFY(plainTextOf(label(frame, "descriptionLabel")->text()).startsWith(QStringLiteral("Adds <3 hearts & more. A long")));
        QVERIFY(plainTextOf(label(frame, "descriptionLabel")->text()).endsWith(QStringLiteral("...")));
        // A licence whose description is its name shows it once; licences go on lines of their own.
        QCOMPARE(label(frame, "licenseLabel")->text(),
                 QStringLiteral("License: <a href=\"https://quor.example/mit\">MIT</a>\nExtra with an exception"));
        QCOMPARE(label(frame, "issueTrackerLabel")->text(),
                 QStringLiteral("Report issues to: <a href=\"https://quor.example/issues\">https://quor.example/issues</a>"));
        // No icon in the archive: the loader's fallback icon.
        QVERIFY(!label(frame, "iconLabel")->isHidden());
        // The jar does not exist, so a null pixmap here would mean the fallback was not used.
        QVERIFY(!label(frame, "iconLabel")->pixmap().isNull());
    }

    void aModWithoutDetails()
    {
        Mod mod(QFileInfo(QStringLiteral("/nowhere/mods/plain-mod.jar")));
        InfoFrame frame;
        // Earlier texts are set first to show that a mod clears the parts it has no value for.
        // updateWithResource() and the pack updates leave these two labels alone.
        frame.setLicense(QStringLiteral("License: earlier"));
        frame.setIssueTracker(QStringLiteral("Report issues to: earlier"));
        frame.updateWithMod(mod);
        // Not on disk, the file gives no name either: the file name stands in.
        QCOMPARE(plainTextOf(label(frame, "nameLabel")->text()), QStringLiteral("plain-mod.jar"));
        // Without details there is no homepage, so the name is not a link.
        QVERIFY(!label(frame, "nameLabel")->text().contains(QStringLiteral("href")));
        QVERIFY(label(frame, "descriptionLabel")->isHidden());
        QVERIFY(label(frame, "licenseLabel")->isHidden());
        QVERIFY(label(frame, "issueTrackerLabel")->isHidden());
        // The name alone is enough to keep the frame shown.
        QVERIFY(!frame.isHidden());
    }

    void aLicenceWithOnlyAnAddress()
    {
        ModDetails details;
        details.name = QStringLiteral("Mod");
        details.licenses = {ModLicense(QString(), QString(), QStringLiteral("https://quor.example/licence"), QString())};
        Mod mod(QFileInfo(QStringLiteral("/nowhere/mods/mod.jar")));
        mod.setDetails(details);
        InfoFrame frame;
        frame.updateWithMod(mod);
        // With neither name nor description, the address serves as both the link's target and its
        // text.
        QCOMPARE(label(frame, "licenseLabel")->text(),
                 QStringLiteral("License: <a href=\"https://quor.example/licence\">https://quor.example/licence</a>"));
    }

    // Packs show their description even when it is empty, and keep the licence and issue tracker shown before.
    void packsShowNameDescriptionAndIcon()
    {
        QTemporaryDir dir;
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("data.zip"))));
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("old.zip"))));
        DataPack data(QFileInfo(dir.filePath(QStringLiteral("data.zip"))));
        data.setDescription(QString());
        TexturePack texture(QFileInfo(dir.filePath(QStringLiteral("old.zip"))));
        texture.setDescription(QStringLiteral("§eOld <pack>"));
        InfoFrame frame;
        frame.setLicense(QStringLiteral("License: kept"));

        frame.updateWithDataPack(data);
        // The name is the file name without its ending, and it goes through the colour code
        // rendering even when it holds no codes.
        QCOMPARE(label(frame, "nameLabel")->text(), QStringLiteral("<html>data</html>"));
        QVERIFY(!label(frame, "descriptionLabel")->isHidden());
        // An empty description is rendered to this pair of tags, which is not an empty string, and
        // its label stays visible. A mod without a description has the label hidden instead.
        QCOMPARE(label(frame, "descriptionLabel")->text(), QStringLiteral("<html></html>"));
        QVERIFY(!label(frame, "iconLabel")->pixmap().isNull());
        QCOMPARE(label(frame, "licenseLabel")->text(), QStringLiteral("License: kept"));

        frame.updateWithTexturePack(texture);
        QCOMPARE(label(frame, "descriptionLabel")->text(),
                 shownOn(frame, QStringLiteral("<html><span style=\"color: #FFFF55;\">Old &lt;pack&gt;</span></html>")));
        QVERIFY(!label(frame, "iconLabel")->isHidden());
    }

    // A pack's description is rich text the reader made, escaping what the pack wrote: it shows as
    // written, and the frame renders its colour codes without escaping it a second time.
    void packDescriptionsFromStrangers_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("shown");
        // The quotes belong to the JSON, not to the description, so they are not part of the shown
        // text.
        QTest::newRow("markup characters") << QByteArray("\"Adds <3 & more\"") << "Adds <3 & more";
        // Once the JSON is read, the link target is "><img src=x>, which would close the attribute
        // if it were put in unescaped. The reader should see just "Click".
        QTest::newRow("link target leaving its attribute")
            << QByteArray("{\"text\": \"Click\", \"clickEvent\": {\"action\": \"open_url\", \"value\": \"\\\"><img src=x>\"}}") << "Click";
        // Combines a colour code inside the text with a style from the JSON; the code must not
        // show up among the visible characters.
        QTest::newRow("colour codes and styles") << QByteArray("{\"text\": \"§eBushy\", \"bold\": true}") << "Bushy";
    }
    void packDescriptionsFromStrangers()
    {
        QFETCH(QByteArray, description);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        DataPack pack(QFileInfo(dir.filePath(QStringLiteral("pack.zip"))));
        // The description is pasted into the JSON as it stands, so each row has to be a complete
        // JSON value, with its own quotes or braces. The bytes are handed over directly and
        // pack.zip is never written.
        QVERIFY(DataPackUtils::processMCMeta(pack, QByteArray("{\"pack\": {\"pack_format\": 15, \"description\": " + description + "}}")));
        InfoFrame frame;
        frame.updateWithDataPack(pack);
        QTextDocument document;
        document.setHtml(label(frame, "descriptionLabel")->text());
        QCOMPARE(document.toPlainText(), shown);
        // toHtml() writes out the document as it was parsed, so an image element that got in would
        // appear here as a tag, while escaped text would start with "&lt;img".
        QVERIFY(!document.toHtml().contains(QLatin1String("<img")));
        // Applies to the last row alone, the one with a colour code: it must have become a real
        // colour and not just have been dropped.
        if (description.contains("§e"))
            QVERIFY(label(frame, "descriptionLabel")->text().contains(shownOn(frame, QStringLiteral("color: #FFFF55;"))));
    }

    void packScreenshots()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Bushy Leaves"));
        QVERIFY(TestSupport::writeFile(
            folder + QStringLiteral("/pack.png"),
            TestSupport::readFile(TestSupport::fixturePath(QStringLiteral("real/packmeta/resourcepack-bushy-leaves.pack.png")))));
        // The braces matter: with round ones, QFileInfo(folder) could be read as a parameter
        // called folder, and the line would declare a function instead of a pack.
        DataPack pack{QFileInfo(folder)};
        pack.setDescription(QString::fromUtf8("§eBushier Leaves for Faithful 32x for Everyone"));
        InfoFrame frame;
        frame.updateWithDataPack(pack);
        // The pack's own picture arrives in the background.
        QTRY_VERIFY(!pack.icon(QSize(64, 64)).isNull());
        // The first update ran before the picture was loaded, so the frame is filled again now
        // that the pack's icon is there, in time for the screenshot.
        frame.updateWithDataPack(pack);
        TestSupport::grabToPng(&frame, QStringLiteral("info-frame-data-pack"), QSize(560, 120));

        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("Classic.zip"))));
        TexturePack texture{QFileInfo(dir.filePath(QStringLiteral("Classic.zip")))};
        texture.setDescription(QStringLiteral("The §cclassic§r look, as it was before 1.6"));
        frame.updateWithTexturePack(texture);
        TestSupport::grabToPng(&frame, QStringLiteral("info-frame-texture-pack"), QSize(560, 120));
    }

    void modScreenshot()
    {
        Mod mod(QFileInfo(QStringLiteral("/nowhere/mods/tools.jar")));
        mod.setDetails(exampleDetails());
        InfoFrame frame;
        frame.updateWithMod(mod);
        // No comparison of the look is made: the picture is written out to be viewed, and the test
        // itself checks its size.
        const QImage picture = TestSupport::grabToPng(&frame, QStringLiteral("info-frame-mod"), QSize(560, 120));
        QCOMPARE(picture.size(), QSize(560, 120));
    }

    void screenshot()
    {
        InfoFrame frame;
        // Puts the linked name together by hand in the form updateWithMod() gives it, with the
        // link around the rendered name and the authors after it, so the look can be checked
        // without a Mod.
        frame.setName(QStringLiteral("<a href=\"https://quor.example/mod\">") +
                      InfoFrame::renderColorCodes(QStringLiteral("§aGreen §lMod§r Tools")) + QStringLiteral("</a> by Alex, Sam"));
        frame.setDescription(InfoFrame::renderColorCodes(
            QStringLiteral("§6Adds <3 hearts & more.§r A long description of what the mod does to the world, its blocks, its items, "
                           "its creatures and the way the nights go, which keeps going on and on past the point where the panel "
                           "stops showing it, so that the reader needs the dots at its end to read the rest of it in the box "
                           "that opens for the full text, where nothing is cut.")));
        frame.setIssueTracker(QStringLiteral("Report issues to: <a href=\"https://quor.example/issues\">https://quor.example/issues</a>"));
        frame.setLicense(QStringLiteral("License: <a href=\"https://quor.example/mit\">MIT</a>"));
        // Found by name in the icon theme that initTestCase() sets up.
        frame.setImage(QIcon::fromTheme(QStringLiteral("loadermods")).pixmap(64, 64));
        const QImage picture = TestSupport::grabToPng(&frame, QStringLiteral("info-frame"), QSize(560, 120));
        QCOMPARE(picture.size(), QSize(560, 120));
    }
};

// Creates the application object that widgets and pixmaps need, then runs the private slots. The
// moc file is included below because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(InfoFrameTest)
#include "InfoFrameTest.moc"
