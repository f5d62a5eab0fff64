/*
 * Holds the small steps that catalogue pages share: moving the search text, taking back an offer
 * and setting up their views.
 */
#include "ui/creation/PackCataloguePage.h"

#include "instances/InstanceTask.h"
#include "ui/dialogs/NewInstanceDialog.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTreeView>

PackCataloguePage::PackCataloguePage(NewInstanceDialog* dialog, Identity identity, QWidget* parent)
    : QWidget(parent), m_dialog(dialog), m_identity(identity)
{
}

void PackCataloguePage::setSearchTerm(QString term)
{
    m_searchEdit->setText(term);
}

QString PackCataloguePage::getSerachTerm() const
{
    return m_searchEdit->text();
}

void PackCataloguePage::withdrawSuggestion()
{
    // A hidden page leaves the dialog's offer alone, which may be another page's by then.
    if (m_isOpened)
        m_dialog->setSuggestedPack(QString(), nullptr);
}

void PackCataloguePage::showSorted(QTreeView* view, QAbstractItemModel* model)
{
    view->setModel(model);
    // Sorts the view's current model at once, so the model has to be set before.
    view->setSortingEnabled(true);
    view->header()->hide();
    view->setIndentation(0);
}

void PackCataloguePage::scrollByPixels(QComboBox* versionBox)
{
    versionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    versionBox->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}
