/*
 * Shows the details of one mod, pack or other resource in a frame that hides itself while all its
 * text labels are hidden. The update methods turn the resource's fields into rich text and hand it
 * to the setters, which fill, show or hide one label each. The game's colour codes become styled
 * spans on the way, and their colours are adapted to the background only when shown; name and
 * description are therefore kept as passed in, to be redone on a palette change. Long descriptions
 * and licences are cut and end in a link that opens the full text.
 */
#include "ui/framework/InfoFrame.h"

#include "resources/DataPack.h"
#include "resources/Mod.h"
#include "resources/Resource.h"
#include "resources/TexturePack.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/framework/LinkToolTip.h"
#include "ui/framework/WebLinks.h"
#include "ui_InfoFrame.h"
#include "utils/Rainbow.h"

#include <QEvent>
#include <QHash>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStack>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// Past this many characters a description or licence is cut short.
constexpr int shownCharacters = 290;
// Used for description and licence alike. The target is not followed: linkActivated opens the full
// text for any link in a label that was cut.
const QString ellipsisLink = QStringLiteral("<a href=\"#mod_desc\">...</a>");

// Trimmed, with every run of line feeds made one.
QString withoutBlankLines(const QString& text)
{
    // Only line feeds right after one another merge: "a", three line feeds and "b" keep one, but a
    // line holding a space stays.
    const QString trimmed = text.trimmed();
    QString result;
    result.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (c == QLatin1Char('\n') && result.endsWith(QLatin1Char('\n')))
            continue;
        result.append(c);
    }
    return result;
}

// Keeps markup written in a name or description from taking effect, so it shows as the characters
// it is made of.
QString escaped(QChar c)
{
    switch (c.unicode()) {
        case '<':
            return QStringLiteral("&lt;");
        case '>':
            return QStringLiteral("&gt;");
        case '&':
            return QStringLiteral("&amp;");
        case '"':
            return QStringLiteral("&quot;");
        default:
            return c;
    }
}

// The keys are lower case only, so "§A" is no colour and renderCodes prints it unchanged.
const QHash<QChar, QString>& colorCodes()
{
    static const QHash<QChar, QString> codes{
        {u'0', QStringLiteral("#000000")}, {u'1', QStringLiteral("#0000AA")}, {u'2', QStringLiteral("#00AA00")},
        {u'3', QStringLiteral("#00AAAA")}, {u'4', QStringLiteral("#AA0000")}, {u'5', QStringLiteral("#AA00AA")},
        {u'6', QStringLiteral("#FFAA00")}, {u'7', QStringLiteral("#AAAAAA")}, {u'8', QStringLiteral("#555555")},
        {u'9', QStringLiteral("#5555FF")}, {u'a', QStringLiteral("#55FF55")}, {u'b', QStringLiteral("#55FFFF")},
        {u'c', QStringLiteral("#FF5555")}, {u'd', QStringLiteral("#FF55FF")}, {u'e', QStringLiteral("#FFFF55")},
        {u'f', QStringLiteral("#FFFFFF")},
    };
    return codes;
}

// The values are tag names, used to open the tag and, from the stack, to close it.
const QHash<QChar, QString>& formatCodes()
{
    static const QHash<QChar, QString> codes{
        {u'l', QStringLiteral("b")},
        {u'm', QStringLiteral("s")},
        {u'n', QStringLiteral("u")},
        {u'o', QStringLiteral("i")},
    };
    return codes;
}

// A link whose address comes from outside: escaped, so that it cannot leave its attribute.
QString anchor(const QString& target, const QString& text)
{
    // The text must already be rich text or escaped. Both values go in with one call: with two,
    // the "%20" of an encoded address would be taken for placeholder 2 or 20.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text);
}

// The tag opened last closes first, which keeps the nesting valid, and the stack is empty
// afterwards for the text that follows a reset.
void closeAll(QStack<QString>& open, QString& html)
{
    while (!open.isEmpty())
        html += QStringLiteral("</%1>").arg(open.pop());
}

// Rich text of the game's "§" formatting codes, each other character passed through escape.
QString renderCodes(const QString& text, QString (*escape)(QChar))
{
    // In "§cHi§r!" the c opens a red span, "Hi" is copied, r closes the span and "!" follows
    // unstyled. The outer html element is written even for empty text, so the result is never an
    // empty string.
    QString html = QStringLiteral("<html>");
    QStack<QString> open;
    for (qsizetype i = 0; i < text.size(); i++) {
        const QChar c = text.at(i);
        // A "§" at the very end has no code after it and is printed like any other character.
        if (c != u'§' || i + 1 == text.size()) {
            html += escape(c);
            continue;
        }
        const QChar code = text.at(++i);
        // A code opens inside whatever is open and closes nothing: in "§lA§cB" the B is both bold
        // and red. Only r or the end of the text closes.
        if (const auto color = colorCodes().constFind(code); color != colorCodes().cend()) {
            html += QStringLiteral("<span style=\"color: %1;\">").arg(*color);
            open.push(QStringLiteral("span"));
        } else if (const auto format = formatCodes().constFind(code); format != formatCodes().cend()) {
            html += QStringLiteral("<%1>").arg(*format);
            open.push(*format);
        } else if (code == u'r') {
            closeAll(open, html);
        } else {
            html += u'§' + escape(code);
        }
    }
    closeAll(open, html);
    html += QStringLiteral("</html>");
    // Done on the finished string, so line feeds in a text that was already rich text turn into
    // breaks as well.
    return html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Text of small size reads at this contrast to its background.
constexpr double readableContrast = 4.5;

// The colour moved toward black on a light background, toward white on a dark one, until it reads there.
QColor readableColour(const QColor& colour, const QColor& background)
{
    const QColor away = Rainbow::luma(background) > 0.4 ? QColor(Qt::black) : QColor(Qt::white);
    QColor shown = colour;
    // Each step mixes from the original colour, not from the last result, so step is the whole
    // distance moved. A colour that already reads is returned unchanged, and the loop ends after
    // ten steps at the latest.
    for (double step = 0.1; Rainbow::contrastRatio(shown, background) < readableContrast && step <= 1.0; step += 0.1)
        shown = Rainbow::mix(colour, away, step);
    return shown;
}

}  // namespace

InfoFrame::InfoFrame(QWidget* parent) : QFrame(parent), ui(new Ui::InfoFrame)
{
    ui->setupUi(this);
    // Hidden from the start, so that the frame hides itself too until a setter shows a label. The
    // lambda carries the label along because linkActivated decides by it what a click does.
    for (QLabel* label : {ui->nameLabel, ui->descriptionLabel, ui->licenseLabel, ui->issueTrackerLabel}) {
        label->hide();
        // The texts come from mods and packs of any origin: only web links open.
        connect(label, &QLabel::linkActivated, this, [this, label](const QString& link) { linkActivated(label, link); });
    }
    for (QLabel* label : {ui->iconLabel, ui->descriptionLabel, ui->nameLabel, ui->licenseLabel, ui->issueTrackerLabel})
        setupLinkToolTip(label);
    updateHiddenState();
}

InfoFrame::~InfoFrame()
{
    delete ui;
}

void InfoFrame::updateWithMod(Mod& mod)
{
    const QString link = mod.homepage();
    // Both branches give text that is ready for rich text, the file name by escaping and the name
    // by rendering, so it can go into the anchor as it is.
    const QString name = mod.name().isEmpty() ? mod.fileinfo().fileName().toHtmlEscaped() : renderColorCodes(mod.name());
    QString title = link.isEmpty() ? name : anchor(QString::fromUtf8(QUrl(link).toEncoded(QUrl::FullyEncoded)), name);
    if (!mod.authors().isEmpty())
        title += QStringLiteral(" by ") + mod.authors().join(QStringLiteral(", ")).toHtmlEscaped();
    setName(title);

    // The empty case is sorted out first because rendering would wrap even empty text in an html
    // element, and the setter would then show an empty label.
    setDescription(mod.description().isEmpty() ? QString() : renderColorCodes(mod.description()));
    showIconOf(mod);

    QString licenses;
    // One line per licence. With a name and an address the name becomes the link, with only an
    // address that is its own link text; a description that just repeats the name is left out.
    for (const ModLicense& license : mod.licenses()) {
        if (!licenses.isEmpty())
            licenses += QLatin1Char('\n');
        if (!license.name.isEmpty() && !license.url.isEmpty())
            licenses += anchor(license.url, license.name.toHtmlEscaped());
        else if (!license.name.isEmpty())
            licenses += license.name.toHtmlEscaped();
        else if (!license.url.isEmpty())
            licenses += anchor(license.url, license.url.toHtmlEscaped());
        if (!license.description.isEmpty() && license.description != license.name)
            licenses += QLatin1Char(' ') + license.description.toHtmlEscaped();
    }
    setLicense(licenses.isEmpty() ? QString() : tr("License: %1").arg(licenses));

    const QString tracker = mod.issueTracker();
    setIssueTracker(tracker.isEmpty() ? QString() : tr("Report issues to: ") + anchor(tracker, tracker.toHtmlEscaped()));
}

void InfoFrame::updateWithDataPack(DataPack& pack)
{
    // The reader made the description rich text, escaping what the pack wrote.
    updateWithPack(pack, renderColorCodesInHtml(pack.description()));
}

void InfoFrame::updateWithTexturePack(TexturePack& pack)
{
    updateWithPack(pack, renderColorCodes(pack.description()));
}

// The description must arrive as rich text, since the two callers render it differently; name,
// homepage and icon are handled alike for both.
void InfoFrame::updateWithPack(Resource& pack, const QString& description)
{
    const QString name = renderColorCodes(pack.name());
    const QString homepage = pack.homepage();
    setName(homepage.isEmpty() ? name : anchor(homepage, name));
    setDescription(description);
    showIconOf(pack);
}

void InfoFrame::showIconOf(Resource& resource)
{
    constexpr QSize iconSize(64, 64);
    QPixmap icon = resource.icon(iconSize);
    // No icon is ready yet, so loading is asked for and the fallback is shown by this call.
    if (icon.isNull()) {
        resource.loadIcon();
        icon = resource.fallbackIcon().pixmap(iconSize, QIcon::Normal, QIcon::Off);
    }
    setImage(icon);
}

void InfoFrame::updateWithResource(const Resource& resource)
{
    const QString name = renderColorCodes(resource.name());
    const QString homepage = resource.homepage();
    setName(homepage.isEmpty() ? name : anchor(homepage, name));
    setImage(QPixmap());
}

// An empty value makes each setter hide its label, and with the last text label gone the frame
// hides as well.
void InfoFrame::clear()
{
    setName(QString());
    setDescription(QString());
    setImage(QPixmap());
    setLicense(QString());
    setIssueTracker(QString());
}

void InfoFrame::setName(const QString& name)
{
    // A newly selected item shows from its top.
    resetScroll();
    // Kept with its original colours, so that changeEvent can adapt them to a new background
    // without starting from colours already shifted.
    m_name = name;
    ui->nameLabel->setText(readable(name));
    ui->nameLabel->setVisible(!name.isEmpty());
    updateHiddenState();
}

void InfoFrame::setDescription(const QString& description)
{
    QLabel* label = ui->descriptionLabel;
    // Stored before the return for empty text, so a palette change cannot bring back the
    // description of an earlier item.
    m_description = description;
    label->setVisible(!description.isEmpty());
    updateHiddenState();
    if (description.isEmpty())
        return;
    label->setToolTip(QString());

    // Laid out as a document so that the limit counts shown characters and not tags, and so that
    // the cut cannot fall inside a tag.
    QTextDocument document;
    document.setHtml(readable(description));
    // The count includes the document's closing paragraph mark. A text of 300 characters counts
    // 301 and is cut: the first 290 stay, and the selection from there to the end gives way to the
    // dots.
    m_descriptionCut = document.characterCount() > shownCharacters;
    if (!m_descriptionCut) {
        label->setTextFormat(Qt::AutoText);
        label->setText(withoutBlankLines(readable(description)));
        return;
    }
    m_fullDescriptionText = description;
    QTextCursor cursor(&document);
    cursor.setPosition(shownCharacters);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.insertHtml(ellipsisLink);
    label->setTextFormat(Qt::RichText);
    label->setText(document.toHtml());
}

void InfoFrame::setImage(const QPixmap& image)
{
    // The icon has no part in updateHiddenState: a frame with an icon but no text stays hidden.
    if (image.isNull()) {
        ui->iconLabel->hide();
        return;
    }
    ui->iconLabel->setPixmap(image);
    ui->iconLabel->show();
}

void InfoFrame::setLicense(const QString& license)
{
    QLabel* label = ui->licenseLabel;
    label->setVisible(!license.isEmpty());
    updateHiddenState();
    if (license.isEmpty())
        return;
    label->setToolTip(QString());

    const QString cleaned = withoutBlankLines(license);
    // The flag is set on both paths, because linkActivated reads it to choose between opening a
    // link and opening the full text.
    m_licenseCut = cleaned.size() > shownCharacters;
    if (!m_licenseCut) {
        label->setTextFormat(Qt::AutoText);
        label->setText(cleaned);
        return;
    }
    m_fullLicenseText = license;
    // The cut falls in the raw text, three characters early to make room for the dots.
    label->setTextFormat(Qt::RichText);
    // 287 characters and the three dots make up the 290 of the limit.
    label->setText(QStringLiteral("<html><body>") + cleaned.left(shownCharacters - 3) + ellipsisLink + QStringLiteral("</body></html>"));
}

void InfoFrame::setIssueTracker(const QString& issueTracker)
{
    ui->issueTrackerLabel->setText(issueTracker);
    ui->issueTrackerLabel->setVisible(!issueTracker.isEmpty());
    updateHiddenState();
}

void InfoFrame::resetScroll()
{
    ui->scrollArea->verticalScrollBar()->setValue(0);
    ui->scrollArea->horizontalScrollBar()->setValue(0);
}

void InfoFrame::updateHiddenState()
{
    // Asks isHidden, which tells whether the label itself was hidden. isVisible would be false for
    // every label while the frame is hidden, and the frame could then never come back.
    const bool empty =
        ui->nameLabel->isHidden() && ui->descriptionLabel->isHidden() && ui->licenseLabel->isHidden() && ui->issueTrackerLabel->isHidden();
    setHidden(empty);
}

QString InfoFrame::renderColorCodes(const QString& text)
{
    return renderCodes(text, escaped);
}

// For text whose special characters are escaped already; escaping again would show the entities
// themselves.
QString InfoFrame::renderColorCodesInHtml(const QString& html)
{
    return renderCodes(html, [](QChar c) { return QString(c); });
}

QString InfoFrame::readableOn(const QString& html, const QColor& background)
{
    // The look-behind keeps "background-color" from matching, so only text colours change. The
    // group runs up to the next semicolon or quote.
    static const QRegularExpression colourDeclaration(QStringLiteral("(?<![-\\w])color:\\s*([^;\"]+)"));
    QString shown;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : colourDeclaration.globalMatch(html)) {
        const QColor colour = QColor::fromString(match.captured(1).trimmed());
        const QColor readable = colour.isValid() ? readableColour(colour, background) : colour;
        // Unchanged and unrecognised colours are passed over without copying; their text comes
        // along with the next piece or with the rest at the end.
        if (readable == colour)
            continue;
        // For a text that begins with a red span, the value takes up positions 26 to 32: the first
        // 26 characters are copied, the new colour follows, and copied becomes 33.
        shown += html.mid(copied, match.capturedStart(1) - copied) + readable.name();
        copied = match.capturedEnd(1);
    }
    return shown + html.mid(copied);
}

QString InfoFrame::readable(const QString& html) const
{
    return readableOn(html, palette().color(QPalette::Window));
}

void InfoFrame::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() != QEvent::PaletteChange)
        return;
    // Shown again as they were passed in, where the reader left them.
    const int scrolled = ui->scrollArea->verticalScrollBar()->value();
    // setName scrolls to the top, so the position is read before it and put back last. Only these
    // two setters adapt colours, which is why licence and issue tracker are not set again.
    if (!m_name.isEmpty())
        setName(m_name);
    if (!m_description.isEmpty())
        setDescription(m_description);
    ui->scrollArea->verticalScrollBar()->setValue(scrolled);
}

void InfoFrame::descriptionEllipsisHandler(QString /*link*/)
{
    showFullText(m_fullDescriptionText);
}

void InfoFrame::licenseEllipsisHandler(QString /*link*/)
{
    showFullText(m_fullLicenseText);
}

void InfoFrame::boxClosed(int /*result*/)
{
    // Forgetting the closed box makes the next click create a new one instead of setting text on a
    // box that is gone from the screen.
    m_fullTextBox.clear();
}

void InfoFrame::linkActivated(QLabel* label, const QString& link)
{
    // In a cut label any link opens the full text, not just the dots, so the text's own links work
    // only when it was short enough to show whole.
    if (label == ui->descriptionLabel && m_descriptionCut) {
        descriptionEllipsisHandler(link);
        return;
    }
    if (label == ui->licenseLabel && m_licenseCut) {
        licenseEllipsisHandler(link);
        return;
    }
    WebLinks::open(QUrl(link));
}

void InfoFrame::showFullText(const QString& text)
{
    // One box serves both texts.
    if (m_fullTextBox) {
        // Adapted when shown, since the stored full text has its original colours.
        m_fullTextBox->setText(readable(text));
        return;
    }
    m_fullTextBox =
        CustomMessageBox::selectable(this, QString(), readable(text), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::NoButton);
    connect(m_fullTextBox, &QMessageBox::finished, this, &InfoFrame::boxClosed);
    m_fullTextBox->show();
}
