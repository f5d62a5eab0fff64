#include "resources/Resource.h"

#include <QDebugStateSaver>

namespace {

const QString DisabledSuffix = QStringLiteral(".disabled");

// Suffixes tested in this order, letter case counting.
const std::pair<QString, ResourceType> TypeSuffixes[] = {
    {QStringLiteral(".zip"), ResourceType::ZIPFILE},
    {QStringLiteral(".jar"), ResourceType::ZIPFILE},
    {QStringLiteral(".nilmod"), ResourceType::ZIPFILE},
    {QStringLiteral(".litemod"), ResourceType::LITEMOD},
};

}  // namespace

QDebug operator<<(QDebug debug, ResourceType type)
{
    const QDebugStateSaver saver(debug);
    switch (type) {
        case ResourceType::ZIPFILE:
            return debug.noquote() << "ZIPFILE";
        case ResourceType::SINGLEFILE:
            return debug.noquote() << "SINGLEFILE";
        case ResourceType::FOLDER:
            return debug.noquote() << "FOLDER";
        case ResourceType::LITEMOD:
            return debug.noquote() << "LITEMOD";
        case ResourceType::UNKNOWN:
            break;
    }
    return debug.noquote() << "UNKNOWN";
}

Resource::Resource(const QFileInfo& fileInfo) : m_file_info(fileInfo)
{
    parseFile();
}

void Resource::setFile(const QFileInfo& fileInfo)
{
    m_file_info = fileInfo;
    parseFile();
}

void Resource::parseFile()
{
    m_type = ResourceType::UNKNOWN;
    m_internal_id = m_file_info.fileName();
    m_file_info.refresh();

    if (m_file_info.isDir()) {
        m_type = ResourceType::FOLDER;
        m_name = m_internal_id;
    } else if (m_file_info.isFile()) {
        QString name = m_internal_id;
        if (name.endsWith(DisabledSuffix)) {
            name.chop(DisabledSuffix.size());
            m_enabled = false;
        }
        m_type = ResourceType::SINGLEFILE;
        for (const auto& [suffix, type] : TypeSuffixes) {
            if (name.endsWith(suffix)) {
                name.chop(suffix.size());
                m_type = type;
                break;
            }
        }
        m_name = name;
    }
    m_changed_date_time = m_file_info.lastModified();
}
