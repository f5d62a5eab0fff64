#pragma once

#include "tasks/Task.h"
#include "ui/framework/VersionListView.h"
#include "utils/Filters.h"
#include "versionfiles/BaseVersion.h"

#include <QString>
#include <QWidget>

class BaseVersionList;
class QLineEdit;
class QProgressBar;
class QTreeView;
class QVBoxLayout;
class VersionProxyModel;

// Picks one entry of a version list: the list, a search line under it and a progress bar while the
// list loads. After the first load it pre-selects the caller's current version, else the recommended
// one, else the newest; once per bound list.
class VersionSelectWidget : public QWidget {
    Q_OBJECT

public:
    explicit VersionSelectWidget(QWidget* parent = nullptr);
    ~VersionSelectWidget() override;

    // Binds the list (not owned); loads it when it is not loaded or when forceLoad asks, else pre-selects.
    void initialize(BaseVersionList* versionList, bool forceLoad = false);
    // Starts the list's load task, or joins it when it runs already; forceReload asks the source again.
    void loadList(bool forceReload = false);
    void setCurrentVersion(const QString& version);

    void selectCurrent();
    void selectRecommended();
    // The current version or the recommended one, once per bound list.
    void preselect();

    void setFilter(int role, Filters::Filter filter);
    void setExactFilter(int role, const QString& value);
    void setFuzzyFilter(int role, const QString& value);
    // Rows without a value for the role pass as well.
    void setExactIfPresentFilter(int role, const QString& value);
    void setEmptyString(const QString& emptyString);
    void setEmptyErrorString(const QString& emptyErrorString);
    void setEmptyMode(VersionListView::EmptyMode mode);
    // The header section that takes the spare width.
    void setResizeOn(int column);

    // Null when no row is current.
    BaseVersion::Ptr selectedVersion() const;
    bool hasVersions() const;
    QTreeView* view();
    void selectSearch();

Q_SIGNALS:
    void selectedVersionChanged(BaseVersion::Ptr version);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void onTaskSucceeded();
    void onTaskFailed(const QString& reason);
    void changeProgress(qint64 current, qint64 total);
    void currentRowChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    void search(const QString& text);
    // Makes the row current and selected across its width; false when there is no such row.
    bool selectRow(const QModelIndex& index, QItemSelectionModel::SelectionFlags command);
    bool moveSelection(int step);
    void preselectRow(const QModelIndex& index);

    QString m_currentVersion;
    BaseVersionList* m_versionList = nullptr;
    VersionProxyModel* m_proxyModel;
    int m_resizeOnColumn = 0;
    Task::Ptr m_loadTask;
    bool m_preselectedAlready = false;

    QVBoxLayout* m_verticalLayout;
    VersionListView* m_listView;
    QLineEdit* m_searchEdit;
    QProgressBar* m_sneakyProgressBar;
};
