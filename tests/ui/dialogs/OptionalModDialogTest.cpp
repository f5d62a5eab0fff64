// The choice of a pack's optional files: every box starts unticked, the buttons tick or untick all,
// activating an item toggles it, and the result is the ticked texts in list order.

#include "Screenshot.h"
#include "ui/dialogs/OptionalModDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Returns null if no list widget has the object name "list", so the tests depend on that name in
// the form.
QListWidget* listOf(OptionalModDialog& dialog)
{
    return dialog.findChild<QListWidget*>(QStringLiteral("list"));
}

QPushButton* button(OptionalModDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

}  // namespace

// Each test builds its own dialog without a parent, so ticks set in one never carry over to
// another.
class OptionalModDialogTest : public QObject {
    Q_OBJECT

    const QStringList m_files{"mods/x.jar", "resourcepacks/Faithful.zip", "mods/x.jar"};

private Q_SLOTS:
    // Rows must match m_files by position, including the repeated path at rows 0 and 2, which must
    // not be merged.
    void formAndTexts()
    {
        OptionalModDialog dialog(nullptr, m_files);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Optional Mods"));
        QCOMPARE(button(dialog, "selectAllButton")->text(), QStringLiteral("Select All"));
        QCOMPARE(button(dialog, "clearAllButton")->text(), QStringLiteral("Deselect All"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Unchecked mods will be disabled."));
        QListWidget* list = listOf(dialog);
        QCOMPARE(list->count(), 3);
        for (int row = 0; row < list->count(); ++row) {
            QCOMPARE(list->item(row)->text(), m_files.at(row));
            QCOMPARE(list->item(row)->checkState(), Qt::Unchecked);
        }
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("optional-mod-dialog"), QSize(550, 310));
        QVERIFY(!picture.isNull());
    }

    void resultIsTheTickedFilesInOrder()
    {
        OptionalModDialog dialog(nullptr, m_files);
        QCOMPARE(dialog.getResult(), QStringList());
        // With all three ticked the result has three strings, "mods/x.jar" twice; collecting them
        // in a set would lose one and the order.
        button(dialog, "selectAllButton")->click();
        // Two items of the same text each count.
        QCOMPARE(dialog.getResult(), m_files);
        button(dialog, "clearAllButton")->click();
        QCOMPARE(dialog.getResult(), QStringList());
        // Setting the check state directly, without the buttons or activation, shows that
        // getResult() reflects the state of the items themselves.
        listOf(dialog)->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(dialog.getResult(), QStringList{"resourcepacks/Faithful.zip"});
    }

    void activatingAnItemTogglesIt()
    {
        OptionalModDialog dialog(nullptr, m_files);
        QListWidget* list = listOf(dialog);
        // The signal is emitted by hand because whether one click or two activates an item depends
        // on the platform style.
        emit list->itemActivated(list->item(0));
        // Only one "mods/x.jar" comes back although row 2 has the same text: the toggle applies to
        // the activated item, not to its text.
        QCOMPARE(dialog.getResult(), QStringList{"mods/x.jar"});
        emit list->itemActivated(list->item(0));
        QCOMPARE(dialog.getResult(), QStringList());
    }

    void okAcceptsAndCancelRejects()
    {
        OptionalModDialog dialog(nullptr, m_files);
        auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        // OK goes first because a new QDialog already has the result Rejected; Cancel is then seen
        // to change 1 back to 0. Neither click needs the dialog to be shown or run by exec().
        buttons->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        buttons->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

// Supplies a main() with a plain QApplication, which is enough as these tests use no launcher
// settings or accounts.
QTEST_MAIN(OptionalModDialogTest)
#include "OptionalModDialogTest.moc"
