/*
 * Drives ReviewMessageBox through its public calls and its child widgets, which are found by
 * object name or type. The tests build their own box, mostly fill it with entries made by
 * resource(), and read the result back through row() and detailsOf() or through
 * deselectedResources(). Row indices follow the order of the appendResource() calls, so reordering
 * those calls changes what the checks look at. The clipboard is the one piece of state that
 * outlives a box.
 */
#include "ui/dialogs/ReviewMessageBox.h"

#include "Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTreeWidget>

namespace {

using Info = ReviewMessageBox::res_info;

// The file name is derived from the name by lower-casing alone, so "Fabric API" gives "fabric
// api-1.0.jar" with its space kept.
Info resource(const QString& name, QStringList requiredBy = {}, bool enabled = true)
{
    return {
        name,   name.toLower() + QStringLiteral("-1.0.jar"), QStringLiteral("Modrinth"), std::move(requiredBy), QStringLiteral("Release"),
        enabled};
}

// The texts of the row's children, each followed by its own children's texts in brackets.
QStringList detailsOf(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; i < row->childCount(); i++) {
        const QTreeWidgetItem* child = row->child(i);
        QString text = child->text(0);
        QStringList below;
        for (int j = 0; j < child->childCount(); j++)
            below << child->child(j)->text(0);
        // A detail without children keeps its plain text, which tells "Required by: Sodium" (one
        // row) from "Required by: [Sodium, Indium, Iris]" (a row with three children).
        if (!below.isEmpty())
            text += QStringLiteral(" [%1]").arg(below.join(QStringLiteral(", ")));
        texts << text;
    }
    return texts;
}

}  // namespace

class ReviewMessageBoxTest : public QObject {
    Q_OBJECT

    static QTreeWidget* tree(ReviewMessageBox& box) { return box.findChild<QTreeWidget*>(QStringLiteral("modTreeWidget")); }
    // Resources hang below a single top-level item, so i counts appended resources from 0. That
    // item must exist, as the result of topLevelItem(0) is used unchecked.
    static QTreeWidgetItem* row(ReviewMessageBox& box, int i) { return tree(box)->topLevelItem(0)->child(i); }
    static QPushButton* toggle(ReviewMessageBox& box) { return box.findChild<QPushButton*>(QStringLiteral("toggleDepsButton")); }

private Q_SLOTS:
    void textsNameTheKind()
    {
        ReviewMessageBox box(nullptr, QStringLiteral("Confirm mods to download"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Confirm mods to download"));
        // The constructor's title lasts only until this call, which builds a new one from the
        // given word.
        box.retranslateUi(QStringLiteral("mods"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Confirm mods selection"));
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("explainLabel"))->text(),
                 QStringLiteral("You're about to download the following mods:"));
        QCOMPARE(box.findChild<QLabel*>(QStringLiteral("onlyCheckedLabel"))->text(),
                 QStringLiteral("Only mods with a check will be downloaded!"));
    }

    void rowsShowFileProviderDependantsAndType()
    {
        ReviewMessageBox box(nullptr, QString());
        box.appendResource(resource(QStringLiteral("Sodium")));
        // The box is not shown in this test, so isVisible() would be false either way; isHidden()
        // reports the button's own state. The button appears with the first resource that names a
        // dependant.
        QVERIFY(toggle(box)->isHidden());
        box.appendResource(resource(QStringLiteral("Indium"), {QStringLiteral("Sodium")}));
        QVERIFY(!toggle(box)->isHidden());
        box.appendResource(resource(QStringLiteral("Fabric API"), {"Sodium", "Indium", "Iris"}));

        QCOMPARE(row(box, 0)->text(0), QStringLiteral("Sodium"));
        // With no dependants the "Required by" row is left out, so "Version Type" moves up from
        // index 3 to index 2.
        QCOMPARE(detailsOf(row(box, 0)), QStringList({"Filename: sodium-1.0.jar", "Provider: Modrinth", "Version Type: Release"}));
        QCOMPARE(detailsOf(row(box, 1)),
                 QStringList({"Filename: indium-1.0.jar", "Provider: Modrinth", "Required by: Sodium", "Version Type: Release"}));
        QCOMPARE(detailsOf(row(box, 2)), QStringList({"Filename: fabric api-1.0.jar", "Provider: Modrinth",
                                                      "Required by: [Sodium, Indium, Iris]", "Version Type: Release"}));
        QVERIFY(row(box, 0)->isExpanded());
        // A null check state means the detail row has no check box at all, unlike one that is
        // merely unchecked.
        QVERIFY(row(box, 0)->child(0)->data(0, Qt::CheckStateRole).isNull());
    }

    void uncheckedRowsAreDeselected()
    {
        ReviewMessageBox box(nullptr, QString());
        box.appendResource(resource(QStringLiteral("Sodium")));
        box.appendResource(resource(QStringLiteral("Lithium"), {}, false));
        QCOMPARE(row(box, 1)->checkState(0), Qt::Unchecked);
        QCOMPARE(row(box, 1)->toolTip(0), QStringLiteral("Mod was disabled as it may be already installed."));
        QCOMPARE(box.deselectedResources(), QStringList({"Lithium"}));

        // Unchecking the root reaches the resource rows: Sodium joins Lithium in the list, in row
        // order, and the root itself is not listed.
        tree(box)->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        QCOMPARE(box.deselectedResources(), QStringList({"Sodium", "Lithium"}));
    }

    void twoTogglesCheckEveryDependencyAgain()
    {
        ReviewMessageBox box(nullptr, QString());
        box.appendResource(resource(QStringLiteral("Sodium")));
        box.appendResource(resource(QStringLiteral("Indium"), {QStringLiteral("Sodium")}));
        // Starts unchecked while Indium starts checked, so the first click meets mixed states.
        box.appendResource(resource(QStringLiteral("Fabric API"), {QStringLiteral("Sodium")}, false));
        toggle(box)->click();
        // The click sets one state for all dependencies instead of inverting each, or Fabric API
        // would now be checked. Sodium has no dependants and stays selected.
        QCOMPARE(box.deselectedResources(), QStringList({"Indium", "Fabric API"}));
        // Mixes the states again by hand; the second click must still end with both dependencies
        // checked.
        row(box, 1)->setCheckState(0, Qt::Checked);
        toggle(box)->click();
        QVERIFY(box.deselectedResources().isEmpty());
    }

    void collapsingTheRootFoldsEveryResource()
    {
        ReviewMessageBox box(nullptr, QString());
        box.appendResource(resource(QStringLiteral("Sodium")));
        box.appendResource(resource(QStringLiteral("Lithium")));
        QTreeWidgetItem* top = tree(box)->topLevelItem(0);
        top->setExpanded(false);
        // The root reopens at once and the collapse is passed on to the rows. Without the
        // reopening, the second setExpanded(false) would change nothing.
        QVERIFY(top->isExpanded());
        QVERIFY(!row(box, 0)->isExpanded() && !row(box, 1)->isExpanded());
        // The same action works as a switch: rows that were folded by the first collapse unfold on
        // the second.
        top->setExpanded(false);
        QVERIFY(row(box, 0)->isExpanded() && row(box, 1)->isExpanded());
    }

    void copyTakesTheBareValue_data()
    {
        QTest::addColumn<int>("detail");
        QTest::addColumn<QString>("copied");
        // -1 stands for the resource row itself; other values index its details. Index 2 is
        // "Required by" only because the resource has a dependant.
        QTest::newRow("resource row") << -1 << "Indium";
        QTest::newRow("filename") << 0 << "indium-1.0.jar";
        QTest::newRow("required by") << 2 << "Sodium";
    }
    void copyTakesTheBareValue()
    {
        QFETCH(int, detail);
        QFETCH(QString, copied);
        ReviewMessageBox box(nullptr, QString());
        box.appendResource(resource(QStringLiteral("Indium"), {QStringLiteral("Sodium")}));
        QShortcut* copy = tree(box)->findChild<QShortcut*>();
        QVERIFY(copy);
        QCOMPARE(copy->key(), QKeySequence(QKeySequence::Copy));

        // A known text replaces whatever an earlier data row copied. No item has been made current
        // yet, so activating the shortcut must leave it alone.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        emit copy->activated();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));

        // For detail 2 the row reads "Required by: Sodium" and only "Sodium" may reach the
        // clipboard.
        tree(box)->setCurrentItem(detail < 0 ? row(box, 0) : row(box, 0)->child(detail), 0);
        emit copy->activated();
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    void endings()
    {
        ReviewMessageBox box(nullptr, QString());
        box.show();
        QDialogButtonBox* buttons = box.findChild<QDialogButtonBox*>();
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
        // Acceptance is tried first because a new dialog's result is 0, the same value as
        // Rejected.
        buttons->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(box.result(), int(QDialog::Accepted));
        box.show();
        QTest::keyClick(&box, Qt::Key_Escape);
        QCOMPARE(box.result(), int(QDialog::Rejected));
    }

    void screenshot()
    {
        // With a null parent no other object deletes the box, so the unique_ptr does.
        std::unique_ptr<ReviewMessageBox> box(ReviewMessageBox::create(nullptr, QStringLiteral("Confirm mods to download")));
        box->retranslateUi(QStringLiteral("mods"));
        // The three entries give a row without dependants, one with a nested list of two, and an
        // unchecked one.
        box->appendResource(resource(QStringLiteral("Sodium")));
        box->appendResource(resource(QStringLiteral("Fabric API"), {QStringLiteral("Sodium"), QStringLiteral("Lithium")}));
        box->appendResource(resource(QStringLiteral("Lithium"), {}, false));
        const QImage picture = TestSupport::grabToPng(box.get(), QStringLiteral("review-message-box"), QSize(620, 420));
        QCOMPARE(picture.size(), QSize(620, 420));
    }
};

// Supplies main() with the application object that widgets need. The .moc include follows because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ReviewMessageBoxTest)
#include "ReviewMessageBoxTest.moc"
