#include "net/DownloadFile.h"

#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

namespace Net {

namespace {

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; i++)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return suffix;
}

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

DownloadFile::DownloadFile(const QString& target) : SavePathRegistration(target), m_target(target) {}

DownloadFile::~DownloadFile()
{
    cancelWriting();
}

bool DownloadFile::open()
{
    // A few tries in case another writer picked the same name.
    for (int attempt = 0; attempt < 16; attempt++) {
        m_file.setFileName(m_target + QLatin1Char('.') + randomSuffix());
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The replacement keeps the permissions of the file it replaces.
            if (QFile::exists(m_target))
                m_file.setPermissions(QFile::permissions(m_target));
            return true;
        }
        if (m_file.error() != QFileDevice::OpenError || !QFile::exists(m_file.fileName()))
            return false;
    }
    return false;
}

bool DownloadFile::commit()
{
    if (!m_file.isOpen())
        return false;
    m_file.close();
    if (m_file.error() != QFileDevice::NoError) {
        cancelWriting();
        return false;
    }
    std::error_code error;
    std::filesystem::rename(toPath(m_file.fileName()), toPath(m_target), error);
    if (error) {
        m_error = QString::fromStdString(error.message());
        cancelWriting();
        return false;
    }
    m_file.setFileName(QString());
    return true;
}

void DownloadFile::cancelWriting()
{
    if (m_file.fileName().isEmpty())
        return;
    m_file.close();
    m_file.remove();
    m_file.setFileName(QString());
}

}  // namespace Net
