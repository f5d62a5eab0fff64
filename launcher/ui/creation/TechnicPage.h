#pragma once

#include "modpacks/technic/Modpack.h"
#include "net/NetJob.h"
#include "ui/creation/PackCataloguePage.h"

#include <QModelIndex>
#include <QTimer>

class ProgressWidget;

namespace Technic {
class ListModel;
}

namespace Ui {
class TechnicPage;
}

// The packs of the Technic platform: trending, found by a search, or named by a pasted platform address or
// "#" and a slug. The chosen pack's details are fetched, and for a pack on a Solder server its builds; the
// dialog is offered the pack as a single-archive or a Solder install of the chosen build. A term put into
// the search field from outside is searched the next time the page is opened.
class TechnicPage : public PackCataloguePage {
    Q_OBJECT

public:
    explicit TechnicPage(NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~TechnicPage() override;

    void openedImpl() override;
    void retranslate() override;

private Q_SLOTS:
    void triggerSearch();
    void onSelectionChanged(const QModelIndex& current, const QModelIndex& previous);
    void onSolderLoaded(QByteArray* body);
    void onVersionSelectionChanged(const QString& text);

private:
    // The progress bar follows the search that runs, and the notice of an earlier failure goes.
    void watchSearch();
    void suggestCurrent();
    void requestDetails();
    void onDetailsLoaded(QByteArray* body, const QString& slug);
    void metadataLoaded();
    void requestBuilds();
    void selectVersion();
    // The job whose answer the page waits for; the one it replaces is no longer listened to.
    void runRequest(const NetJob::Ptr& job);
    void showRequestFailure(const QString& reason);

    Ui::TechnicPage* ui;
    Technic::ListModel* m_model;
    Technic::Modpack m_current;
    QString m_selectedVersion;
    NetJob::Ptr m_requestJob;
    ProgressWidget* m_progress;
    QTimer m_searchTimer;
};
