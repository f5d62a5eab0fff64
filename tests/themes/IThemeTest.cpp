// The base behaviour every widget theme shares: fading the disabled colours and the default log colours.

#include "themes/ITheme.h"

#include "utils/Rainbow.h"

#include <QGuiApplication>
#include <QTest>

namespace {

// Roles whose disabled colour comes from mixing the active colour with the fade colour. keptRoles
// below holds roles that keep the disabled colour they had, so a role moved from one behaviour to
// the other has to move between the lists too.
const QList<QPalette::ColorRole> fadedRoles{
    QPalette::Window,          QPalette::WindowText,  QPalette::Base, QPalette::AlternateBase,
    QPalette::ToolTipBase,     QPalette::ToolTipText, QPalette::Text, QPalette::Button,
    QPalette::ButtonText,      QPalette::BrightText,  QPalette::Link, QPalette::Highlight,
    QPalette::HighlightedText,
};
const QList<QPalette::ColorRole> keptRoles{QPalette::Light,  QPalette::Midlight,    QPalette::Dark,           QPalette::Mid,
                                           QPalette::Shadow, QPalette::LinkVisited, QPalette::PlaceholderText};

// Every role of every group a colour of its own, so a role taken from another shows.
QPalette distinctPalette()
{
    QPalette palette;
    // The hue steps by 7, which shares no factor with 360, so it takes 360 steps to repeat even
    // though it wraps. Value 40 + 9 * role and alpha 120 + 5 * role stay within 255 up to role 23.
    // The first entry, role 0 of Active, gets hue 7, value 40 and alpha 120.
    int hue = 0;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            if (role != QPalette::NoRole)
                palette.setColor(group, QPalette::ColorRole(role), QColor::fromHsv((hue += 7) % 360, 200, 40 + role * 9, 120 + role * 5));
    return palette;
}

QPalette paletteWith(const QColor& text, const QColor& base)
{
    // setColor without a group writes all three groups, so the result does not depend on which
    // group the log colours are read from.
    QPalette palette;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, base);
    return palette;
}

}  // namespace

// Checks two static helpers of ITheme against palettes built here. The fading test starts from
// distinctPalette, mixes it by three amounts and then checks every group, so a change that leaks
// into a wrong group or role shows. The log colour test needs just a text and a base colour, which
// paletteWith supplies, and compares whole maps. Each test reads its rows from the _data slot of
// the same name.
class IThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fadeMixesTheThirteenRoles_data()
    {
        QTest::addColumn<double>("amount");
        QTest::newRow("none") << 0.0;
        QTest::newRow("half") << 0.5;
        QTest::newRow("all") << 1.0;
    }
    void fadeMixesTheThirteenRoles()
    {
        QFETCH(double, amount);
        const QPalette original = distinctPalette();
        // An alpha of 250 instead of 255 lets the checks see that alpha is mixed along with red,
        // green and blue.
        const QColor fade(10, 200, 30, 250);
        const QPalette faded = ITheme::fadeInactive(original, amount, fade);
        for (const QPalette::ColorRole role : fadedRoles) {
            // The mix starts from the active colour, not from the disabled colour the palette
            // already had. Both differ in distinctPalette, so starting from the wrong one fails.
            const QColor active = original.color(QPalette::Active, role);
            const QColor disabled = faded.color(QPalette::Disabled, role);
            if (amount == 0.0)
                QCOMPARE(disabled, active);
            else if (amount == 1.0)
                QCOMPARE(disabled, fade);
            // Allows one step either side of the mean for rounding. For role 0 the alphas are 120
            // and 250, so 184 to 186 pass.
            const auto halfWay = [](int a, int b, int value) { return qAbs(value - (a + b) / 2.0) <= 1; };
            if (amount == 0.5) {
                QVERIFY(halfWay(active.red(), fade.red(), disabled.red()));
                QVERIFY(halfWay(active.green(), fade.green(), disabled.green()));
                QVERIFY(halfWay(active.blue(), fade.blue(), disabled.blue()));
                QVERIFY(halfWay(active.alpha(), fade.alpha(), disabled.alpha()));
            }
        }
        for (const QPalette::ColorRole role : keptRoles)
            QCOMPARE(faded.color(QPalette::Disabled, role), original.color(QPalette::Disabled, role));
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                if (role != QPalette::NoRole)
                    QCOMPARE(faded.color(group, QPalette::ColorRole(role)), original.color(group, QPalette::ColorRole(role)));
    }

    void defaultLogColorsFollowTheBase_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("base");
        QTest::addColumn<bool>("tinted");
        QTest::newRow("dark text on a light base") << QColor(Qt::black) << QColor(0xfafafa) << false;
        QTest::newRow("light text on a dark base") << QColor(Qt::white) << QColor(0x222222) << true;
        // A tie counts as text that is not lighter than its base, so the plain colours are
        // expected.
        QTest::newRow("equal luma") << QColor(0x808080) << QColor(0x808080) << false;
    }
    void defaultLogColorsFollowTheBase()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, base);
        QFETCH(bool, tinted);
        const LogLevelColors colors = ITheme::defaultLogColors(paletteWith(text, base));
        // Map equality also compares the keys, so a background for a level other than Fatal fails
        // here. The same goes for the foreground map below.
        QCOMPARE(colors.background, (std::map<MessageLevel::Enum, QColor>{{MessageLevel::Fatal, QColor(Qt::black)}}));
        std::map<MessageLevel::Enum, QColor> named{{MessageLevel::Launcher, QColor(0x800080)},
                                                   {MessageLevel::Debug, QColor(0x008000)},
                                                   {MessageLevel::Warning, QColor(0xffa500)},
                                                   {MessageLevel::Error, QColor(0xff0000)},
                                                   {MessageLevel::Fatal, QColor(0xff0000)}};
        if (tinted)
            for (auto& [level, color] : named)
                color = Rainbow::tint(text, color, 0.5);
        QCOMPARE(colors.foreground, named);
        // The expected colours come from Rainbow::tint itself, so a tint that returned its input
        // would pass the comparison above. This line catches that.
        if (tinted)
            QVERIFY(colors.foreground.at(MessageLevel::Error) != QColor(Qt::red));
    }
};

QTEST_MAIN(IThemeTest)
#include "IThemeTest.moc"
