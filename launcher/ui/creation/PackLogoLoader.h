#pragma once

#include "net/NetJob.h"
#include "net/Request.h"

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractItemModel;

// The logos of a catalogue list: fetched lazily, one download job per logo, into the download cache
// (the file "logos/<name>" of the catalogue's cache folder), so that a logo fetched once is read from
// disk at later starts; read on a worker thread at no more than 96 pixels. Requests made while a view
// paints start from the event loop, at most a dozen at a time, the latest first. The list answers its decoration role with decoration(),
// which starts the download of a logo not asked for yet and answers a placeholder until it has arrived; the list's rows with that logo are
// then reported changed. A logo that failed is not asked for again while the loader lives.
class PackLogoLoader : public QObject {
    Q_OBJECT

public:
    // How one catalogue fetches its logos.
    struct Source {
        // The download cache's base folder.
        QString cacheBase;
        // The job's name; %1 is the logo name.
        QString jobName;
        Net::Request::Options options;
        // The theme icon shown until a logo is there.
        QString placeholder;
        // The loaded step also runs after a failed download: the logo is then made of whatever file
        // the cache holds, an empty icon when there is none.
        bool loadedAfterFailure = false;
        // An empty logo shows the placeholder.
        bool placeholderForEmptyLogo = false;
        // Catalogue rules for logos that are never fetched (tested again at every request).
        std::function<bool(const QString& name, const QString& url)> skip;
        // Makes the address from the name, for catalogues whose rows know only the name.
        std::function<QString(const QString& name)> urlOf;
    };
    static Source atlauncher();
    static Source curseForge();
    static Source ftb();
    static Source legacyFtb();
    static Source modrinth();
    static Source technic();

    // The logo name of each row of the list, which the loader reports changed (column 0, decoration).
    using RowLogoName = std::function<QString(int row)>;
    using Callback = std::function<void(QString path)>;

    // Downloads through the current network environment (the application's), whose cache keeps the files.
    PackLogoLoader(Source source, QAbstractItemModel* list, RowLogoName rowLogoName);
    ~PackLogoLoader() override;

    // A logo name from outside as a plain file name: characters other than letters, digits, '.', '_'
    // and '-' become '_', leading dots go, at most 100 characters; empty when nothing is left, which
    // means no logo.
    static QString plainLogoName(const QString& name);

    // The logo, or the placeholder while it is not there (then the download starts).
    QVariant decoration(const QString& name, const QString& url);
    QIcon placeholder() const;
    // Starts the download unless the logo is loaded, downloading or failed, or the catalogue skips it.
    void requestLogo(const QString& name, const QString& url);
    // Hands the logo's file path to the callback: at once when it is loaded, else once it arrives (a
    // failed download never calls it). The caller tells answers for an earlier selection apart.
    void getLogo(const QString& name, const QString& url, Callback callback);

    bool isLoaded(const QString& name) const;
    bool isPending(const QString& name) const;
    bool hasFailed(const QString& name) const;

private:
    enum class State : quint8 { Queued, Downloading, Decoding, Loaded, Failed };
    // What the loader knows of one logo.
    struct Logo {
        QString url;
        QString fileName;
        QString cacheFilePath;
        NetJob::Ptr runningJob;
        QIcon loadedIcon;
        State state = State::Queued;
        bool hasFailed = false;
        QList<Callback> waiting;
    };

    // Starts queued downloads, the latest asked first (the rows shown now), a few at a time.
    void startQueued();
    void startDownload(const QString& name);
    void logoLoaded(const QString& name);
    void logoDecoded(const QString& name, const QList<QImage>& pictures);
    void logoFailed(const QString& name);
    void reportRows(const QString& name);

    Source m_source;
    QAbstractItemModel* m_list;
    RowLogoName m_rowLogoName;
    // Made once: lists ask for it in every paint of every row still without its logo.
    QIcon m_placeholder;
    QHash<QString, Logo> m_logos;
    QList<QString> m_queue;
    bool m_startScheduled = false;
    int m_running = 0;
};
