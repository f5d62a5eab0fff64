#pragma once

#include <QString>

class JavaInstallList;

// What the Java runtime code needs of the program it runs in: where the program's jars lie, the folder of the
// managed runtimes, how many probes may run at once and the list of installations. The launcher's application object implements it; a
// test sets its own.
class JavaEnvironment {
public:
    virtual ~JavaEnvironment() = default;

    // The full path of one of the program's jars; empty when it is not installed.
    virtual QString getJarPath(const QString& jarFile) const = 0;
    // The folder of the managed runtimes ("JavaDir").
    virtual QString javaPath() const = 0;
    // "NumberOfConcurrentTasks".
    virtual int numberOfConcurrentTasks() const = 0;
    // The program's one list of the Java installations on this machine; null where it keeps none.
    virtual JavaInstallList* javalist() { return nullptr; }

    // The environment set by setCurrent, else the running application object's, else null.
    static JavaEnvironment* current();
    // For programs whose application object is not the launcher's (tests); null undoes it.
    static void setCurrent(JavaEnvironment* environment);
};
