/*
 * Loads a theme from files once, in the constructor, and then answers from the stored members.
 * Both readers begin with the base theme's palette. The manifest reader lets read() overwrite
 * parts of it, fades the result, fills in log colours if the manifest has none, and then looks for
 * the style sheet that read() named. An unreadable manifest or style sheet is logged and does not
 * reach the caller as an error.
 */
#include "themes/CustomTheme.h"

#include "filesystem/FileIO.h"
#include "filesystem/JsonFile.h"
#include "filesystem/Paths.h"
#include "themes/ThemeLog.h"

#include <QJsonObject>
#include <QStringDecoder>

namespace {

const QString themeFile = QStringLiteral("theme.json");

// Manifest member names and the roles they set. A role that is not listed, such as Mid, cannot be
// set by a manifest and starts from the base theme's colour.
const std::pair<const char*, QPalette::ColorRole> paletteKeys[] = {
    {"Window", QPalette::Window},
    {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},
    {"AlternateBase", QPalette::AlternateBase},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
    {"Text", QPalette::Text},
    {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},
    {"BrightText", QPalette::BrightText},
    {"Link", QPalette::Link},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
};

// Ties a manifest member to a message level; background tells which of the two parts of
// m_logColors takes the colour.
struct LogColorKey {
    const char* key;
    bool background;
    MessageLevel::Enum level;
};

// Each level has two members: "ErrorHighlight" sets the background of Error, "Error" its
// foreground.
const LogColorKey logColorKeys[] = {
    {"MessageHighlight", true, MessageLevel::Message},
    {"LauncherHighlight", true, MessageLevel::Launcher},
    {"DebugHighlight", true, MessageLevel::Debug},
    {"WarningHighlight", true, MessageLevel::Warning},
    {"ErrorHighlight", true, MessageLevel::Error},
    {"FatalHighlight", true, MessageLevel::Fatal},
    {"Message", false, MessageLevel::Message},
    {"Launcher", false, MessageLevel::Launcher},
    {"Debug", false, MessageLevel::Debug},
    {"Warning", false, MessageLevel::Warning},
    {"Error", false, MessageLevel::Error},
    {"Fatal", false, MessageLevel::Fatal},
};

// The colour a member names; invalid, with the reason logged, when it is missing, empty or not a colour.
QColor readColor(const QJsonObject& object, const QString& key)
{
    // A member of another type, such as a number, also reads as empty here and is logged as not
    // present.
    const QString text = object.value(key).toString();
    if (!text.isEmpty()) {
        const QColor color = QColor::fromString(text);
        if (color.isValid())
            return color;
        themeWarningLog() << "Color value" << text << "for" << key << "was not recognized.";
    }
    themeDebugLog() << "Color value for" << key << "was not present.";
    return QColor();
}

// The style sheet of the file, or the base theme's when the file cannot be read.
QString styleSheetOf(const QString& path, ITheme* baseTheme)
{
    const auto content = FS::read(path);
    if (!content) {
        themeWarningLog() << "Couldn't load qss:" << content.error() << "from" << path;
        return baseTheme->appStyleSheet();
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() returns an object that decodes only when it is converted. Keep the type QString:
    // with auto, hasError() would be asked before any decoding had taken place.
    const QString text = utf8.decode(*content);
    if (utf8.hasError()) {
        themeWarningLog() << "Couldn't load qss:"
                          << "Invalid UTF-8"
                          << "from" << path;
        return baseTheme->appStyleSheet();
    }
    return text;
}

}  // namespace

CustomTheme::CustomTheme(ITheme* baseTheme, QFileInfo& file, bool isManifest)
{
    if (isManifest)
        readManifestTheme(baseTheme, file);
    else
        readStyleSheetTheme(baseTheme, file);
}

void CustomTheme::readManifestTheme(ITheme* baseTheme, const QFileInfo& file)
{
    m_id = file.dir().dirName();
    // The paths are rebuilt from the folder's name, not taken from file, so the manifest that is
    // read is the one under "themes".
    const QString themeFolder = FS::PathCombine(QStringLiteral("themes"), m_id);
    const QString resourceFolder = FS::PathCombine(QStringLiteral("themes"), m_id, QStringLiteral("resources"));
    if (!FS::ensureFolderPathExists(themeFolder)) {
        themeWarningLog() << "Theme directory for" << m_id << "could not be created. This theme might be invalid";
        return;
    }
    // Not fatal, since in this class only searchPaths() depends on the folder.
    if (!FS::ensureFolderPathExists(resourceFolder))
        themeWarningLog() << "Resources directory for" << m_id << "could not be created";

    // Has to come before read(), which replaces only the roles for which the manifest gives a
    // valid colour.
    m_palette = baseTheme->colorScheme();
    bool hasLogColors = false;
    const auto result = read(FS::PathCombine(themeFolder, themeFile), hasLogColors);
    if (result) {
        // Fading waits until the manifest's colours, fade colour and amount are all in, and the
        // default log colours are then made from the faded palette.
        m_palette = fadeInactive(m_palette, m_fadeAmount, m_fadeColor);
        if (!hasLogColors)
            m_logColors = defaultLogColors(m_palette);
    } else {
        themeWarningLog() << "Couldn't read theme json:" << result.error();
        // read() keeps what it had set before it failed: when only "logColors" has the wrong type,
        // the manifest's palette is already in place and the log colours are derived from it.
        m_logColors = defaultLogColors(m_palette);
        m_styleSheet = baseTheme->appStyleSheet();
    }

    const QString qssPath = FS::PathCombine(themeFolder, m_qssFilePath);
    // isFile() also turns down a directory, which matters when read() failed before it set
    // m_qssFilePath and the path names no file.
    if (!QFileInfo(qssPath).isFile()) {
        themeDebugLog() << "No theme qss present.";
        return;
    }
    // Replaces the base theme's sheet set after a failed read, so a theme with a broken manifest
    // can still use its own style sheet.
    m_styleSheet = styleSheetOf(qssPath, baseTheme);
}

void CustomTheme::readStyleSheetTheme(ITheme* baseTheme, const QFileInfo& file)
{
    m_id = file.fileName();
    // baseName() stops at the first dot: "dark.blue.css" has the id "dark.blue.css" and the name
    // "dark".
    m_name = file.baseName();
    m_palette = baseTheme->colorScheme();
    if (!FS::ensureFilePathExists(file.filePath())) {
        themeWarningLog().nospace() << m_name << ": Theme file path doesn't exist!";
        m_styleSheet = baseTheme->appStyleSheet();
        return;
    }
    m_styleSheet = styleSheetOf(file.filePath(), baseTheme);
}

// Writes each member as soon as it is read, so an error leaves the earlier ones set. "name" and
// "widgets" are required; the other members may be absent.
std::expected<void, QString> CustomTheme::read(const QString& path, bool& hasLogColors)
{
    if (!QFileInfo(path).isFile()) {
        themeDebugLog() << "No theme json present.";
        return std::unexpected(QStringLiteral("Theme json file does not exist"));
    }
    const auto root = Json::requireObject(path, QStringLiteral("Theme JSON file"));
    if (!root)
        return std::unexpected(root.error());
    const auto name = Json::requireIsType<QString>(*root, QStringLiteral("name"), QStringLiteral("Theme name"));
    if (!name)
        return std::unexpected(name.error());
    m_name = *name;
    const auto widgets = Json::requireIsType<QString>(*root, QStringLiteral("widgets"), QStringLiteral("Qt widget theme"));
    if (!widgets)
        return std::unexpected(widgets.error());
    m_widgets = *widgets;
    // Set before the colours are read, so that the style sheet is still found when "colors" or
    // "logColors" is malformed.
    m_qssFilePath = root->value(QStringLiteral("qssFilePath")).toString(QStringLiteral("themeStyle.css"));

    // Asking contains() first allows the member to be absent, while one of the wrong type is an
    // error.
    if (root->contains(QStringLiteral("colors"))) {
        const auto colors = Json::requireIsType<QJsonObject>(*root, QStringLiteral("colors"));
        if (!colors)
            return std::unexpected(colors.error());
        for (const auto& [key, role] : paletteKeys) {
            const QColor color = readColor(*colors, QLatin1String(key));
            if (color.isValid())
                m_palette.setBrush(role, color);
        }
        // Cleared first, so a manifest with "colors" but no usable "fadeColor" ends with an
        // invalid colour, whatever was set before.
        m_fadeColor = QColor();
        const QString fade = colors->value(QStringLiteral("fadeColor")).toString();
        if (!fade.isEmpty()) {
            m_fadeColor = QColor::fromString(fade);
            if (!m_fadeColor.isValid())
                themeWarningLog() << "Color value" << fade << "for" << QStringLiteral("fadeColor") << "was not recognized.";
        }
        // A missing amount, or one that is not a number, becomes 0.5; a number is taken as
        // written.
        m_fadeAmount = colors->value(QStringLiteral("fadeAmount")).toDouble(0.5);
    }

    if (root->contains(QStringLiteral("logColors"))) {
        // Set by the member's presence alone, so the caller adds no defaults to a partial list:
        // with only "Error" given, the other levels get no entry here.
        hasLogColors = true;
        const auto logColors = Json::requireIsType<QJsonObject>(*root, QStringLiteral("logColors"));
        if (!logColors)
            return std::unexpected(logColors.error());
        for (const LogColorKey& entry : logColorKeys) {
            // A valid colour goes straight into the member, as the conditional below yields a
            // reference to one of its two parts and not a copy.
            const QColor color = readColor(*logColors, QLatin1String(entry.key));
            if (color.isValid())
                (entry.background ? m_logColors.background : m_logColors.foreground)[entry.level] = color;
        }
    }
    return {};
}

QString CustomTheme::id() const
{
    return m_id;
}

QString CustomTheme::name() const
{
    return m_name;
}

QString CustomTheme::tooltip() const
{
    return m_tooltip;
}

bool CustomTheme::hasStyleSheet() const
{
    return true;
}

QString CustomTheme::appStyleSheet() const
{
    return m_styleSheet;
}

QString CustomTheme::qtTheme() const
{
    // Empty for a theme made from a single style sheet, since only read() sets it.
    return m_widgets;
}

QPalette CustomTheme::colorScheme() const
{
    return m_palette;
}

QColor CustomTheme::fadeColor() const
{
    return m_fadeColor;
}

double CustomTheme::fadeAmount() const
{
    return m_fadeAmount;
}

LogLevelColors CustomTheme::logColorScheme() const
{
    return m_logColors;
}

QStringList CustomTheme::searchPaths() const
{
    // The disk is asked at every call, so a folder that is added or removed after loading is
    // noticed. For a single style sheet the id is a file name, so the list is normally empty.
    const QString resources = FS::PathCombine(QStringLiteral("themes"), m_id, QStringLiteral("resources"));
    if (!QFileInfo::exists(resources))
        return {};
    return {resources};
}
