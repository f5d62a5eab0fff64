/*
 * Fetches the XML pack lists and turns their elements into Modpack records. The public and third
 * party lists share one job, so they are parsed together once both bodies have arrived and reach
 * the listener in a single signal. Private codes each get an independent job and report pack by
 * pack. Both routes end in parseAndAddPacks, which fills a list only from a document that was read
 * to its end without an error. The response buffers live as long as their job, so a job is let go
 * only after its bodies are parsed.
 */
#include "modpacks/legacyftb/PackFetchTask.h"

#include "net/Environment.h"
#include "net/Request.h"

#include <QDebug>
#include <QXmlStreamReader>

namespace LegacyFTB {

namespace {

QString attribute(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).toString();
}

// An attribute the element lacks reads as an empty string, so a record is always returned and the
// flags tell what is wrong with it.
Modpack readPack(const QXmlStreamAttributes& attributes, PackType packType)
{
    Modpack pack;
    pack.name = attribute(attributes, "name");
    pack.currentVersion = attribute(attributes, "version");
    pack.mcVersion = attribute(attributes, "mcVersion");
    pack.description = attribute(attributes, "description");
    pack.mods = attribute(attributes, "mods");
    pack.logo = attribute(attributes, "logo");
    pack.oldVersions = attribute(attributes, "oldVersions").split(QLatin1Char(';'));
    pack.author = attribute(attributes, "author");
    pack.dir = attribute(attributes, "dir");
    pack.url = attribute(attributes, "url");

    // Splitting "1.0;;1.1" gives three entries, of which the empty middle one goes and marks the
    // pack as bugged. An absent attribute splits into one empty entry, so it sets the mark too and
    // leaves the list empty for the fallback below.
    const qsizetype empties = pack.oldVersions.removeAll(QString());
    if (empties > 0)
        pack.bugged = true;
    for (qsizetype i = 0; i < empties; ++i)
        qWarning() << "Removed some empty versions from" << pack.name;
    // With no old versions and a current version of "2.0" the list becomes just "2.0". Only when
    // both are empty is the pack broken, and it is still returned so that the list can show it.
    if (pack.oldVersions.isEmpty()) {
        if (!pack.currentVersion.isEmpty()) {
            pack.oldVersions.append(pack.currentVersion);
            qWarning() << "Added current version to oldVersions because oldVersions was empty! (" << pack.name << ")";
        } else {
            pack.broken = true;
            qWarning() << "Broken pack:" << pack.name << "=> No valid version!";
        }
    }
    pack.type = packType;
    return pack;
}

}  // namespace

PackFetchTask::PackFetchTask(QNetworkAccessManager* network) : m_network(network)
{
    // The signals carry these types by value or reference; Qt needs them registered to deliver
    // them through queued connections.
    qRegisterMetaType<Modpack>();
    qRegisterMetaType<ModpackList>();
}

PackFetchTask::~PackFetchTask() = default;

QString PackFetchTask::baseUrl()
{
    // Without an environment the result is empty, and the addresses built on it are only relative.
    const Net::Environment* environment = Net::Environment::current();
    return environment ? environment->serviceAddresses().legacyFtbBaseUrl : QString();
}

QUrl PackFetchTask::privateListUrl(const QString& code)
{
    // The code is encoded before the suffix is added: "a?b" becomes "static/a%3Fb.xml", where a
    // bare "?" would start a query and cut off the ".xml".
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(code));
    return QUrl(baseUrl() + QStringLiteral("static/") + segment + QStringLiteral(".xml"));
}

// Records gather in a local list and are appended at the end, so a document that breaks off after
// ten packs adds none of them and leaves the caller's list as it was. A well-formed document
// without packs succeeds and adds nothing.
bool PackFetchTask::parseAndAddPacks(const QByteArray& data, PackType packType, ModpackList& list)
{
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    ModpackList read;
    // An error also puts the reader at its end, so the loop stops on malformed input and the check
    // below tells the two cases apart.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("modpack"))
            read.append(readPack(reader.attributes(), packType));
    }
    if (reader.hasError()) {
        qWarning().noquote() << QStringLiteral("Failed to fetch modpack data: %1 %2:%3!")
                                    .arg(reader.errorString())
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber());
        return false;
    }
    list.append(read);
    return true;
}

void PackFetchTask::fetch()
{
    // Parsing appends, so a second fetch would list each pack twice without this.
    m_publicPacks.clear();
    m_thirdPartyPacks.clear();
    m_jobPtr = makeShared<NetJob>(QStringLiteral("LegacyFTB::ModpackFetch"), m_network);
    // The page tells the failure and offers to fetch again: no question about it stacks over the dialog.
    m_jobPtr->setAskRetry(false);

    const QUrl publicUrl(baseUrl() + QStringLiteral("static/modpacks.xml"));
    const QUrl thirdPartyUrl(baseUrl() + QStringLiteral("static/thirdparty.xml"));
    qDebug() << "Downloading public version info from" << publicUrl.toString();
    auto [publicRequest, publicResponse] = Net::Request::makeByteArray(publicUrl);
    m_jobPtr->addNetAction(publicRequest);
    qDebug() << "Downloading thirdparty version info from" << thirdPartyUrl.toString();
    auto [thirdPartyRequest, thirdPartyResponse] = Net::Request::makeByteArray(thirdPartyUrl);
    m_jobPtr->addNetAction(thirdPartyRequest);

    QByteArray* publicBody = publicResponse;
    QByteArray* thirdPartyBody = thirdPartyResponse;
    connect(m_jobPtr.get(), &Task::succeeded, this,
            [this, publicBody, thirdPartyBody] { fileDownloadFinished(publicBody, thirdPartyBody); });
    connect(m_jobPtr.get(), &Task::failed, this, &PackFetchTask::fileDownloadFailed);
    connect(m_jobPtr.get(), &Task::aborted, this, &PackFetchTask::fileDownloadAborted);
    m_jobPtr->start();
}

void PackFetchTask::fileDownloadFinished(QByteArray* publicResponse, QByteArray* thirdPartyResponse)
{
    // Both lists are parsed even when the first one fails, so that the message can name both. One
    // bad list is enough to report failure, and the other is then not passed on.
    QStringList failedLists;
    if (!parseAndAddPacks(*publicResponse, PackType::Public, m_publicPacks))
        failedLists.append(tr("Public Packs"));
    if (!parseAndAddPacks(*thirdPartyResponse, PackType::ThirdParty, m_thirdPartyPacks))
        failedLists.append(tr("Third Party Packs"));
    // The buffers belong to the job: release it only after reading them.
    m_jobPtr.reset();
    if (!failedLists.isEmpty()) {
        emit failed(tr("Failed to download some pack lists: %1").arg(failedLists.join(QStringLiteral("\n- "))));
        return;
    }
    emit finished(m_publicPacks, m_thirdPartyPacks);
}

void PackFetchTask::fileDownloadFailed(const QString& reason)
{
    // The job is kept here, unlike after success, so that listsJob() can still show which requests
    // failed.
    qWarning() << "Fetching FTBPacks failed:" << reason;
    emit failed(reason);
}

void PackFetchTask::fileDownloadAborted()
{
    emit aborted();
}

void PackFetchTask::fetchPrivate(const QStringList& codes)
{
    // A job per code keeps one unknown code from failing the others. Results arrive in the order
    // the downloads end, not in the order of the codes.
    for (const QString& code : codes) {
        auto* job = new NetJob(QStringLiteral("Fetching private pack"), m_network);
        job->setAskRetry(false);
        auto [request, body] = Net::Request::makeByteArray(privateListUrl(code));
        job->addNetAction(request);
        QByteArray* response = body;
        // The code is captured by value because the loop and the caller's list may be gone when
        // the answer comes.
        connect(job, &Task::succeeded, this, [this, job, response, code] {
            ModpackList packs;
            parseAndAddPacks(*response, PackType::Private, packs);
            for (Modpack& pack : packs) {
                // The list itself does not say which code it was fetched under, so the code is
                // added before the pack is handed out.
                pack.packCode = code;
                emit privateFileDownloadFinished(pack);
            }
            // The job is still emitting this signal, so it is deleted later from the event loop
            // and not on the spot.
            job->deleteLater();
        });
        connect(job, &Task::failed, this, [this, job, code](const QString& reason) {
            emit privateFileDownloadFailed(reason, code);
            job->deleteLater();
        });
        connect(job, &Task::aborted, this, [this, job] {
            job->deleteLater();
            emit aborted();
        });
        job->start();
    }
}

}  // namespace LegacyFTB
