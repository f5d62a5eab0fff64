#pragma once

#include "modpacks/legacyftb/Modpack.h"
#include "net/NetJob.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;

namespace LegacyFTB {

// Downloads the public and third party pack lists in one job, and each private pack code's list in a job
// of its own, and reads every "modpack" element of them into a record.
class PackFetchTask : public QObject {
    Q_OBJECT

public:
    explicit PackFetchTask(QNetworkAccessManager* network);
    ~PackFetchTask() override;

    void fetch();
    void fetchPrivate(const QStringList& codes);
    // The job of the public and third party lists; after a download failure it holds the failed requests.
    const NetJob* listsJob() const { return m_jobPtr.get(); }

    // The distribution server's base address, ending in "/".
    static QString baseUrl();
    // A code goes in as one path segment, so that "../x" or "a?b" cannot name another file.
    static QUrl privateListUrl(const QString& code);
    // Reads one list; false when it is not well-formed XML.
    static bool parseAndAddPacks(const QByteArray& data, PackType packType, ModpackList& list);

Q_SIGNALS:
    void finished(LegacyFTB::ModpackList publicPacks, LegacyFTB::ModpackList thirdPartyPacks);
    void failed(QString reason);
    void aborted();
    void privateFileDownloadFinished(const LegacyFTB::Modpack& modpack);
    void privateFileDownloadFailed(QString reason, QString packCode);

private Q_SLOTS:
    void fileDownloadFinished(QByteArray* publicResponse, QByteArray* thirdPartyResponse);
    void fileDownloadFailed(const QString& reason);
    void fileDownloadAborted();

private:
    QNetworkAccessManager* m_network;
    NetJob::Ptr m_jobPtr;
    ModpackList m_publicPacks;
    ModpackList m_thirdPartyPacks;
};

}  // namespace LegacyFTB
