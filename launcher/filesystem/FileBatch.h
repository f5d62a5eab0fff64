#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
#include <system_error>
#include <utility>

namespace FS {

// Files that replace their targets atomically, as write() does, with one round of syncs for all of them
// instead of one per file: each file is written beside its target, then the data of all is made durable,
// then each is renamed over its target in the order given. A file that fails at any step leaves its target
// as it was; the others go on.
class FileBatch {
public:
    using File = std::pair<QString, QByteArray>;

    virtual ~FileBatch() = default;

    // Creates missing parent folders first. One result per file, in their order; a failure names the path
    // and the cause.
    QList<std::expected<void, QString>> write(const QList<File>& files);

protected:
    // Makes the data written through each descriptor durable; one result per descriptor.
    virtual QList<std::error_code> sync(const QList<int>& descriptors);

private:
    // At most as many files as may be open at once.
    QList<std::expected<void, QString>> writeRound(const QList<File>& files);
};

}  // namespace FS
