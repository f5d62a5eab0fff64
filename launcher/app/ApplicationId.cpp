/*
 * Builds the text under which copies of the program find each other. Four factories each compose
 * the finished text and pass it to the private constructor, and toString() hands it back
 * unchanged.
 */
#include "app/ApplicationId.h"

#include "app/platform/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

const QString idPrefix = QStringLiteral("zl");

}  // namespace

ApplicationId::ApplicationId(QString id) : m_id(std::move(id)) {}

ApplicationId ApplicationId::fromTraditionalApp()
{
    const QString path = QCoreApplication::applicationFilePath().toLower();
    static const QRegularExpression notALetter(QStringLiteral("[^a-zA-Z]"));
    // Non-letters go before the cut to six, so "my-app2.exe" gives "myappe".
    const QString prefix = path.section(QLatin1Char('/'), -1).remove(notALetter).left(6);
    const quint16 checksum = qChecksum(path.toUtf8());
    QString id = idPrefix + prefix + QLatin1Char('-') + QString::number(checksum, 16);
    // The session number keeps two logins running the same program file apart.
    if (const auto session = singleinstance::loginSessionId())
        id += QLatin1Char('-') + QString::number(*session, 16);
    return ApplicationId(id);
}

ApplicationId ApplicationId::fromPathAndVersion(const QString& dataPath, const QString& version)
{
    const QByteArray seed = (dataPath + QLatin1Char('-') + version).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex().left(12);
    return ApplicationId(idPrefix + QString::fromLatin1(digest));
}

ApplicationId ApplicationId::fromCustomId(const QString& id)
{
    return ApplicationId(idPrefix + id);
}

ApplicationId ApplicationId::fromRawString(const QString& id)
{
    // No prefix is added, so text from toString() gives the same id again.
    return ApplicationId(id);
}

QString ApplicationId::toString() const
{
    return m_id;
}
