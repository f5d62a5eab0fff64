#pragma once

#include <QString>

namespace TestSupport {

// A small xfs volume (which clones files) loop-mounted for the life of the object. Mounting needs root,
// mkfs.xfs and loop devices, which CI may lack: then path() is empty and skipReason() says why.
class XfsVolume {
public:
    // The image and the mount point go into the folder, which must outlive the volume.
    explicit XfsVolume(const QString& folder);
    ~XfsVolume();
    XfsVolume(const XfsVolume&) = delete;
    XfsVolume& operator=(const XfsVolume&) = delete;

    QString path() const { return m_mount; }
    QString skipReason() const { return m_skipReason; }

private:
    QString mount(const QString& folder);

    QString m_mount;
    QString m_skipReason;
};

}  // namespace TestSupport
