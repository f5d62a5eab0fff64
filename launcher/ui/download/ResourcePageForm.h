/*
 * Builds the widgets of a page in code, in three rows: filter button and search box on top, a
 * splitter with filter area, result list and description in the middle, and the sorting, version
 * and selection controls below. setupUi has to run before any of the pointers is read, and it
 * finishes by calling retranslateUi, which can run again later to set the texts anew. Qt's parent
 * links own the widgets, so they go away with the page and nothing is deleted here.
 */
#pragma once

// The form of a download page, with the object names its subclasses and tests look for.

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "ProjectDescriptionPage.h"

class Ui_ResourcePage {
public:
    // The pointers have no initial value and hold garbage until setupUi has run.
    QVBoxLayout* verticalLayout;
    QHBoxLayout* horizontalLayout;
    QPushButton* resourceFilterButton;
    QLineEdit* searchEdit;
    QSplitter* splitter;
    QWidget* filterWidget;
    QListView* packView;
    ProjectDescriptionPage* packDescription;
    QGridLayout* gridLayout_4;
    QComboBox* sortByBox;
    QLabel* label;
    QComboBox* versionSelectionBox;
    QPushButton* resourceSelectionButton;

    void setupUi(QWidget* page)
    {
        page->setObjectName(QStringLiteral("ResourcePage"));
        page->resize(837, 685);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        resourceFilterButton = new QPushButton(page);
        resourceFilterButton->setObjectName(QStringLiteral("resourceFilterButton"));
        // In a QDialog a push button is auto-default unless told otherwise, so Enter typed in the
        // search box could press this one.
        resourceFilterButton->setAutoDefault(false);
        horizontalLayout->addWidget(resourceFilterButton);
        searchEdit = new QLineEdit(page);
        searchEdit->setObjectName(QStringLiteral("searchEdit"));
        horizontalLayout->addWidget(searchEdit);
        verticalLayout->addLayout(horizontalLayout);

        splitter = new QSplitter(Qt::Horizontal, page);
        splitter->setObjectName(QStringLiteral("splitter"));
        // Keeps a pane from being dragged down to zero width, where the user might not find it
        // again.
        splitter->setChildrenCollapsible(false);
        // A widget made with the splitter as parent becomes its next pane, so the order of
        // creation here is the order from left to right. The filter pane starts as a plain empty
        // widget.
        filterWidget = new QWidget(splitter);
        filterWidget->setObjectName(QStringLiteral("filterWidget"));
        packView = new QListView(splitter);
        packView->setObjectName(QStringLiteral("packView"));
        packView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        packView->setAlternatingRowColors(true);
        packView->setIconSize(QSize(48, 48));
        packView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        packDescription = new ProjectDescriptionPage(splitter);
        packDescription->setObjectName(QStringLiteral("packDescription"));
        // With both settings off, a clicked link neither replaces the description nor opens a
        // browser by itself; the click has to be handled through a signal.
        packDescription->setOpenLinks(false);
        packDescription->setOpenExternalLinks(false);
        verticalLayout->addWidget(splitter);

        // Row 0 holds the sorting, the label and the version box; the selection button goes into
        // row 1, column 2, right under the version box.
        gridLayout_4 = new QGridLayout();
        gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
        sortByBox = new QComboBox(page);
        sortByBox->setObjectName(QStringLiteral("sortByBox"));
        gridLayout_4->addWidget(sortByBox, 0, 0);
        label = new QLabel(page);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout_4->addWidget(label, 0, 1);
        versionSelectionBox = new QComboBox(page);
        versionSelectionBox->setObjectName(QStringLiteral("versionSelectionBox"));
        gridLayout_4->addWidget(versionSelectionBox, 0, 2);
        resourceSelectionButton = new QPushButton(page);
        resourceSelectionButton->setObjectName(QStringLiteral("resourceSelectionButton"));
        // Enter in the dialog means its own OK, never a selection.
        resourceSelectionButton->setAutoDefault(false);
        gridLayout_4->addWidget(resourceSelectionButton, 1, 2);
        verticalLayout->addLayout(gridLayout_4);

        // Each call places its second widget after its first, so the three calls form one chain
        // and must stay in this order.
        QWidget::setTabOrder(packView, packDescription);
        QWidget::setTabOrder(packDescription, sortByBox);
        QWidget::setTabOrder(sortByBox, versionSelectionBox);
        retranslateUi();
    }

    // The context string "ResourcePage" is part of the lookup key for translations; changing it
    // would leave these texts untranslated.
    void retranslateUi()
    {
        resourceFilterButton->setText(QCoreApplication::translate("ResourcePage", "Filter options"));
        label->setText(QCoreApplication::translate("ResourcePage", "Version selected:"));
    }
};
