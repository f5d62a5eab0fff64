/*
 * Creates the widgets and actions of a content folder page and lays them out: counts line, list,
 * details frame and search box from top to bottom, with a toolbar at the right. setupUi() must run
 * once before any of the pointers is used, and it ends by calling retranslateUi(), which can be
 * repeated after a language change. Signals are not connected here; that is left to the page.
 */
#pragma once

// The form of a content folder page, with the object names its subclasses and tests look for.

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTreeView>

#include "ui/framework/InfoFrame.h"
#include "ui/framework/WideBar.h"

// A plain holder of pointers that owns nothing: what setupUi() creates belongs to the page through
// Qt's parent relation. Deleting the holder leaves the widgets alive, but the pointers are gone.
class Ui_ExternalResourcesPage {
public:
    QAction* actionAddItem;
    QAction* actionRemoveItem;
    QAction* actionEnableItem;
    QAction* actionDisableItem;
    QAction* actionViewConfigs;
    QAction* actionViewFolder;
    QAction* actionDownloadItem;
    QAction* actionUpdateItem;
    QAction* actionResetItemMetadata;
    QAction* actionVerifyItemDependencies;
    QAction* actionExportMetadata;
    QAction* actionChangeVersion;
    QAction* actionViewHomepage;
    QAction* actionLockUpdates;
    QAction* actionUnlockUpdates;
    QWidget* centralwidget;
    QGridLayout* gridLayout;
    QLabel* counts;
    QTreeView* treeView;
    InfoFrame* frame;
    QLineEdit* filterEdit;
    WideBar* actionsToolbar;

    void setupUi(QMainWindow* page)
    {
        // A name given before setup is kept, so a subclass can choose its own.
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("ExternalResourcesPage"));
        page->resize(1042, 501);

        actionAddItem = makeAction(page, "actionAddItem");
        // Actions that need a selection or a non-empty folder start disabled; the page's
        // updateActions() enables them when they apply.
        actionRemoveItem = makeAction(page, "actionRemoveItem", false);
        actionEnableItem = makeAction(page, "actionEnableItem", false);
        actionDisableItem = makeAction(page, "actionDisableItem", false);
        actionViewConfigs = makeAction(page, "actionViewConfigs");
        actionViewFolder = makeAction(page, "actionViewFolder");
        actionDownloadItem = makeAction(page, "actionDownloadItem", false);
        actionUpdateItem = makeAction(page, "actionUpdateItem", false);
        actionResetItemMetadata = makeAction(page, "actionResetItemMetadata");
        // On macOS, Qt may move an action into the application menu because of its text. NoRole
        // turns that guess off, here and for the two actions below.
        actionResetItemMetadata->setMenuRole(QAction::NoRole);
        actionVerifyItemDependencies = makeAction(page, "actionVerifyItemDependencies");
        actionVerifyItemDependencies->setMenuRole(QAction::NoRole);
        actionExportMetadata = makeAction(page, "actionExportMetadata", false);
        actionChangeVersion = makeAction(page, "actionChangeVersion", false);
        actionChangeVersion->setMenuRole(QAction::NoRole);
        actionViewHomepage = makeAction(page, "actionViewHomepage", false);
        actionLockUpdates = makeAction(page, "actionLockUpdates");
        actionUnlockUpdates = makeAction(page, "actionUnlockUpdates");

        centralwidget = new QWidget(page);
        centralwidget->setObjectName(QStringLiteral("centralwidget"));
        gridLayout = new QGridLayout(centralwidget);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setContentsMargins(0, 0, 0, 0);

        counts = new QLabel(centralwidget);
        counts->setObjectName(QStringLiteral("counts"));
        counts->setMinimumSize(QSize(100, 0));
        // The arguments are row, column, row span and column span. The list and the frame span
        // columns 1 and 2, while the counts line and the search box take column 1 only.
        gridLayout->addWidget(counts, 1, 1, 1, 1);

        treeView = new QTreeView(centralwidget);
        treeView->setObjectName(QStringLiteral("treeView"));
        treeView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        treeView->setAcceptDrops(true);
        // Files can be dropped onto the list, but rows cannot be dragged out of it or rearranged.
        treeView->setDragDropMode(QAbstractItemView::DropOnly);
        treeView->setAlternatingRowColors(true);
        treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        treeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        treeView->setRootIsDecorated(false);
        // Lets the view measure one row and use that height for all of them, which is quicker for
        // long lists. It holds only while the delegate gives all rows the same height.
        treeView->setUniformRowHeights(true);
        treeView->setSortingEnabled(true);
        // Otherwise the last column would grow to fill the view, whatever resize mode or width it
        // was given.
        treeView->header()->setStretchLastSection(false);
        gridLayout->addWidget(treeView, 2, 1, 1, 2);

        frame = new InfoFrame(centralwidget);
        frame->setObjectName(QStringLiteral("frame"));
        frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        gridLayout->addWidget(frame, 3, 1, 1, 2);

        filterEdit = new QLineEdit(centralwidget);
        filterEdit->setObjectName(QStringLiteral("filterEdit"));
        gridLayout->addWidget(filterEdit, 4, 1, 1, 1);
        page->setCentralWidget(centralwidget);

        actionsToolbar = new WideBar(page);
        actionsToolbar->setObjectName(QStringLiteral("actionsToolbar"));
        actionsToolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        page->addToolBar(Qt::RightToolBarArea, actionsToolbar);
        // Only the actions every page shares are placed here. The others, such as download,
        // update, change version and the update locks, exist but stay out of the bar until a page
        // adds them.
        actionsToolbar->addAction(actionAddItem);
        actionsToolbar->addSeparator();
        actionsToolbar->addAction(actionRemoveItem);
        actionsToolbar->addAction(actionEnableItem);
        actionsToolbar->addAction(actionDisableItem);
        actionsToolbar->addSeparator();
        actionsToolbar->addAction(actionViewHomepage);
        actionsToolbar->addAction(actionViewFolder);

        // Comes last because it writes to the labels, the toolbar and the actions, which must all
        // exist by then.
        retranslateUi(page);
    }

    // Holds all the translated texts, so a language change needs no new widgets. It also
    // overwrites the counts line with a placeholder, so the caller has to fill in the real numbers
    // afterwards.
    void retranslateUi(QMainWindow* page)
    {
        Q_UNUSED(page);
        counts->setText(tr("0 installed, 0 enabled"));
        filterEdit->setPlaceholderText(tr("Search"));
        actionsToolbar->setWindowTitle(tr("Actions"));
        setTexts(actionAddItem, tr("&Add File"), tr("Add a locally downloaded file."));
        setTexts(actionRemoveItem, tr("&Remove"), tr("Remove all selected items."));
        setTexts(actionEnableItem, tr("&Enable"), tr("Enable all selected items."));
        setTexts(actionDisableItem, tr("&Disable"), tr("Disable all selected items."));
        setTexts(actionViewConfigs, tr("View &Configs"), tr("Open the 'config' folder in the system file manager."));
        setTexts(actionViewFolder, tr("View &Folder"), tr("Open the folder in the system file manager."));
        setTexts(actionDownloadItem, tr("&Download"), tr("Download resources from online mod platforms."));
        setTexts(actionUpdateItem, tr("Check for &Updates"),
                 tr("Try to check or update all selected resources (all resources if none are selected)."));
        setTexts(actionResetItemMetadata, tr("Reset Update Metadata"), {});
        setTexts(actionVerifyItemDependencies, tr("Verify Dependencies"), {});
        setTexts(actionExportMetadata, tr("Export List"), tr("Export resource's metadata to text."));
        setTexts(actionChangeVersion, tr("Change Version"), tr("Change a resource's version."));
        setTexts(actionViewHomepage, tr("View Homepage"), tr("View the homepages of all selected items."));
        setTexts(actionLockUpdates, tr("Lock Updates"), tr("Lock the resource to prevent it from being updated"));
        setTexts(actionUnlockUpdates, tr("Unlock Updates"), tr("Unlock the resource to allow it to be updated"));
    }

private:
    // The class is no QObject and has no tr() of its own. The context string is part of the key
    // under which translations are found, so changing it would lose the existing ones.
    static QString tr(const char* text) { return QCoreApplication::translate("ExternalResourcesPage", text); }

    // The page becomes the parent and so the owner of the action. The object name is what
    // findChild() searches for, so renaming one breaks such lookups without a compile error.
    static QAction* makeAction(QMainWindow* page, const char* name, bool enabled = true)
    {
        auto* action = new QAction(page);
        action->setObjectName(QString::fromLatin1(name));
        action->setEnabled(enabled);
        return action;
    }

    static void setTexts(QAction* action, const QString& text, const QString& toolTip)
    {
        action->setText(text);
        action->setToolTip(toolTip.isEmpty() ? QString() : toolTip);
    }
};
