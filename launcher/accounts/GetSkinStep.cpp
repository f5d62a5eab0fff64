#include "accounts/GetSkinStep.h"

#include <QDebug>

QString GetSkinStep::describe()
{
    return tr("Getting skin.");
}

void GetSkinStep::perform()
{
    const QUrl url(m_data->profile.skin.url, QUrl::TolerantMode);
    // The address comes from the service's answer: only a web address is fetched, never a local file.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        if (!url.isEmpty())
            qWarning() << "Not downloading a skin that is not on the web:" << url.scheme();
        emit finished(AccountTaskState::Working, tr("Got skin"));
        return;
    }
    sendRequest(QStringLiteral("GetSkinStep"), url, std::nullopt, {});
}

void GetSkinStep::onRequestDone(QByteArray* reply)
{
    if (request()->error() == QNetworkReply::NoError)
        m_data->profile.skin.data = *reply;
    emit finished(AccountTaskState::Working, tr("Got skin"));
}
