/*
 * Builds the panel's widget tree in code: a scroll area fills the form, and its contents hold a
 * column of titled groups and two loose check boxes. setupUi() does the work with small helpers
 * that create a widget, name it and append it to a layout, so the order of the calls is the order
 * on screen. The results are left in public pointers, through which ModFilterWidget connects,
 * hides and fills the controls. Category boxes, loader boxes and version lists start empty and are
 * filled by that class.
 */
#pragma once

// The form of the search filter panel, with the object names its owners and tests look for.

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "ui/framework/CheckComboBox.h"

// Holds pointers only; the widgets are owned by their Qt parents under the form. The pointers have
// no usable value before setupUi() has run.
class Ui_ModFilterWidget {
public:
    QVBoxLayout* verticalLayout_2;
    QScrollArea* scrollArea;
    QWidget* scrollAreaWidgetContents;
    QVBoxLayout* verticalLayout;
    QGroupBox* categoryGroup;
    QGroupBox* loaderGroup;
    QVBoxLayout* verticalLayout_4;
    QVBoxLayout* loadersLayout;
    QPushButton* showMoreButton;
    QGroupBox* minecraftVersionGroup;
    QVBoxLayout* verticalLayout_3;
    // Several versions can be ticked here; the extended panel uses it and hides the single choice.
    CheckComboBox* versions;
    // Takes one version; the plain panel uses it and hides the multiple choice.
    QComboBox* version;
    QCheckBox* showAllVersions;
    QGroupBox* environmentGroup;
    QVBoxLayout* verticalLayout_5;
    QCheckBox* clientSide;
    QCheckBox* serverSide;
    QCheckBox* hideInstalled;
    QCheckBox* openSource;
    QGroupBox* releaseGroup;
    QVBoxLayout* verticalLayout_6;
    QCheckBox* releaseCb;
    QCheckBox* betaCb;
    QCheckBox* alphaCb;
    QCheckBox* unknownCb;
    QGroupBox* disclosureGroup;
    QVBoxLayout* disclosureLayout;
    QLabel* label;
    // In the order of the disclosure kinds, 1 to 15.
    QList<QCheckBox*> disclosureBoxes;

    // To be called once per object, as disclosureBoxes is appended to without being cleared.
    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("ModFilterWidget"));
        form->resize(310, 600);
        form->setMinimumWidth(275);
        form->setMaximumWidth(310);
        form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        form->setWindowTitle(tr("Form"));

        verticalLayout_2 = new QVBoxLayout(form);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        scrollArea = new QScrollArea(form);
        scrollArea->setObjectName(QStringLiteral("scrollArea"));
        scrollArea->setMinimumWidth(275);
        scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
        scrollArea->setWidgetResizable(true);
        // Made without a parent; setWidget() at the end gives it to the scroll area.
        scrollAreaWidgetContents = new QWidget();
        scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
        // Must exist before the first group() call, which appends to it.
        verticalLayout = new QVBoxLayout(scrollAreaWidgetContents);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        // Gets no layout here: setCategories() creates one when the categories arrive.
        categoryGroup = group(QStringLiteral("categoryGroup"), tr("Categories"));
        loaderGroup = group(QStringLiteral("loaderGroup"), tr("Loaders"));
        verticalLayout_4 = layoutOf(loaderGroup, QStringLiteral("verticalLayout_4"));
        // A layout of its own inside the group keeps the loader boxes, which are added later,
        // above the Show More button.
        loadersLayout = new QVBoxLayout();
        loadersLayout->setObjectName(QStringLiteral("loadersLayout"));
        verticalLayout_4->addLayout(loadersLayout);
        showMoreButton = new QPushButton(tr("Show More"), loaderGroup);
        showMoreButton->setObjectName(QStringLiteral("showMoreButton"));
        showMoreButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        verticalLayout_4->addWidget(showMoreButton);

        minecraftVersionGroup = group(QStringLiteral("minecraftVersionGroup"), tr("Versions"));
        verticalLayout_3 = layoutOf(minecraftVersionGroup, QStringLiteral("verticalLayout_3"));
        versions = new CheckComboBox(minecraftVersionGroup);
        versions->setObjectName(QStringLiteral("versions"));
        verticalLayout_3->addWidget(versions);
        version = new QComboBox(minecraftVersionGroup);
        version->setObjectName(QStringLiteral("version"));
        verticalLayout_3->addWidget(version);
        showAllVersions =
            box(minecraftVersionGroup, verticalLayout_3, QStringLiteral("showAllVersions"), tr("Allow selecting non-release versions"));

        environmentGroup = group(QStringLiteral("environmentGroup"), tr("Environments"));
        verticalLayout_5 = layoutOf(environmentGroup, QStringLiteral("verticalLayout_5"));
        clientSide = box(environmentGroup, verticalLayout_5, QStringLiteral("clientSide"), tr("Client"));
        serverSide = box(environmentGroup, verticalLayout_5, QStringLiteral("serverSide"), tr("Server"));

        // This box and the next belong to no group, so they sit directly in the column of the
        // contents.
        hideInstalled = box(scrollAreaWidgetContents, verticalLayout, QStringLiteral("hideInstalled"), tr("Hide installed items"));
        openSource = box(scrollAreaWidgetContents, verticalLayout, QStringLiteral("openSource"), tr("Open source only"));

        releaseGroup = group(QStringLiteral("releaseGroup"), tr("Release type"));
        verticalLayout_6 = layoutOf(releaseGroup, QStringLiteral("verticalLayout_6"));
        releaseCb = box(releaseGroup, verticalLayout_6, QStringLiteral("releaseCb"), tr("Release"));
        betaCb = box(releaseGroup, verticalLayout_6, QStringLiteral("betaCb"), tr("Beta"));
        alphaCb = box(releaseGroup, verticalLayout_6, QStringLiteral("alphaCb"), tr("Alpha"));
        unknownCb = box(releaseGroup, verticalLayout_6, QStringLiteral("unknownCb"), tr("Unknown"));

        disclosureGroup = group(QStringLiteral("disclosureGroup"), tr("Advanced exclusions"));
        disclosureLayout = layoutOf(disclosureGroup, QStringLiteral("disclosureLayout"));
        label = new QLabel(tr("These filters are saved globally"), disclosureGroup);
        label->setObjectName(QStringLiteral("label"));
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        disclosureLayout->addWidget(label);
        // Position decides the meaning: entry 0 is kind 1, so "telemetry", the ninth, is kind 9,
        // as in the table of disclosureCode(). Reordering one without the other would tie boxes to
        // the wrong codes. The first text of a pair becomes the object name.
        const std::pair<const char*, const char*> disclosures[] = {
            {"aiContent", QT_TR_NOOP("AI content")},
            {"aiContentCode", QT_TR_NOOP("AI content (code)")},
            {"aiContentAssets", QT_TR_NOOP("AI content (assets)")},
            {"aiContentText", QT_TR_NOOP("AI content (text)")},
            {"aiContentFunctionality", QT_TR_NOOP("AI content (functionality)")},
            {"advertisements", QT_TR_NOOP("Advertisements")},
            {"epilepsyTriggers", QT_TR_NOOP("Epilepsy triggers")},
            {"systemInteractions", QT_TR_NOOP("System interactions")},
            {"telemetry", QT_TR_NOOP("Telemetry")},
            {"telemetryOptIn", QT_TR_NOOP("Telemetry (opt-in)")},
            {"telemetryOptOut", QT_TR_NOOP("Telemetry (opt-out)")},
            {"telemetryAlwaysActive", QT_TR_NOOP("Telemetry (always active)")},
            {"derivativeWork", QT_TR_NOOP("Derivative work")},
            {"paidFeatures", QT_TR_NOOP("Paid features")},
            {"archived", QT_TR_NOOP("Archived")},
        };
        for (const auto& [name, text] : disclosures)
            disclosureBoxes.append(box(disclosureGroup, disclosureLayout, QLatin1String(name), tr(text)));

        // Takes up spare height, so the groups stay packed at the top.
        verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        // Done once the contents have their layout, which QScrollArea needs to be set before the
        // widget is handed over.
        scrollArea->setWidget(scrollAreaWidgetContents);
        verticalLayout_2->addWidget(scrollArea);
    }

private:
    // The class is no QObject and so inherits no tr(); the context named here is the one
    // ModFilterWidget's own tr() uses.
    static QString tr(const char* text) { return QCoreApplication::translate("ModFilterWidget", text); }

    // Needs scrollAreaWidgetContents and verticalLayout to exist. The group comes back without a
    // layout; a caller that wants one uses layoutOf().
    QGroupBox* group(const QString& name, const QString& title)
    {
        auto* created = new QGroupBox(title, scrollAreaWidgetContents);
        created->setObjectName(name);
        verticalLayout->addWidget(created);
        return created;
    }
    // Passing the owner to the constructor installs the layout on it, so this works only for an
    // owner that has none yet.
    static QVBoxLayout* layoutOf(QWidget* owner, const QString& name)
    {
        auto* created = new QVBoxLayout(owner);
        created->setObjectName(name);
        return created;
    }
    // Owner and layout are passed separately, because a loose box goes straight into the column of
    // the contents instead of a group's layout.
    static QCheckBox* box(QWidget* owner, QVBoxLayout* layout, const QString& name, const QString& text)
    {
        auto* created = new QCheckBox(text, owner);
        created->setObjectName(name);
        layout->addWidget(created);
        return created;
    }
};
