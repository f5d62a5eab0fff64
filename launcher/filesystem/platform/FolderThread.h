#pragma once

#include <QString>

#include <functional>

namespace FS::Platform {

// A thread of its own whose working folder can be changed without touching the rest of the process,
// so that work resolving many relative paths below one folder never walks that folder's own path again.
class FolderThread {
public:
    // Runs work on a new thread and waits for its end; meanwhile, when given, runs on the calling thread.
    static void run(const std::function<void(FolderThread& thread)>& work, const std::function<void()>& meanwhile = {});

    // Makes folder the thread's working folder; false when the thread has no working folder of its own
    // or the folder cannot be entered, and the working folder is unchanged.
    bool enter(const QString& folder);

private:
    FolderThread() = default;

    bool m_ownFolder = false;
};

}  // namespace FS::Platform
