/*
 * Runs the version dialog in its modal loop against a list whose loads the test finishes by hand.
 * exec() blocks, so execWith posts the scenario as a zero timer, and the scenario plays both
 * server and user from inside the loop. The result of a run is checked once exec() has returned.
 * The last test never opens the dialog and reads only the state its constructor left.
 */
#include "ui/framework/VersionSelectDialog.h"

#include "Screenshot.h"
#include "TestVersionList.h"
#include "ui/framework/VersionSelectWidget.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

const BaseVersionList::RoleList metadataRoles{
    BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,     BaseVersionList::VersionIdRole, BaseVersionList::TypeRole,
    BaseVersionList::SortRole,           BaseVersionList::RecommendedRole, BaseVersionList::LatestRole,    Meta::VersionList::TimeRole};

// Fifty game versions, the newest one the latest and two releases recommended, as a metadata list has them.
QList<TestVersionList::Row> fiftyVersions()
{
    QList<TestVersionList::Row> rows;
    // 48 gives 1.9.3 (48 / 5 = 9, 48 % 5 = 3) with the sort key 480; 45 and 40 give the
    // recommended 1.9.0 and 1.8.0.
    for (int minor = 1; minor <= 50; ++minor) {
        auto row = TestVersionList::row(QStringLiteral("1.%1.%2").arg(minor / 5).arg(minor % 5), minor * 10, minor == 45 || minor == 40,
                                        minor == 50);
        if (minor % 7 == 0)
            row[BaseVersionList::TypeRole] = QStringLiteral("snapshot");
        rows.append(row);
    }
    return rows;
}

// Runs the scenario once the dialog's own loop has started, then ends the loop if the scenario did not.
int execWith(VersionSelectDialog& dialog, const std::function<void()>& scenario)
{
    // A zero timer fires only in a running event loop, here the one inside exec(). With the dialog
    // as context, the call is dropped if the dialog dies first.
    QTimer::singleShot(0, &dialog, [&dialog, scenario] {
        scenario();
        // A failed check leaves the scenario early; without this reject exec() would then never
        // return.
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

}  // namespace

class VersionSelectDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::useBuiltInIconTheme(); }

    void showsTheListWithItsMarks()
    {
        TestVersionList list(metadataRoles);
        list.setRows(fiftyVersions());
        list.setRowsOnLoad(fiftyVersions());
        VersionSelectDialog dialog(&list, QStringLiteral("Choose Minecraft version"), nullptr);
        // 1.9.3 is neither recommended nor newest, so finding it selected below shows that this
        // call was followed.
        dialog.setCurrentVersion(QStringLiteral("1.9.3"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Choose Minecraft version"));
        auto* refresh = dialog.findChild<QPushButton*>(QStringLiteral("refreshButton"));
        QCOMPARE(refresh->text(), QStringLiteral("&Refresh"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Reloads the version list."));

        execWith(dialog, [&] {
            // Every showing loads through the list's task, never from the source.
            QCOMPARE(list.loadRequests, QList<bool>{false});
            list.task()->succeed();
            QCOMPARE(dialog.selectedVersion()->name(), QStringLiteral("1.9.3"));
            TestSupport::grabToPng(&dialog, QStringLiteral("version-select-dialog"), QSize(480, 420));

            // The button's load passes true where the showing passed false.
            refresh->click();
            QCOMPARE(list.loadRequests, (QList<bool>{false, true}));
            list.task()->succeed();
        });
    }

    void doubleClickAccepts()
    {
        TestVersionList list(metadataRoles);
        list.setRowsOnLoad(fiftyVersions());
        VersionSelectDialog dialog(&list, QStringLiteral("Choose"), nullptr);
        const int result = execWith(dialog, [&] {
            list.task()->succeed();
            // Lets the view lay out the new rows, whose places visualRect() reads below.
            QCoreApplication::processEvents();
            QTreeView* view = dialog.findChild<VersionSelectWidget*>()->view();
            // Newest first, the rows begin 1.10.0, 1.9.4, 1.9.3, so index 2 is 1.9.3.
            const QModelIndex third = view->model()->index(2, 0);
            view->scrollTo(third);
            const QPoint middle = view->visualRect(third).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, middle);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, middle);
        });
        // execWith rejects a dialog that is still open, so Accepted can only come from the double
        // click.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.selectedVersion()->name(), QStringLiteral("1.9.3"));
    }

    void notCancelableDisablesCancel()
    {
        TestVersionList list;
        VersionSelectDialog dialog(&list, QStringLiteral("Choose"), nullptr, false);
        QPushButton* cancel = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel);
        QVERIFY(!cancel->isEnabled());
        // The dialog is not shown, so isVisible() would be false anyway; isHidden() tells whether
        // the button itself was hidden.
        QVERIFY(!cancel->isHidden());
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    }
};

QTEST_MAIN(VersionSelectDialogTest)
#include "VersionSelectDialogTest.moc"
