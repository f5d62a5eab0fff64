// The Qt styles of the machine as themes: their names, which keep the platform's palette, and what their
// first application at start-up leaves alone.

#include "themes/SystemTheme.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

// Builds themes from a style key, a given palette and a flag for the default theme, then checks
// what they report and what applying them changes in the application. The recurring question is
// which palette wins: native themes keep the given one, others take the standard palette of their
// style. To tell them apart, the given palette carries a marked window colour. The apply tests
// change application-wide state such as style, palette, style sheet and search paths, so each sets
// up the values it later compares.
class SystemThemeTest : public QObject {
    Q_OBJECT

    QPalette m_startupPalette;
    // Recorded in initTestCase because the data rows use it and later tests install other styles.
    QString m_startupStyle;

    static QPalette markedPalette()
    {
        QPalette palette;
        // An unusual window colour, so a palette that came through the constructor can be
        // recognised wherever it turns up.
        palette.setColor(QPalette::Window, QColor(0x123456));
        return palette;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_startupStyle = QApplication::style()->objectName();
        m_startupPalette = markedPalette();
    }

    void namesAndTooltips_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tooltip");
        // The default theme answers with the id "system" whatever its key is, while qtTheme()
        // still returns the key.
        QTest::newRow("start-up style") << m_startupStyle << true << "system"
                                        << "System"
                                        << "Your current system theme";
        QTest::newRow("Windows") << "Windows" << false << "Windows"
                                 << "Windows 9x"
                                 << "Windows 9x inspired widget style";
        QTest::newRow("Fusion") << "Fusion" << false << "Fusion"
                                << "Fusion"
                                << "The default Qt widget style";
        QTest::newRow("windowsvista") << "windowsvista" << false << "windowsvista"
                                      << "Windows Vista"
                                      << "Widget style trying to look like your win32 theme";
        QTest::newRow("windows11") << "windows11" << false << "windows11"
                                   << "Windows 11"
                                   << "WinUI 3 inspired Qt widget style";
        // A key without an entry of its own serves as both id and name, with an empty tooltip. The
        // style need not be available on the machine for the theme to be built.
        QTest::newRow("unlisted") << "macos" << false << "macos"
                                  << "macos"
                                  << "";
    }
    void namesAndTooltips()
    {
        QFETCH(QString, key);
        QFETCH(bool, isDefault);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, tooltip);
        const SystemTheme theme(key, m_startupPalette, isDefault);
        QCOMPARE(theme.id(), id);
        QCOMPARE(theme.name(), name);
        QCOMPARE(theme.tooltip(), tooltip);
        QCOMPARE(theme.qtTheme(), key);
        QVERIFY(!theme.hasStyleSheet());
        QCOMPARE(theme.fadeColor(), QColor(0x808080));
        QCOMPARE(theme.fadeAmount(), 0.5);
    }

    // The native list is compared as spelled: the factory's "Windows" is not the native "windows".
    void palettes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<bool>("native");
        // The default flag alone makes a theme native, whatever style the machine started with.
        QTest::newRow("system") << m_startupStyle << true << true;
        QTest::newRow("windows") << "windows" << false << true;
        QTest::newRow("Windows") << "Windows" << false << false;
        QTest::newRow("Fusion") << "Fusion" << false << false;
    }
    void palettes()
    {
        QFETCH(QString, key);
        QFETCH(bool, isDefault);
        QFETCH(bool, native);
        const SystemTheme theme(key, m_startupPalette, isDefault);
        // The factory hands over a new object that the caller owns. It ignores the case of the
        // key, so "windows" and "Windows" create the same style and only the theme's own
        // comparison tells them apart.
        const std::unique_ptr<QStyle> style(QStyleFactory::create(key));
        const QPalette expected = native ? m_startupPalette : style->standardPalette();
        QCOMPARE(theme.colorScheme().color(QPalette::Window), expected.color(QPalette::Window));
        QCOMPARE(theme.colorScheme(), expected);
    }

    void firstApplicationOfANativeThemeInstallsOnlyTheStyle()
    {
        const QPalette platform = QApplication::palette();
        // A planted value: it has to survive the calls with true and be gone after the call with
        // false.
        QDir::setSearchPaths(QStringLiteral("theme"), {QStringLiteral("/somewhere")});

        // "Windows" is not native as spelled, so here it is the default flag that makes it so.
        SystemTheme theme(QStringLiteral("Windows"), m_startupPalette, true);
        theme.apply(true);
        // The factory names a style after its key in lower case.
        QCOMPARE(QApplication::style()->objectName(), QStringLiteral("windows"));
        QCOMPARE(QApplication::palette(), platform);
        QCOMPARE(QDir::searchPaths(QStringLiteral("theme")), QStringList{QStringLiteral("/somewhere")});
        qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        // Repeating the call with a sheet in place shows that start-up leaves the sheet alone as
        // well.
        theme.apply(true);
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));

        // An ordinary application does what start-up held back: it installs the marked palette,
        // clears the sheet and empties the search paths.
        theme.apply(false);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x123456));
        QVERIFY(qApp->styleSheet().isEmpty());
        QVERIFY(QDir::searchPaths(QStringLiteral("theme")).isEmpty());
    }

    void aStyleThatIsNotNativeSetsItsPaletteAtStartUp()
    {
        qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        SystemTheme theme(QStringLiteral("Windows"), m_startupPalette, false);
        // The same key and start-up argument as in the test above, but without the default flag.
        // Now the palette is installed and the sheet is cleared even at start-up.
        theme.apply(true);
        const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
        QCOMPARE(QApplication::palette().color(QPalette::Window), windows->standardPalette().color(QPalette::Window));
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void aKeyTheFactoryDoesNotOfferKeepsTheGivenPalette()
    {
        // The factory returns null for an unknown key, so there is no standard palette to take and
        // the given one stays.
        SystemTheme theme(QStringLiteral("NoSuchStyle"), m_startupPalette, false);
        QCOMPARE(theme.colorScheme(), m_startupPalette);
        theme.apply(false);
        // Applying such a theme must still leave the application with a named style in place.
        QVERIFY(!QApplication::style()->objectName().isEmpty());
    }
};

QTEST_MAIN(SystemThemeTest)
#include "SystemThemeTest.moc"
