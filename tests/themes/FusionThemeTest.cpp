// The launcher's own themes on the Fusion style: the palettes they install, their faded disabled colours,
// their style sheets and log colours.

#include "themes/BrightTheme.h"
#include "themes/DarkTheme.h"
#include "themes/VitrelQuorTheme.h"

#include "utils/Rainbow.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <memory>

namespace {

// Applies the launcher's themes and reads the results back from the application: its palette,
// style sheet and style, along with the palette a new widget receives. The table-driven test picks
// its theme here by id, and an id other than "bright" or "dark" gives the VitrelQuorTheme. Since
// apply() changes state shared by the whole application, a test applies the theme it needs before
// looking at that state.
std::unique_ptr<ITheme> themeOf(const QString& id)
{
    if (id == QLatin1String("bright"))
        return std::make_unique<BrightTheme>();
    if (id == QLatin1String("dark"))
        return std::make_unique<DarkTheme>();
    return std::make_unique<VitrelQuorTheme>();
}

}  // namespace

class FusionThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void appliedPalette_data()
    {
        QTest::addColumn<QString>("theme");
        // Group and role travel as plain integers and are cast back to the palette's enums in the
        // test.
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("color");
        const int active = QPalette::Active;
        const int disabled = QPalette::Disabled;
        QTest::newRow("dark window") << "dark" << active << int(QPalette::Window) << QColor(0x313131);
        QTest::newRow("dark text") << "dark" << active << int(QPalette::Text) << QColor(0xffffff);
        QTest::newRow("dark highlight") << "dark" << active << int(QPalette::Highlight) << QColor(0x96db59);
        QTest::newRow("dark placeholder") << "dark" << active << int(QPalette::PlaceholderText) << QColor(0x808080);
        // The disabled window equals the active one, while the disabled text is halfway between
        // the white text and the window: (0xff + 0x31) / 2 is (255 + 49) / 2 = 152, or 0x98.
        QTest::newRow("dark disabled window") << "dark" << disabled << int(QPalette::Window) << QColor(0x313131);
        QTest::newRow("dark disabled text") << "dark" << disabled << int(QPalette::Text) << QColor(0x989898);
        QTest::newRow("dark light shade") << "dark" << active << int(QPalette::Light) << QColor(0x454545);
        QTest::newRow("dark dark shade") << "dark" << active << int(QPalette::Dark) << QColor(0x1e1e1e);
        QTest::newRow("bright window") << "bright" << active << int(QPalette::Window) << QColor(0xffffff);
        QTest::newRow("bright highlight") << "bright" << active << int(QPalette::Highlight) << QColor(0x89cf54);
        // Halfway between black and white, 127.5, rounded up to 0x80.
        QTest::newRow("bright disabled text") << "bright" << disabled << int(QPalette::Text) << QColor(0x808080);
        QTest::newRow("bright dark shade") << "bright" << active << int(QPalette::Dark) << QColor(0x9f9f9f);
        QTest::newRow("glass window") << "vitrel_quor" << active << int(QPalette::Window) << QColor(0xe4f4fc);
        QTest::newRow("glass visited link") << "vitrel_quor" << active << int(QPalette::LinkVisited) << QColor(0x009488);
        QTest::newRow("glass dark") << "vitrel_quor" << active << int(QPalette::Dark) << QColor(0x589cc4);
        QTest::newRow("glass inactive button") << "vitrel_quor" << int(QPalette::Inactive) << int(QPalette::Button) << QColor(0xdcf2fc);
    }
    void appliedPalette()
    {
        QFETCH(QString, theme);
        QFETCH(int, group);
        QFETCH(int, role);
        QFETCH(QColor, color);
        // The theme is a temporary that is gone after this statement, so the palette must live on
        // in the application without it.
        themeOf(theme)->apply(false);
        const auto colorGroup = QPalette::ColorGroup(group);
        const auto colorRole = QPalette::ColorRole(role);
        // Compared in 8-bit channels, as the colours are written.
        QCOMPARE(QApplication::palette().color(colorGroup, colorRole).name(QColor::HexArgb), color.name(QColor::HexArgb));
        // Created after apply(), so it shows that a new widget takes over the application's
        // colours, not just that they were stored.
        QPushButton button;
        QCOMPARE(button.palette().color(colorGroup, colorRole).name(QColor::HexArgb), color.name(QColor::HexArgb));
    }

    void glassDisabledColoursLie45PercentTowardItsFade()
    {
        VitrelQuorTheme glass;
        // Asks the theme directly without applying it, so this test does not depend on the
        // application's palette.
        const QPalette palette = glass.colorScheme();
        QCOMPARE(glass.fadeAmount(), 0.45);
        QCOMPARE(glass.fadeColor(), QColor(0xe0f4fc));
        // Disabled colours are worked out from the active colour of the same role. For Window the
        // red channel goes from 0xe4 to 0xe0, so 228 - 0.45 * 4 = 226.2, about 0xe2. Roles outside
        // this list, such as LinkVisited, are not compared here.
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::AlternateBase, QPalette::ToolTipBase, QPalette::ToolTipText,
              QPalette::Text, QPalette::Button, QPalette::ButtonText, QPalette::BrightText, QPalette::Link, QPalette::Highlight,
              QPalette::HighlightedText})
            QCOMPARE(palette.color(QPalette::Disabled, role), Rainbow::mix(palette.color(QPalette::Active, role), QColor(0xe0f4fc), 0.45));
    }

    void sheetsAndStyle()
    {
        DarkTheme dark;
        BrightTheme bright;
        // The casts give both entries the same pointer type, without which the list's type could
        // not be deduced.
        for (ITheme* theme : {static_cast<ITheme*>(&dark), static_cast<ITheme*>(&bright)}) {
            QVERIFY(!theme->hasStyleSheet());
            QVERIFY(theme->appStyleSheet().isEmpty());
            QCOMPARE(theme->qtTheme(), QStringLiteral("Fusion"));
            QVERIFY(theme->tooltip().isEmpty());
            QVERIFY(theme->searchPaths().isEmpty());
            // Replaces the application's sheet and style, so the checks below see this theme's
            // values and not those left by the previous pass.
            theme->apply(false);
            QVERIFY(qApp->styleSheet().isEmpty());
            QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
            QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ComboBox_Popup), 0);
        }
        QCOMPARE(dark.name(), QStringLiteral("Dark"));
        QCOMPARE(bright.name(), QStringLiteral("Bright"));
    }

    void logColours()
    {
        // Error and Fatal share the same red; in the bright theme the black background below is
        // what sets Fatal apart.
        const std::map<MessageLevel::Enum, QColor> named{{MessageLevel::Launcher, QColor(0x800080)},
                                                         {MessageLevel::Debug, QColor(0x008000)},
                                                         {MessageLevel::Warning, QColor(0xffa500)},
                                                         {MessageLevel::Error, QColor(0xff0000)},
                                                         {MessageLevel::Fatal, QColor(0xff0000)}};
        const LogLevelColors bright = BrightTheme().logColorScheme();
        QCOMPARE(bright.foreground, named);
        QCOMPARE(bright.background, (std::map<MessageLevel::Enum, QColor>{{MessageLevel::Fatal, QColor(Qt::black)}}));
        const LogLevelColors dark = DarkTheme().logColorScheme();
        // Equal sizes, together with finding each named level below, prove that the dark theme has
        // exactly these levels.
        QCOMPARE(dark.foreground.size(), named.size());
        for (const auto& [level, color] : named)
            QCOMPARE(dark.foreground.at(level), Rainbow::tint(QColor(Qt::white), color, 0.5));
    }
};

QTEST_MAIN(FusionThemeTest)
#include "FusionThemeTest.moc"
