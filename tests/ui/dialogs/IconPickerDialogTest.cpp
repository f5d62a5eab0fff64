// The icon picker over the icon list of a data folder of the test's own: its categories and search,
// the cells, the order, adding by the file chooser and by drops, removing and the keys on the grid.

#include "../mainwindow/GridTestSupport.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "UrlSpy.h"
#include "services/IconList.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/framework/GuiUtil.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

// Drives an IconPickerDialog built over the running application's icon list. A test writes PNG
// files into the icon folder, has the list reread it, then works the dialog through child widgets
// found by object name and reads the result from the view's model or from selectedIconKey. init()
// prepares the data folder anew before each test, and cleanup() takes the file chooser hook away
// afterwards. Tests that call execWithSelection() block inside it, so their steps are queued
// before that call.
class IconPickerDialogTest : public QObject {
    Q_OBJECT

    GridTests::AppData m_data;
    // Remembered once before the first test and handed to prepare() before each one.
    QString m_work;

    static IconList* icons() { return launcherApplication()->icons(); }
    static QListView* view(IconPickerDialog& dialog) { return dialog.findChild<QListView*>(QStringLiteral("iconView")); }
    static QComboBox* categories(IconPickerDialog& dialog) { return dialog.findChild<QComboBox*>(QStringLiteral("contextCombo")); }
    // Compares the whole visible text, so a renamed button gives null. formAndCategories() uses
    // that as its existence check; the other callers use the pointer straight away.
    static QPushButton* button(IconPickerDialog& dialog, const QString& text)
    {
        for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons()) {
            if (button->text() == text)
                return qobject_cast<QPushButton*>(button);
        }
        return nullptr;
    }
    // Reads the view's model and not the icon list, so the keys come back with the category, the
    // search and the sort order already applied.
    static QStringList shownKeys(IconPickerDialog& dialog)
    {
        QStringList keys;
        const QAbstractItemModel* model = view(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            keys.append(model->index(row, 0).data(Qt::UserRole).toString());
        return keys;
    }
    // findText() gives -1 for a name that is not in the box, and setCurrentIndex(-1) would leave
    // no category chosen, so the name must match the entry exactly.
    static void showCategory(IconPickerDialog& dialog, const QString& name)
    {
        categories(dialog)->setCurrentIndex(categories(dialog)->findText(name));
    }
    // The index belongs to the view's own model and can go straight to visualRect() or
    // setCurrentIndex(). It is invalid when the key is filtered out, and it should be fetched
    // again after the model changes.
    static QModelIndex shown(IconPickerDialog& dialog, const QString& key)
    {
        const QAbstractItemModel* model = view(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(Qt::UserRole).toString() == key)
                return model->index(row, 0);
        }
        return {};
    }

    // A picture in the custom icon folder, or elsewhere in the data folder.
    QString writeIcon(const QString& fileName, Qt::GlobalColor color = Qt::red, const QString& folder = QStringLiteral("icons"))
    {
        // One solid colour, and larger than the drawn icon, so that cellsAndTheirOrder() can
        // measure the scaled picture by looking for its colour.
        QImage picture(128, 128, QImage::Format_ARGB32);
        picture.fill(color);
        const QString path = m_data.path(folder + QLatin1Char('/') + fileName);
        // QImage::save() does not create folders, and Downloads may not exist yet.
        QDir().mkpath(QFileInfo(path).path());
        return picture.save(path, "PNG") ? path : QString();
    }
    bool addIcons(const QStringList& fileNames)
    {
        // Stops at the first file that cannot be written, before the rescan, so the list does not
        // learn of a half-written set.
        for (const QString& name : fileNames) {
            if (writeIcon(name).isEmpty())
                return false;
        }
        // Tells the list about the change directly. Callers build a dialog and read its keys right
        // after this returns, without waiting for the folder to be noticed as changed.
        icons()->directoryChanged(icons()->getDirectory());
        return true;
    }

private Q_SLOTS:
    void initTestCase() { m_work = QDir::currentPath(); }

    void init()
    {
        QVERIFY(m_data.prepare(m_work));
        // The desktop's trash lies below XDG_DATA_HOME, so removed icons end up in share/Trash
        // inside the test folder and not in the user's own trash.
        qputenv("XDG_DATA_HOME", m_data.path(QStringLiteral("share")).toUtf8());
    }

    // The hook set in addedIconIsSelectedOnceListed() refers to that test's local variables. This
    // runs after a failed test too, so the hook cannot be called once they are gone.
    void cleanup() { GuiUtil::setFileChooserHook({}); }

    void formAndCategories()
    {
        IconPickerDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Pick icon"));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        QComboBox* box = categories(dialog);
        // All, a separator and three categories make five entries, so the categories start at
        // index 2.
        QCOMPARE(box->count(), 5);
        QCOMPARE(box->itemText(0), QStringLiteral("All"));
        // Qt marks a combo box separator by this text in the accessible description role.
        QCOMPARE(box->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
        QCOMPARE((QStringList{box->itemText(2), box->itemText(3), box->itemText(4)}), (QStringList{"Built-in", "Modpacks", "Custom"}));
        // The entry carries the category's enum value as its data, so the choice does not hang on
        // the shown text or the position.
        QCOMPARE(box->itemData(3).toInt(), int(IconPickerDialog::Modpacks));
        QCOMPARE(box->accessibleName(), QStringLiteral("Icon category"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("searchLine"))->placeholderText(), QStringLiteral("Search Icons..."));
        // The text is also the failure message, which tells which of the five buttons is missing.
        for (const char* text : {"Add Icon", "Remove Icon", "Open Folder", "OK", "Cancel"})
            QVERIFY2(button(dialog, QLatin1String(text)), text);
    }

    void categoriesAndSearchNarrowTheGrid()
    {
        // Two names start with a platform prefix, one of them in capitals, and belong under
        // Modpacks whatever their case. The third has no prefix and belongs under Custom.
        QVERIFY(addIcons({"MODRINTH_abc.png", "mine.png", "curseforge_x.png"}));
        IconPickerDialog dialog;
        QVERIFY(icons()->icon(QStringLiteral("ftb_logo"))->isBuiltIn());
        QVERIFY(shownKeys(dialog).contains(QStringLiteral("ftb_logo")));
        QVERIFY(shownKeys(dialog).contains(QStringLiteral("mine")));

        showCategory(dialog, QStringLiteral("Modpacks"));
        QStringList modpacks = shownKeys(dialog);
        // Takes the grid's order out of this check. Ignoring case puts curseforge_x before
        // MODRINTH_abc; a plain sort would put the capital M first.
        modpacks.sort(Qt::CaseInsensitive);
        QCOMPARE(modpacks, (QStringList{"curseforge_x", "MODRINTH_abc"}));
        showCategory(dialog, QStringLiteral("Custom"));
        QCOMPARE(shownKeys(dialog), QStringList{"mine"});
        showCategory(dialog, QStringLiteral("Built-in"));
        QVERIFY(shownKeys(dialog).contains(QStringLiteral("ftb_logo")));
        QVERIFY(shownKeys(dialog).contains(QStringLiteral("grass")));
        QVERIFY(!shownKeys(dialog).contains(QStringLiteral("mine")));

        showCategory(dialog, QStringLiteral("All"));
        // The text sits in the middle of MODRINTH_abc and differs from it in the case of the last
        // letter, so a match needs a search that looks inside the key and ignores case.
        dialog.findChild<QLineEdit*>(QStringLiteral("searchLine"))->setText(QStringLiteral("RINTH_A"));
        QCOMPARE(shownKeys(dialog), QStringList{"MODRINTH_abc"});
    }

    void cellsAndTheirOrder()
    {
        // Written out of order so that the sorted result means something. The backslash is an
        // ordinary character in a Unix file name, and it has to come through into the key
        // unchanged.
        QVERIFY(addIcons({"b.png", "c\\nested.png", "a.png"}));
        IconPickerDialog dialog;
        showCategory(dialog, QStringLiteral("Custom"));
        QCOMPARE(shownKeys(dialog), (QStringList{"a", "b", "c\\nested"}));
        const QModelIndex a = shown(dialog, QStringLiteral("a"));
        QCOMPARE(a.data(Qt::SizeHintRole).toSize(), QSize(100, 78));
        QCOMPARE(a.data(Qt::ToolTipRole).toString(), QStringLiteral("a"));

        // The red square of a 128 pixel picture is drawn 48 pixels wide and high.
        const QImage picture = TestSupport::grabToPng(&dialog, QStringLiteral("icon-picker-custom"), QSize(676, 555));
        // visualRect() is relative to the viewport while the picture shows the whole dialog, so
        // the cell is moved by the viewport's offset before its pixels are read.
        const QRect cell = view(dialog)->visualRect(a).translated(view(dialog)->viewport()->mapTo(&dialog, QPoint(0, 0)));
        QRect red;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                // Grows a bounding box around the pixels that are exactly red. Starting from a
                // null rectangle works because united() then returns the other one. Blended pixels
                // at an edge would not count, so a blurred or wrongly scaled icon changes the
                // size.
                if (picture.pixelColor(x, y) == QColor(Qt::red))
                    red = red.united(QRect(x, y, 1, 1));
            }
        }
        QCOMPARE(red.size(), QSize(48, 48));
    }

    void removingWorksOnUserIconsOnly()
    {
        QVERIFY(addIcons({"mine.png"}));
        IconPickerDialog dialog;
        bool checked = false;
        // Fires once execWithSelection() below runs its event loop, which is the only time the
        // open dialog can be worked on, since that call blocks.
        QTimer::singleShot(0, &dialog, [&] {
            // A failing QVERIFY returns from this lambda at once. The guard still rejects the
            // dialog then; without it execWithSelection() would not return and the test would
            // hang.
            const auto close = qScopeGuard([&] { dialog.reject(); });
            QVERIFY(dialog.isVisible());
            // The dialog opened on grass, a built-in icon, so neither the button nor the Delete
            // key may remove it.
            QVERIFY(!button(dialog, QStringLiteral("Remove Icon"))->isEnabled());
            const int before = icons()->rowCount();
            QTest::keyClick(view(dialog), Qt::Key_Delete);
            QCOMPARE(icons()->rowCount(), before);

            view(dialog)->setCurrentIndex(shown(dialog, QStringLiteral("mine")));
            QCOMPARE(dialog.selectedIconKey, QStringLiteral("mine"));
            QVERIFY(button(dialog, QStringLiteral("Remove Icon"))->isEnabled());
            QTest::keyClick(view(dialog), Qt::Key_Delete);
            // The icon leaves the list some time after the key press, so this waits for -1, the
            // index of a key that is not listed. The files are checked after that.
            QTRY_COMPARE(icons()->getIconIndex(QStringLiteral("mine")), -1);
            QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("icons/mine.png"))));
            QVERIFY(QFileInfo::exists(m_data.path(QStringLiteral("share/Trash/files/mine.png"))));
            // Reached only when each check above has passed; it also shows that the timer ran at
            // all.
            checked = true;
        });
        QCOMPARE(dialog.execWithSelection(QStringLiteral("grass")), int(QDialog::Rejected));
        QVERIFY(checked);
    }

    void addedIconIsSelectedOnceListed()
    {
        // Lies outside the icon folder, so x can only become listed if the dialog brings the file
        // in.
        const QString file = writeIcon(QStringLiteral("x.png"), Qt::blue, QStringLiteral("Downloads"));
        QString filter;
        // Answers in place of the file chooser with the file and its folder, and keeps the filter
        // that was asked for. It has to be set before the click.
        GuiUtil::setFileChooserHook([&](const GuiUtil::FileChooserRequest& request) {
            filter = request.filter;
            return GuiUtil::FileChooserAnswer{{file}, QFileInfo(file).path()};
        });
        IconPickerDialog dialog;
        button(dialog, QStringLiteral("Add Icon"))->click();
        QCOMPARE(filter, QStringLiteral("Icons (*.svg *.png *.ico *.gif *.jpg *.jpeg *.webp)"));
        // The icon is selected only when the list has picked up the new file, which is after
        // click() has returned.
        QTRY_COMPARE(dialog.selectedIconKey, QStringLiteral("x"));
        QCOMPARE(view(dialog)->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("x"));
        QVERIFY(icons()->iconFileExists(QStringLiteral("x")));
        // A later rescan of the folder keeps the choice.
        QTest::qWait(100);
        QCOMPARE(view(dialog)->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("x"));
    }

    void droppedFilesAreAdded()
    {
        const QString picture = writeIcon(QStringLiteral("dropped.png"), Qt::green, QStringLiteral("Downloads"));
        const QString text = m_data.path(QStringLiteral("Downloads/notes.txt"));
        QVERIFY(TestSupport::writeFile(text, "not an icon"));
        IconPickerDialog dialog;
        dialog.show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(text)});
        QWidget* viewport = view(dialog)->viewport();
        // Enter, move and drop are sent by hand in the order of a real drag. They go to the
        // viewport, because that is where a scroll area receives them.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // Waiting for the picture comes first. Checked straight after the drop, the missing
        // notes.txt would prove nothing, as the files might not have been handled yet.
        QTRY_VERIFY(icons()->iconFileExists(QStringLiteral("dropped")));
        QVERIFY(!QFileInfo::exists(m_data.path(QStringLiteral("icons/notes.txt"))));
    }

    void chosenAndUnknownKeys()
    {
        QVERIFY(addIcons({"mine.png"}));
        {
            IconPickerDialog dialog;
            // Has to exist before execWithSelection(), which blocks until the dialog is answered.
            ModalAnswers modal({ModalAnswers::accept()});
            QCOMPARE(dialog.execWithSelection(QStringLiteral("no-such-icon")), int(QDialog::Accepted));
            // A key that no icon has is handed back as it came, so accepting without a choice does
            // not change it.
            QCOMPARE(dialog.selectedIconKey, QStringLiteral("no-such-icon"));
        }
        IconPickerDialog dialog;
        // The dialog opens on grass, so a result of mine can only come from these clicks: the
        // first selects the cell, the double click accepts the dialog.
        ModalAnswers modal({[&](QWidget*) {
            const QModelIndex mine = shown(dialog, QStringLiteral("mine"));
            const QPoint centre = view(dialog)->visualRect(mine).center();
            QTest::mouseClick(view(dialog)->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(view(dialog)->viewport(), Qt::LeftButton, {}, centre);
        }});
        QCOMPARE(dialog.execWithSelection(QStringLiteral("grass")), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedIconKey, QStringLiteral("mine"));
    }

    void openFolderShowsTheIconsFolder()
    {
        // In place before the click so that it sees the request. The whole list is compared, so a
        // second opening would fail as well.
        UrlSpy urls({QStringLiteral("file")});
        IconPickerDialog dialog;
        button(dialog, QStringLiteral("Open Folder"))->click();
        QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(icons()->getDirectory())});
    }
};

int main(int argc, char** argv)
{
    // The application comes first because widgets and the icon list need it. The test object is
    // declared later and so is destroyed before it.
    Application app(argc, argv);
    TestSupport::useBuiltInIconTheme();
    IconPickerDialogTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "IconPickerDialogTest.moc"
