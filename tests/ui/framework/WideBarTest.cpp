/*
 * Exercises a tool bar of actions, separators and spacers that shows its actions through buttons.
 * Its order is read back in two ways: from the context menu, which needs no layout, and from the
 * buttons' x positions, which need the bar shown and its events processed. Other tests change an
 * action and look at its button, or search a rendered picture for the icons. The actions held as
 * members are shared by the tests, while each test builds its own bar.
 */
#include "ui/framework/WideBar.h"

#include "Screenshot.h"
#include "themes/GlassStyleSheet.h"
#include "ui/framework/ActionButton.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

// The menu's entries: action texts, "-" for separators.
QStringList entriesOf(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

// The action texts of the visible buttons, left to right.
QStringList buttonsOf(WideBar& bar)
{
    QList<ActionButton*> buttons;
    // isVisibleTo() tells whether a button would show if the bar did, so hidden ones drop out even
    // while the bar itself is not shown.
    for (ActionButton* button : bar.findChildren<ActionButton*>())
        if (button->isVisibleTo(&bar))
            buttons.append(button);
    // findChildren() follows the child list, which need not match the places on the bar once
    // something was inserted in the middle.
    std::sort(buttons.begin(), buttons.end(), [](ActionButton* a, ActionButton* b) { return a->x() < b->x(); });
    QStringList texts;
    for (ActionButton* button : buttons)
        texts.append(button->text());
    return texts;
}

}  // namespace

class WideBarTest : public QObject {
    Q_OBJECT

    QAction m_a{QStringLiteral("A")};
    QAction m_b{QStringLiteral("B")};
    QAction m_c{QStringLiteral("C")};
    // Serves as the anchor no bar knows in unknownAnchorsChangeNothing(), while
    // insertsNextToEntries() adds it like the others.
    QAction m_unknown{QStringLiteral("?")};

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void contextMenuMirrorsTheEntries()
    {
        WideBar bar;
        bar.addAction(&m_a);
        bar.addSeparator();
        bar.addAction(&m_b);
        // The spacer goes in front of its anchor, giving A, separator, spacer, B; the menu shows
        // it as a second "-".
        bar.insertSpacer(&m_b);
        // A menu without a parent is deleted by nobody else, so the test holds it.
        std::unique_ptr<QMenu> menu(bar.createContextMenu(nullptr, QStringLiteral("Bar")));
        QCOMPARE(entriesOf(menu.get()), (QStringList{"A", "-", "-", "B"}));
        // The menu holds the action itself and not a copy, so its state and its signals are those
        // of the bar's action.
        QCOMPARE(menu->actions().at(0), &m_a);
        QCOMPARE(menu->title(), QStringLiteral("Bar"));
    }

    void unknownAnchorsChangeNothing()
    {
        WideBar bar;
        bar.addAction(&m_a);
        bar.addSeparator();
        const int before = bar.actions().size();
        QVERIFY(!bar.insertSeparator(&m_unknown));
        // The label already has the bar as its parent and is freed with it, although the bar
        // refuses it as an entry.
        QVERIFY(!bar.insertWidgetBefore(&m_unknown, new QLabel(QStringLiteral("x"), &bar)));
        // A plain separator is no anchor either.
        QVERIFY(!bar.insertSeparator(nullptr));
        bar.insertActionBefore(&m_unknown, &m_b);
        bar.insertActionAfter(&m_unknown, &m_b);
        bar.insertSpacer(&m_unknown);
        bar.removeAction(&m_unknown);
        bar.removeAction(nullptr);
        // The count covers the bar's own actions and the menu below its entries; refused calls may
        // leave a trace in neither.
        QCOMPARE(bar.actions().size(), before);
        std::unique_ptr<QMenu> menu(bar.createContextMenu());
        QCOMPARE(entriesOf(menu.get()), (QStringList{"A", "-"}));
    }

    void insertsNextToEntries()
    {
        WideBar bar;
        bar.addAction(&m_a);
        // The order grows from A C to A B C, then A - B C with the separator, and at last A ? - B
        // C.
        bar.insertActionAfter(&m_a, &m_c);
        bar.insertActionBefore(&m_c, &m_b);
        QAction* separator = bar.insertSeparator(&m_b);
        QVERIFY(separator);
        // The separator returned above is an anchor of its own, and further down it can also be
        // removed like an action.
        bar.insertActionBefore(separator, &m_unknown);
        std::unique_ptr<QMenu> menu(bar.createContextMenu());
        QCOMPARE(entriesOf(menu.get()), (QStringList{"A", "?", "-", "B", "C"}));

        bar.removeAction(&m_unknown);
        bar.removeAction(separator);
        bar.removeAction(&m_b);
        // Removing left A C, and an action taken out may come back at another place.
        bar.insertActionAfter(&m_c, &m_b);
        menu.reset(bar.createContextMenu());
        QCOMPARE(entriesOf(menu.get()), (QStringList{"A", "C", "B"}));
        bar.resize(400, 40);
        // The buttons get their x positions from the layout, so the bar is shown and its events
        // are processed before they are compared.
        bar.show();
        QApplication::processEvents();
        QCOMPARE(buttonsOf(bar), (QStringList{"A", "C", "B"}));
    }

    void buttonsFollowTheirActions()
    {
        WideBar bar;
        QAction action(QStringLiteral("Launch"));
        bar.addAction(&action);
        auto* button = bar.findChild<ActionButton*>();
        QCOMPARE(button->text(), QStringLiteral("Launch"));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);

        action.setText(QStringLiteral("Play"));
        action.setToolTip(QStringLiteral("Start the game"));
        action.setEnabled(false);
        // No event pass lies between, so the button follows its action at once.
        QCOMPARE(button->text(), QStringLiteral("Play"));
        QCOMPARE(button->toolTip(), QStringLiteral("Start the game"));
        QVERIFY(!button->isEnabled());
        action.setVisible(false);
        QVERIFY(button->isHidden());
        // Also once the bar has laid itself out again.
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        bar.resize(300, 40);
        QApplication::processEvents();
        QVERIFY(!button->isVisibleTo(&bar));

        // A disabled button ignores click(), so the action is enabled again first.
        action.setEnabled(true);
        action.setVisible(true);
        int triggered = 0;
        connect(&action, &QAction::triggered, this, [&triggered] { ++triggered; });
        button->click();
        // Exactly one: the click must reach the action, and not along two paths.
        QCOMPARE(triggered, 1);

        QMenu menu;
        // In this mode the button's main part still triggers the action, and only its arrow opens
        // the menu.
        action.setMenu(&menu);
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(button->menu(), &menu);
    }

    // A menu given to the action after its button was shown gets the room of one given before.
    void aLateMenuKeepsTheTextWhole()
    {
        QWidget bars;
        bars.setStyleSheet(glassStyleSheet());
        auto* early = new WideBar(&bars);
        auto* late = new WideBar(&bars);
        QAction earlyAction(QStringLiteral("Check for Updates"));
        QAction lateAction(QStringLiteral("Check for Updates"));
        QMenu menu;
        menu.addAction(QStringLiteral("Update All"));
        // One menu serves both actions: this one has it before its button exists, the other gets
        // it once its button is on screen.
        earlyAction.setMenu(&menu);
        early->addAction(&earlyAction);
        late->addAction(&lateAction);
        bars.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bars));
        lateAction.setMenu(&menu);
        auto* earlyButton = early->findChild<ActionButton*>();
        auto* lateButton = late->findChild<ActionButton*>();
        QCOMPARE(lateButton->popupMode(), QToolButton::MenuButtonPopup);
        // A size hint kept from before the menu came would lack the room for the arrow.
        QCOMPARE(lateButton->sizeHint(), earlyButton->sizeHint());
        // Equal hints alone would also pass if both were too narrow, so the width is compared with
        // the text as well.
        QVERIFY(lateButton->sizeHint().width() > lateButton->fontMetrics().horizontalAdvance(lateAction.text()) + 18);
    }

    // Every button shows its icon.
    void screenshot()
    {
        WideBar bar(QStringLiteral("Instance"));
        const QStringList names{"launch", "settings", "rename", "copy", "export", "delete"};
        QList<QAction*> actions;
        for (const QString& name : names) {
            // "launch" names the icon and becomes the text "Launch". The bar is the parent and
            // frees the actions.
            actions.append(new QAction(QIcon::fromTheme(name), name.at(0).toUpper() + name.mid(1), &bar));
            bar.addAction(actions.last());
        }
        // The separator lands before Rename, the spacer before Delete.
        bar.insertSeparator(actions.at(2));
        bar.insertSpacer(actions.last());
        const QImage picture = TestSupport::grabToPng(&bar, QStringLiteral("wide-bar"), QSize(720, 40));
        // The bottom right corner pixel is taken as the background, so nothing may be drawn there.
        const QColor background = picture.pixelColor(picture.width() - 1, picture.height() - 1);
        for (ActionButton* button : bar.findChildren<ActionButton*>()) {
            // The icon stands at the button's left, beside its text.
            const QRect iconArea(button->x() + 2, button->y() + 2, bar.iconSize().width() + 4, button->height() - 4);
            QVERIFY2(TestSupport::hasPixelsOtherThan(picture, iconArea, background), qPrintable(button->text()));
        }
    }
};

QTEST_MAIN(WideBarTest)
#include "WideBarTest.moc"
