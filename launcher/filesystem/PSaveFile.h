#pragma once

#include <QSaveFile>
#include <QString>

namespace FS::detail {

// Keeps a save file's temporary path registered with the application's table of files being saved.
// A base of PSaveFile placed before QSaveFile, so the registration outlives the temporary file: an
// uncommitted temporary is deleted by the QSaveFile destructor before the entry goes away.
class SavePathRegistration {
protected:
    explicit SavePathRegistration(const QString& targetPath);
    ~SavePathRegistration();

    SavePathRegistration(const SavePathRegistration&) = delete;
    SavePathRegistration& operator=(const SavePathRegistration&) = delete;

private:
    QString m_registeredPath;
};

}  // namespace FS::detail

// An atomic save file whose temporary file (the target's absolute path, a dot and a random suffix)
// is registered with the application while the object exists, so folder scans skip it.
// In a process without the launcher's application object nothing is registered.
class PSaveFile : private FS::detail::SavePathRegistration, public QSaveFile {
public:
    explicit PSaveFile(const QString& path);
    ~PSaveFile() override;
};
