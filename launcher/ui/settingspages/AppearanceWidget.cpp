#include "ui/settingspages/AppearanceWidget.h"
#include "ui_AppearanceWidget.h"

#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "filesystem/DesktopServices.h"
#include "settings/SettingsObject.h"
#include "themes/CatPack.h"
#include "themes/ITheme.h"
#include "themes/IconTheme.h"
#include "themes/ThemeManager.h"
#include "utils/MessageLevel.h"
#include "utils/Rainbow.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace {

SettingsObject* settings()
{
    return launcherApplication()->settings();
}

ThemeManager* themes()
{
    return launcherApplication()->themeManager();
}

const QStringList catFits{QStringLiteral("fit"), QStringLiteral("fill"), QStringLiteral("strech")};

QColor colourOf(const std::map<MessageLevel::Enum, QColor>& colours, MessageLevel::Enum level)
{
    const auto found = colours.find(level);
    return found == colours.end() ? QColor() : found->second;
}

// The entry whose item data is the id becomes current; none when no entry has it.
void selectById(QComboBox* chooser, const QString& id)
{
    const int index = chooser->findData(id);
    if (index >= 0)
        chooser->setCurrentIndex(index);
}

// The mean colour of the picture's drawn pixels, each counted by its opacity; invalid for an empty picture.
QColor inkOf(const QImage& picture)
{
    double red = 0, green = 0, blue = 0, weight = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            red += pixel.redF() * pixel.alphaF();
            green += pixel.greenF() * pixel.alphaF();
            blue += pixel.blueF() * pixel.alphaF();
            weight += pixel.alphaF();
        }
    }
    return weight > 0 ? QColor::fromRgbF(red / weight, green / weight, blue / weight) : QColor();
}

// The picture as it reads on the background: lines that would vanish into it (black ones on a dark list,
// white ones on a light list) sit on a tile of the other tone.
QIcon readableOn(const QPixmap& pixmap, const QColor& background)
{
    const QColor ink = inkOf(pixmap.toImage());
    if (!ink.isValid() || Rainbow::contrastRatio(ink, background) >= 3.0)
        return QIcon(pixmap);
    QPixmap tile(pixmap.size());
    tile.setDevicePixelRatio(pixmap.devicePixelRatio());
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Rainbow::luma(ink) > 0.5 ? QColor(0x3a3a3a) : QColor(0xf0f0f0));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), 5, 5);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    return QIcon(tile);
}

}  // namespace

AppearanceWidget::AppearanceWidget(bool themesOnly, QWidget* parent)
    : QWidget(parent), m_ui(new Ui::AppearanceWidget), m_themesOnly(themesOnly)
{
    m_ui->setupUi(this);
    connect(m_ui->enableCatCheckBox, &QCheckBox::toggled, m_ui->catSettingsBox, &QWidget::setEnabled);
    m_catOpacityEffect = new QGraphicsOpacityEffect(this);
    m_ui->catPreview->setGraphicsEffect(m_catOpacityEffect);
    m_defaultFormat = m_ui->consolePreview->currentCharFormat();
    if (m_themesOnly) {
        for (QWidget* widget : {static_cast<QWidget*>(m_ui->catPackLabel), static_cast<QWidget*>(m_ui->catPackComboBox),
                                static_cast<QWidget*>(m_ui->catPackFolder), static_cast<QWidget*>(m_ui->settingsBox),
                                static_cast<QWidget*>(m_ui->consolePreview), static_cast<QWidget*>(m_ui->catPreview)})
            widget->hide();
    } else {
        loadSettings();
        updateConsolePreview();
        updateCatPreview();
    }

    connect(m_ui->fontSizeBox, &QSpinBox::valueChanged, this, &AppearanceWidget::updateConsolePreview);
    connect(m_ui->consoleFont, &QFontComboBox::currentFontChanged, this, &AppearanceWidget::updateConsolePreview);
    connect(m_ui->iconsComboBox, &QComboBox::currentIndexChanged, this, &AppearanceWidget::applyIconTheme);
    connect(m_ui->widgetStyleComboBox, &QComboBox::currentIndexChanged, this, &AppearanceWidget::applyWidgetTheme);
    connect(m_ui->catPackComboBox, &QComboBox::currentIndexChanged, this, &AppearanceWidget::applyCatTheme);
    connect(m_ui->catOpacitySlider, &QSlider::valueChanged, this, &AppearanceWidget::updateCatPreview);
    connect(m_ui->widgetStyleFolder, &QPushButton::clicked, this,
            [] { DesktopServices::openPath(themes()->getApplicationThemesFolder().path()); });
    connect(m_ui->iconsFolder, &QPushButton::clicked, this, [] { DesktopServices::openPath(themes()->getIconThemesFolder().path()); });
    connect(m_ui->catPackFolder, &QPushButton::clicked, this, [] { DesktopServices::openPath(themes()->getCatPacksFolder().path()); });
    connect(m_ui->reloadThemesButton, &QPushButton::clicked, this, &AppearanceWidget::reloadThemes);
}

AppearanceWidget::~AppearanceWidget()
{
    delete m_ui;
}

void AppearanceWidget::setToday(const QDate& today)
{
    m_today = today;
    updateConsolePreview();
}

void AppearanceWidget::loadThemeSettings()
{
    if (m_themesFilled)
        return;
    m_themesFilled = true;
    themes()->refresh();
    const QSignalBlocker icons(m_ui->iconsComboBox);
    const QSignalBlocker widgets(m_ui->widgetStyleComboBox);
    const QSignalBlocker cats(m_ui->catPackComboBox);
    m_ui->iconsComboBox->clear();
    m_ui->widgetStyleComboBox->clear();
    m_ui->catPackComboBox->clear();
    fillIconThemes();
    fillWidgetThemes();
    if (!m_themesOnly)
        fillCatPacks();
}

void AppearanceWidget::fillIconThemes()
{
    for (IconTheme* theme : themes()->getValidIconThemes())
        m_ui->iconsComboBox->addItem(theme->name(), theme->id());
    paintIconThemeEntries();
    selectById(m_ui->iconsComboBox, settings()->get(QStringLiteral("IconTheme")).toString());
}

// Each entry shows the "appearance" icon of its own theme, readable on the list of the widget theme.
void AppearanceWidget::paintIconThemeEntries()
{
    const QString processTheme = QIcon::themeName();
    const QIcon icon = QIcon::fromTheme(QStringLiteral("appearance"));
    const QColor background = m_ui->iconsComboBox->palette().color(QPalette::Base);
    for (int entry = 0; entry < m_ui->iconsComboBox->count(); ++entry) {
        QIcon::setThemeName(m_ui->iconsComboBox->itemData(entry).toString());
        m_ui->iconsComboBox->setItemIcon(entry, readableOn(icon.pixmap(32, 32), background));
    }
    QIcon::setThemeName(processTheme);
}

void AppearanceWidget::fillWidgetThemes()
{
    for (ITheme* theme : themes()->getValidApplicationThemes()) {
        m_ui->widgetStyleComboBox->addItem(theme->name(), theme->id());
        if (!theme->tooltip().isEmpty())
            m_ui->widgetStyleComboBox->setItemData(m_ui->widgetStyleComboBox->count() - 1, theme->tooltip(), Qt::ToolTipRole);
    }
    selectById(m_ui->widgetStyleComboBox, settings()->get(QStringLiteral("ApplicationTheme")).toString());
}

void AppearanceWidget::fillCatPacks()
{
    for (CatPack* cat : themes()->getValidCatPacks())
        m_ui->catPackComboBox->addItem(QIcon(cat->path()), cat->name(), cat->id());
    selectById(m_ui->catPackComboBox, settings()->get(QStringLiteral("BackgroundCat")).toString());
}

void AppearanceWidget::reloadThemes()
{
    m_themesFilled = false;
    loadThemeSettings();
}

void AppearanceWidget::loadSettings()
{
    m_ui->consoleFont->setCurrentFont(QFont(settings()->get(QStringLiteral("ConsoleFont")).toString()));
    bool isNumber = false;
    const int size = settings()->get(QStringLiteral("ConsoleFontSize")).toInt(&isNumber);
    m_ui->fontSizeBox->setValue(isNumber ? size : 11);
    m_ui->enableCatCheckBox->setChecked(settings()->get(QStringLiteral("EnableCat")).toBool());
    m_ui->catOpacitySlider->setValue(settings()->get(QStringLiteral("CatOpacity")).toInt());
    const int fit = catFits.indexOf(settings()->get(QStringLiteral("CatFit")).toString());
    // Only the exact "fit" and "fill" select the first two.
    m_ui->catFitComboBox->setCurrentIndex(fit < 0 ? 2 : fit);
}

void AppearanceWidget::applySettings()
{
    SettingsObject* s = settings();
    s->set(QStringLiteral("ConsoleFont"), m_ui->consoleFont->currentFont().family());
    s->set(QStringLiteral("ConsoleFontSize"), m_ui->fontSizeBox->value());
    s->set(QStringLiteral("EnableCat"), m_ui->enableCatCheckBox->isChecked());
    if (!m_ui->enableCatCheckBox->isChecked())
        s->set(QStringLiteral("TheCat"), false);
    s->set(QStringLiteral("CatOpacity"), m_ui->catOpacitySlider->value());
    s->set(QStringLiteral("CatFit"), catFits.value(m_ui->catFitComboBox->currentIndex(), catFits.last()));
}

void AppearanceWidget::retranslateUi()
{
    m_ui->retranslateUi(this);
}

void AppearanceWidget::applyWidgetTheme(int index)
{
    const QString id = m_ui->widgetStyleComboBox->itemData(index).toString();
    if (id != settings()->get(QStringLiteral("ApplicationTheme")).toString()) {
        settings()->set(QStringLiteral("ApplicationTheme"), id);
        themes()->applyCurrentlySelectedTheme(false);
        paintIconThemeEntries();
    }
    // The log colours belong to the widget theme.
    updateConsolePreview();
}

void AppearanceWidget::applyIconTheme(int index)
{
    const QString id = m_ui->iconsComboBox->itemData(index).toString();
    if (id == settings()->get(QStringLiteral("IconTheme")).toString())
        return;
    settings()->set(QStringLiteral("IconTheme"), id);
    themes()->applyCurrentlySelectedTheme(false);
}

void AppearanceWidget::applyCatTheme(int index)
{
    const QString id = m_ui->catPackComboBox->itemData(index).toString();
    if (id != settings()->get(QStringLiteral("BackgroundCat")).toString())
        settings()->set(QStringLiteral("BackgroundCat"), id);
    Q_EMIT launcherApplication()->currentCatChanged(index);
    updateCatPreview();
}

void AppearanceWidget::updateCatPreview()
{
    m_ui->catPreview->setIcon(QIcon(themes()->getCatPack()));
    m_catOpacityEffect->setOpacity(m_ui->catOpacitySlider->value() / 100.0);
}

void AppearanceWidget::updateConsolePreview()
{
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    const bool spooky = today.month() == 10 && today.day() == 31;
    const QList<std::pair<QString, MessageLevel>> lines{
        {tr("%1 version: %2\n").arg(BuildConfig.launcherDisplayName, BuildConfig.printableVersionString()), MessageLevel::Launcher},
        {spooky ? tr("[ERROR] OOoooOOOoooo! A spooky error!") : tr("[ERROR] A spooky error!"), MessageLevel::Error},
        {tr("[INFO] A harmless message..."), MessageLevel::Info},
        {tr("[WARN] A not so spooky warning."), MessageLevel::Warning},
        {tr("[DEBUG] A secret debugging message..."), MessageLevel::Debug},
        {tr("[FATAL] A terrifying fatal error!"), MessageLevel::Fatal}};

    m_ui->consolePreview->clear();
    m_defaultFormat.setFont(QFont(m_ui->consoleFont->currentFont().family(), m_ui->fontSizeBox->value()));
    const LogLevelColors& colors = themes()->getLogColors();
    QTextCursor cursor(m_ui->consolePreview->document());
    cursor.movePosition(QTextCursor::End);
    for (const auto& [text, level] : lines) {
        QTextCharFormat format(m_defaultFormat);
        const QColor background = colourOf(colors.background, level);
        const QColor foreground = colourOf(colors.foreground, level);
        if (background.isValid())
            format.setBackground(background);
        if (foreground.isValid())
            format.setForeground(foreground);
        cursor.insertText(text, format);
        cursor.insertBlock();
    }
    // A short view shows the first lines, not the last.
    m_ui->consolePreview->moveCursor(QTextCursor::Start);
}
