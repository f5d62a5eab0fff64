#pragma once

#include <QCoreApplication>

// The one provider of an interface in this process: the one a program set (a test), else the running
// application object when it implements the interface, else null.
template <typename Interface>
class ProcessCurrent {
public:
    static Interface* get()
    {
        if (s_override)
            return s_override;
        return dynamic_cast<Interface*>(QCoreApplication::instance());
    }
    // Null undoes it.
    static void set(Interface* provider) { s_override = provider; }

private:
    static inline Interface* s_override = nullptr;
};
