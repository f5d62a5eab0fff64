#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <expected>

#include "net/MetaEntry.h"
#include "services/NewsEntry.h"
#include "utils/QObjectPtr.h"

class NetJob;
class QNetworkAccessManager;

// Fetches the project's news feed (an Atom document) through the download cache of the current
// network environment and keeps its articles. A failed load keeps the articles of the last good one.
class NewsChecker : public QObject {
    Q_OBJECT

public:
    NewsChecker(QNetworkAccessManager* network, QString feedUrl, QObject* parent = nullptr);
    ~NewsChecker() override;

    // Starts a load unless one runs already.
    void reloadNews();
    bool isLoadingNews() const;
    // The articles of the last successful load, in feed order.
    QList<NewsEntry::Ptr> getNewsEntries() const;
    // Empty after a successful load.
    QString getLastLoadErrorMsg() const;

Q_SIGNALS:
    void newsLoaded();
    void newsLoadingFailed(QString errorMsg);

private Q_SLOTS:
    void rssDownloadFinished();
    void rssDownloadFailed(QString reason);
    void succeed();
    void fail(QString errorMsg);

private:
    // Reads the downloaded feed into the article list; the parse error otherwise.
    std::expected<void, QString> readFeed();

    QString m_feedUrl;
    QList<NewsEntry::Ptr> m_newsEntries;
    shared_qobject_ptr<NetJob> m_newsLoadJob;
    MetaEntry::Ptr m_cacheEntry;
    QString m_lastLoadError;
    QPointer<QNetworkAccessManager> m_network;
};
