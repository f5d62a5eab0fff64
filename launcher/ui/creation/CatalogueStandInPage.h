#pragma once

#include "ui/creation/ModpackProviderBasePage.h"

#include <QString>
#include <QWidget>

class NewInstanceDialog;
class QLineEdit;

// What a catalogue page shows until its catalogue is built: its place in the dialog, a search field that
// keeps the text carried between catalogues, and a line saying so. It has nothing to offer, so while it is
// shown the dialog holds no task of another page.
class CatalogueStandInPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT

public:
    struct Identity {
        QString id;
        QString displayName;
        QString iconName;
        QString helpPage;
    };

    CatalogueStandInPage(NewInstanceDialog* dialog, Identity identity, QWidget* parent = nullptr);

    QString id() const override { return m_identity.id; }
    QString displayName() const override { return m_identity.displayName; }
    QIcon icon() const override;
    QString helpPage() const override { return m_identity.helpPage; }
    bool shouldDisplay() const override { return true; }
    void openedImpl() override;

    void setSearchTerm(QString term) override;
    QString getSerachTerm() const override;

protected:
    NewInstanceDialog* m_dialog;

private:
    Identity m_identity;
    QLineEdit* m_searchEdit;
};
