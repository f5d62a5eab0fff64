/*
 * Moves the service settings between the form and two stores: the general settings object, and the
 * secret store for the two keys. The constructor fills the fields, and nothing is written back
 * until apply. Server addresses are brought into one form on the way out. The paste service's base
 * URL gets extra care: its placeholder follows the chosen service, and a note appears when the
 * service changes under an address that was entered for another one.
 */
#include "ui/settingspages/APIPage.h"
#include "ui_APIPage.h"

#include "app/Application.h"
#include "app/LauncherSecrets.h"
#include "buildconfig/BuildConfig.h"
#include "services/PasteUpload.h"
#include "settings/SettingsObject.h"

#include <QRegularExpressionValidator>

namespace {

// Loading and applying must use the same names, or a stored secret would not be found again.
const QString tokenKey = QStringLiteral("ModrinthToken");
const QString flameKey = QStringLiteral("FlameKeyOverride");

// The validator anchors the patterns: the whole text has to match, and a keystroke that leaves no way to
// complete a match is refused.
const QRegularExpression& urlPattern()
{
    static const QRegularExpression pattern(QStringLiteral("https?://.+"));
    return pattern;
}

// A version-4 UUID in lower-case hexadecimal.
const QRegularExpression& clientIdPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    return pattern;
}

}  // namespace

APIPage::APIPage(QWidget* parent) : QWidget(parent), ui(new Ui::APIPage)
{
    ui->setupUi(this);
    // The grid gives the label the advance of its text, and the last glyph ("e") draws a pixel or two past it.
    ui->pasteServiceTypeLabel->setContentsMargins(0, 0, 3, 0);
    // The list sets the order on screen, and the service's number travels as item data. What is
    // stored is therefore the number, and reordering the list does not change the meaning of saved
    // settings.
    for (const quint8 type : {3, 0, 2, 1})
        ui->pasteTypeComboBox->addItem(PasteUpload::Type(type).displayName(), type);
    connect(ui->pasteTypeComboBox, &QComboBox::currentIndexChanged, this, &APIPage::updateBaseURLPlaceholder);
    // Adding the first item already made it current, before the connection existed, so the
    // placeholder is set once by hand.
    updateBaseURLPlaceholder(ui->pasteTypeComboBox->currentIndex());

    // Each validator is a child of its field and is deleted with it.
    for (QLineEdit* field : {ui->baseURLEntry, ui->metaURL, ui->resourceURL, ui->legacyFMLLibsURL})
        field->setValidator(new QRegularExpressionValidator(urlPattern(), field));
    ui->msaClientID->setValidator(new QRegularExpressionValidator(clientIdPattern(), ui->msaClientID));
    setPlaceholders();

    // Loading comes before the two note connections below, so selecting the saved service does not
    // count as a change by the user. The original index is read after loading for the same reason.
    loadSettings();
    ui->baseURLNote->hide();
    m_originalPasteTypeIndex = ui->pasteTypeComboBox->currentIndex();
    connect(ui->pasteTypeComboBox, &QComboBox::currentIndexChanged, this, &APIPage::updateBaseURLNote);
    // textEdited reports typing but not setText, so filling the field from code does not reset the
    // note.
    connect(ui->baseURLEntry, &QLineEdit::textEdited, this, &APIPage::resetBaseURLNote);
}

APIPage::~APIPage()
{
    delete ui;
}

bool APIPage::apply()
{
    applySettings();
    return true;
}

void APIPage::retranslate()
{
    // The placeholders come from the build configuration and the chosen service, not from the
    // form's texts, so they are put back after the form has been translated.
    ui->retranslateUi(this);
    setPlaceholders();
    updateBaseURLPlaceholder(ui->pasteTypeComboBox->currentIndex());
}

QString APIPage::normalizedServerUrl(const QString& text)
{
    QUrl url(text, QUrl::TolerantMode);
    // Empty input stays empty. Without this exit it would get a "/" as its path and no longer read
    // as a blank override.
    if (url.isEmpty())
        return QString();
    // A path "/meta" becomes "/meta/", and a missing path becomes "/". Without the slash,
    // resolving a relative address against this one would replace the last segment instead of
    // adding to it.
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    // QUrl::host gives an IPv6 address without its brackets, so "::1" is the form to compare with.
    const QStringList thisMachine{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("::1")};
    if (url.scheme() == QLatin1String("http") && !thisMachine.contains(url.host()))
        url.setScheme(QStringLiteral("https"));
    return url.toString();
}

void APIPage::setPlaceholders()
{
    ui->metaURL->setPlaceholderText(BuildConfig.metaUrl);
    ui->resourceURL->setPlaceholderText(BuildConfig.resourceBaseUrl);
    ui->legacyFMLLibsURL->setPlaceholderText(BuildConfig.fmlLibsBaseUrl);
    ui->userAgentLineEdit->setPlaceholderText(BuildConfig.userAgent);
}

void APIPage::updateBaseURLPlaceholder(int index)
{
    // With no current item the index is -1, the item data is invalid and toInt turns it into type
    // 0.
    const auto type = PasteUpload::Type(quint8(ui->pasteTypeComboBox->itemData(index).toInt()));
    ui->baseURLEntry->setPlaceholderText(type.defaultBase());
}

// A base URL entered for one service rarely suits another.
void APIPage::updateBaseURLNote(int index)
{
    // Returning to the original service hides the note. Moving to another shows it only if an
    // address has been entered; with an empty field its state is left alone.
    if (index == m_originalPasteTypeIndex)
        ui->baseURLNote->hide();
    else if (!ui->baseURLEntry->text().isEmpty())
        ui->baseURLNote->show();
}

void APIPage::resetBaseURLNote()
{
    // After an edit the address belongs to the service chosen now, which becomes the one later
    // changes are measured against.
    ui->baseURLNote->hide();
    m_originalPasteTypeIndex = ui->pasteTypeComboBox->currentIndex();
}

void APIPage::loadSettings()
{
    Application* app = launcherApplication();
    SettingsObject* s = app->settings();

    // Set before the service is looked up, because the fallback below clears it; the other way
    // round the old address would come back.
    ui->baseURLEntry->setText(s->get(QStringLiteral("PastebinCustomAPIBase")).toString());
    const int pasteIndex = ui->pasteTypeComboBox->findData(s->get(QStringLiteral("PastebinType")).toInt());
    if (pasteIndex >= 0) {
        ui->pasteTypeComboBox->setCurrentIndex(pasteIndex);
    } else {
        // An unknown service: the default one, at its own address.
        ui->pasteTypeComboBox->setCurrentIndex(ui->pasteTypeComboBox->findData(3));
        ui->baseURLEntry->clear();
    }

    ui->metaURL->setText(s->get(QStringLiteral("MetaURLOverride")).toString());
    ui->resourceURL->setText(s->get(QStringLiteral("ResourceURLOverride")).toString());
    ui->legacyFMLLibsURL->setText(s->get(QStringLiteral("LegacyFMLLibsURLOverride")).toString());
    ui->userAgentLineEdit->setText(s->get(QStringLiteral("UserAgentOverride")).toString());
    ui->msaClientID->setText(s->get(QStringLiteral("MSAClientIDOverride")).toString());
    ui->modrinthToken->setText(app->secrets()->get(tokenKey, s));
    ui->flameKey->setText(app->secrets()->get(flameKey, s));
    ui->FallbackMRBlockedMods->setChecked(s->get(QStringLiteral("FallbackMRBlockedMods")).toBool());
    ui->technicClientID->setText(s->get(QStringLiteral("TechnicClientID")).toString());
}

void APIPage::applySettings()
{
    Application* app = launcherApplication();
    SettingsObject* s = app->settings();

    // Stores the service's number, not its position: the first entry of the list is saved as 3.
    s->set(QStringLiteral("PastebinType"), ui->pasteTypeComboBox->currentData().toInt());
    // Stored as typed; only the three server addresses below are normalized. Their fields keep the
    // typed text, and the normalized form shows after the next load.
    s->set(QStringLiteral("PastebinCustomAPIBase"), ui->baseURLEntry->text());
    s->set(QStringLiteral("MSAClientIDOverride"), ui->msaClientID->text());
    // Readers take any value but 0 as on.
    s->set(QStringLiteral("FallbackMRBlockedMods"), int(ui->FallbackMRBlockedMods->checkState()));
    s->set(QStringLiteral("MetaURLOverride"), normalizedServerUrl(ui->metaURL->text()));
    s->set(QStringLiteral("ResourceURLOverride"), normalizedServerUrl(ui->resourceURL->text()));
    s->set(QStringLiteral("LegacyFMLLibsURLOverride"), normalizedServerUrl(ui->legacyFMLLibsURL->text()));
    app->secrets()->set(flameKey, ui->flameKey->text(), s);
    app->secrets()->set(tokenKey, ui->modrinthToken->text(), s);
    s->set(QStringLiteral("UserAgentOverride"), ui->userAgentLineEdit->text());
    s->set(QStringLiteral("TechnicClientID"), ui->technicClientID->text());
}
