#pragma once

#include "ui/creation/ModpackProviderBasePage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QWidget>

class NewInstanceDialog;
class QAbstractItemModel;
class QTreeView;

// A creation page over one platform's pack catalogue: its row of the dialog's page table, its search field,
// whose text moves with the user from catalogue to catalogue, and the dialog it offers the chosen pack to;
// with the set-up shared by the pages that sort and filter their list at once.
class PackCataloguePage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT

public:
    // The page's id, its name in the page list, its icon's theme name and the help page; the texts are
    // fixed, not translated.
    struct Identity {
        const char* id;
        const char* displayName;
        const char* iconName;
        const char* helpPage;
    };

    QString id() const override { return QString::fromLatin1(m_identity.id); }
    QString displayName() const override { return QString::fromLatin1(m_identity.displayName); }
    QIcon icon() const override { return QIcon::fromTheme(QString::fromLatin1(m_identity.iconName)); }
    QString helpPage() const override { return QString::fromLatin1(m_identity.helpPage); }
    bool shouldDisplay() const override { return true; }

    void setSearchTerm(QString term) override;
    QString getSerachTerm() const override;

protected:
    PackCataloguePage(NewInstanceDialog* dialog, Identity identity, QWidget* parent);

    // The form's search field, given before the page is shown.
    void setSearchEdit(QLineEdit* edit) { m_searchEdit = edit; }
    // Nothing is offered, unless the page is hidden.
    void withdrawSuggestion();

    // The comparisons of the model are written for the descending order that the view's hidden header
    // starts with.
    static void showSorted(QTreeView* view, QAbstractItemModel* model);
    // The list of a version box scrolls by pixels, with a scroll bar when it needs one.
    static void scrollByPixels(QComboBox* versionBox);

    // Every change of the search field's text filters the model at once.
    template <typename FilterModel>
    void filterAsTyped(FilterModel* model)
    {
        connect(m_searchEdit, &QLineEdit::textChanged, model, [model](const QString& text) { model->setSearchTerm(text); });
    }
    // The sort box lists the sortings of the models, which have the same, and starts on the first one's
    // current sorting, which the others take too; a choice sorts them all, a text that names none by the
    // fallback.
    template <typename FilterModel>
    void offerSortings(QComboBox* box, const QList<FilterModel*>& models, typename FilterModel::Sorting fallback)
    {
        const FilterModel* first = models.first();
        for (auto sorting = first->getAvailableSortings().cbegin(); sorting != first->getAvailableSortings().cend(); ++sorting)
            box->addItem(sorting.key());
        box->setCurrentText(first->translateCurrentSorting());
        for (FilterModel* model : models.mid(1))
            model->setSorting(first->getCurrentSorting());
        connect(box, &QComboBox::currentTextChanged, this, [models, fallback](const QString& text) {
            const auto sorting = models.first()->getAvailableSortings().value(text, fallback);
            for (FilterModel* model : models)
                model->setSorting(sorting);
        });
    }

    NewInstanceDialog* m_dialog;

private:
    Identity m_identity;
    QLineEdit* m_searchEdit = nullptr;
};
