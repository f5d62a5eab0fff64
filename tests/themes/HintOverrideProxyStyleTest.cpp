// The four style hints every theme changes, and the name its style answers with.

#include "themes/HintOverrideProxyStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

// Wraps styles from Qt's factory in HintOverrideProxyStyle and compares their answers with fixed
// values or with an unwrapped style of the same kind. The first two tests use local styles and
// leave the application alone; the last installs wrappers as the application's style and reads
// back their names.
class HintOverrideProxyStyleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fourHintsAreFixed_data()
    {
        QTest::addColumn<int>("hint");
        QTest::addColumn<int>("value");
        QTest::newRow("combo box popup") << int(QStyle::SH_ComboBox_Popup) << 0;
        QTest::newRow("activate on single click") << int(QStyle::SH_ItemView_ActivateItemOnSingleClick) << 0;
        // These two values are sets of mouse buttons: 5 is left (1) plus middle (4), and 2 is
        // right.
        QTest::newRow("slider absolute buttons") << int(QStyle::SH_Slider_AbsoluteSetButtons) << 5;
        QTest::newRow("slider page buttons") << int(QStyle::SH_Slider_PageSetButtons) << 2;
    }
    void fourHintsAreFixed()
    {
        QFETCH(int, hint);
        QFETCH(int, value);
        HintOverrideProxyStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        QCOMPARE(style.styleHint(QStyle::StyleHint(hint)), value);
        QComboBox combo;
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        // Asked again with an option and a widget, because a style may answer differently once it
        // knows the control, as Fusion does for the combo box popup.
        QCOMPARE(style.styleHint(QStyle::StyleHint(hint), &option, &combo), value);
    }

    void otherHintsComeFromTheWrappedStyle()
    {
        std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        HintOverrideProxyStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
        QComboBox combo;
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        // Fusion itself opens a combo box that cannot be edited as a popup.
        QVERIFY(plain->styleHint(QStyle::SH_ComboBox_Popup, &option, &combo) != 0);
        // Hints outside the four fixed ones must match plain Fusion, with and without a widget.
        for (const QStyle::StyleHint hint :
             {QStyle::SH_Menu_SubMenuPopupDelay, QStyle::SH_ToolTip_WakeUpDelay, QStyle::SH_ComboBox_ListMouseTracking,
              QStyle::SH_DialogButtonLayout, QStyle::SH_ScrollBar_Transient}) {
            QCOMPARE(style.styleHint(hint), plain->styleHint(hint));
            QCOMPARE(style.styleHint(hint, nullptr, &combo), plain->styleHint(hint, nullptr, &combo));
        }
    }

    void answersWithTheWrappedStylesName()
    {
        // Kept before the first change, as the last check compares against it.
        const QString startup = QApplication::style()->objectName();
        // The application takes ownership of the style it is given and deletes the one it
        // replaces.
        QApplication::setStyle(new HintOverrideProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))));
        QCOMPARE(QApplication::style()->objectName(), QStringLiteral("windows"));
        QApplication::setStyle(new HintOverrideProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
        QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
        // A key the factory does not offer gives the default style.
        QApplication::setStyle(new HintOverrideProxyStyle(QStyleFactory::create(QStringLiteral("NoSuchStyle"))));
        QCOMPARE(QApplication::style()->objectName(), startup);
        // Rules out that the comparison above passed merely because both names were empty.
        QVERIFY(!startup.isEmpty());
    }
};

QTEST_MAIN(HintOverrideProxyStyleTest)
#include "HintOverrideProxyStyleTest.moc"
