#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace LegacyFTB {

// The private pack codes the user added, kept in "private_packs.txt" in the data folder (the working
// folder), one a line. Pending changes are written when the manager goes.
class PrivatePackManager {
public:
    PrivatePackManager() = default;
    ~PrivatePackManager();
    PrivatePackManager(const PrivatePackManager&) = delete;
    PrivatePackManager& operator=(const PrivatePackManager&) = delete;

    void load();
    // Writes only when the codes changed since the last load or save.
    void save() const;
    void add(const QString& code);
    void remove(const QString& code);
    QStringList packCodeList() const { return m_packCodes.values(); }
    bool isDirty() const { return m_dirty; }

private:
    QSet<QString> m_packCodes;
    QString m_fileName = QStringLiteral("private_packs.txt");
    mutable bool m_dirty = false;
};

}  // namespace LegacyFTB
