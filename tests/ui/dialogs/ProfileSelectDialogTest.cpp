/*
 * Checks which account the profile chooser returns and which of its optional parts it shows. The
 * tests fill the launcher's shared account list, open a dialog on it and compare the selected
 * account with the pointers kept in m_accounts. Where a test needs exec(), it first hands
 * whenModal() the clicks to make, since exec() blocks until the dialog closes. cleanup() empties
 * the shared list after each test function, so each one starts without accounts.
 */
#include "ui/dialogs/ProfileSelectDialog.h"

#include "AccountDialogsSupport.h"
#include "accounts/AccountList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace AccountDialogs;

class ProfileSelectDialogTest : public QObject {
    Q_OBJECT

    AppData m_data;
    // Kept in the same order as the rows of the account list: 0 is Alex, 1 is Steve, the default,
    // and 2 is Notch.
    QList<MinecraftAccountPtr> m_accounts;

    static AccountList* accounts() { return launcherApplication()->accounts(); }
    static QListView* view(QDialog& dialog) { return dialog.findChild<QListView*>(QStringLiteral("view")); }
    static QPushButton* button(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(which);
    }
    void addAccounts()
    {
        for (const char* name : {"Alex", "Steve", "Notch"}) {
            m_accounts.append(MinecraftAccount::createOffline(QString::fromLatin1(name)));
            accounts()->addAccount(m_accounts.last());
        }
        // The default is not the first row: the choice must not follow it.
        accounts()->setDefaultAccount(m_accounts.at(1));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_data.prepare()); }
    // The default is cleared before its account is removed. Removing row 0 until none is left
    // avoids indexes that go stale as the rows move up.
    void cleanup()
    {
        accounts()->setDefaultAccount(nullptr);
        while (accounts()->rowCount() > 0)
            accounts()->removeAccount(accounts()->index(0));
        m_accounts.clear();
    }

    // The first row is current; OK chooses it, Cancel leaves nothing chosen.
    void okChoosesTheCurrentRowAndCancelNothing()
    {
        addAccounts();
        {
            ProfileSelectDialog dialog(QStringLiteral("Which account would you like to use?"), ProfileSelectDialog::ShowGlobalDefault);
            QCOMPARE(view(dialog)->currentIndex().row(), 0);
            whenModal(&dialog, [&dialog] { button(dialog, QDialogButtonBox::Ok)->click(); });
            dialog.exec();
            // Alex at row 0 is expected, although Steve is the default account.
            QCOMPARE(dialog.selectedAccount(), m_accounts.first());
        }
        // Row 0 is current here as well, so a null account shows that Cancel discards the
        // selection and does not merely find none.
        ProfileSelectDialog dialog(QString(), 0);
        whenModal(&dialog, [&dialog] { button(dialog, QDialogButtonBox::Cancel)->click(); });
        dialog.exec();
        QVERIFY(dialog.selectedAccount().isNull());
        QVERIFY(!dialog.useAsGlobalDefault());
        QVERIFY(!dialog.useAsInstDefaullt());
    }

    void doubleClickChooses()
    {
        addAccounts();
        ProfileSelectDialog dialog(QString(), 0);
        // The row's rectangle is read inside the callback, when the dialog is open and the view
        // has been laid out. visualRect() uses viewport coordinates, so the clicks go to the
        // viewport and not to the list.
        whenModal(&dialog, [&dialog] {
            QListView* list = view(dialog);
            const QRect row = list->visualRect(list->model()->index(2, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        });
        dialog.exec();
        // Row 2 is neither the initial row nor the default, so Notch can only come from the mouse;
        // no button was pressed to close the dialog.
        QCOMPARE(dialog.selectedAccount(), m_accounts.at(2));
        QVERIFY(!dialog.isVisible());
    }

    // No accounts, or the selection cleared: OK closes the window and nothing is chosen.
    void okWithoutSelection()
    {
        // Must come before addAccounts(), while the list is still empty.
        ProfileSelectDialog empty(QString(), 0);
        whenModal(&empty, [&empty] { button(empty, QDialogButtonBox::Ok)->click(); });
        empty.exec();
        QVERIFY(empty.selectedAccount().isNull());

        addAccounts();
        ProfileSelectDialog dialog(QString(), 0);
        whenModal(&dialog, [&dialog] {
            // clearSelection() leaves the current index where it was, so a dialog that went by the
            // current index alone would still return Alex here.
            view(dialog)->clearSelection();
            button(dialog, QDialogButtonBox::Ok)->click();
        });
        dialog.exec();
        QVERIFY(dialog.selectedAccount().isNull());
    }

    // The default account's check mark means nothing here; the other data stays.
    void hidesTheDefaultMark()
    {
        addAccounts();
        ProfileSelectDialog dialog(QString(), 0);
        const QModelIndex defaultRow = view(dialog)->model()->index(1, 0);
        // The account list itself reports the mark for row 1, so its absence from the dialog's
        // model is the dialog's doing and not a missing default.
        QCOMPARE(accounts()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!defaultRow.data(Qt::CheckStateRole).isValid());
        QCOMPARE(defaultRow.data(Qt::DisplayRole).toString(), QStringLiteral("Steve"));
        QCOMPARE(defaultRow.data(AccountList::AccountPointerRole).value<MinecraftAccountPtr>(), m_accounts.at(1));
    }

    // The rows cover no flag, one flag and both combined; the first also has an empty message, for
    // which the label must be hidden.
    void flagsShowTheBoxes_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("global") << int(ProfileSelectDialog::ShowGlobalDefault) << QStringLiteral("Which account would you like to use?");
        QTest::newRow("both") << int(ProfileSelectDialog::ShowGlobalDefault | ProfileSelectDialog::ShowInstanceDefault)
                              << QStringLiteral("Pick one.");
    }
    void flagsShowTheBoxes()
    {
        QFETCH(int, flags);
        QFETCH(QString, message);
        addAccounts();
        ProfileSelectDialog dialog(message, flags);
        // isVisible() is true only when the parents are visible too, so the dialog has to be shown
        // before the boxes are checked.
        dialog.show();
        // Bit 1 stands for the global box and bit 2 for the instance box: with both flags the
        // value is 3 and both checks expect true, while "global" expects only the first.
        QCOMPARE(dialog.findChild<QCheckBox*>(QStringLiteral("globalDefaultCheck"))->isVisible(), bool(flags & 1));
        QCOMPARE(dialog.findChild<QCheckBox*>(QStringLiteral("instDefaultCheck"))->isVisible(), bool(flags & 2));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("msgLabel"))->isVisible(), !message.isEmpty());
        // One picture is enough, so it is taken only for the data row that shows both a message
        // and a box.
        if (QTest::currentDataTag() == QLatin1String("global"))
            TestSupport::grabToPng(&dialog, QStringLiteral("profile-select-dialog"), QSize(465, 300));
    }
};

// The launcher's own Application is created here, as accounts() reaches the list through
// launcherApplication(); it has to outlive the test object declared after it.
int main(int argc, char** argv)
{
    Application app(argc, argv);
    ProfileSelectDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ProfileSelectDialogTest.moc"
