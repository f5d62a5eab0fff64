#pragma once

#include <QObject>
#include <QSharedPointer>

#include <cstdint>
#include <utility>

// Shared ownership of a QObject: the last owner letting go asks the object to delete itself
// from its own thread's event loop, so releasing it inside one of its own signal handlers is safe.
template <typename T>
class shared_qobject_ptr : public QSharedPointer<T> {
public:
    constexpr shared_qobject_ptr() = default;
    constexpr shared_qobject_ptr(std::nullptr_t) : QSharedPointer<T>() {}

    explicit shared_qobject_ptr(T* object) : QSharedPointer<T>(object, &deleteLaterIfSet) {}

    template <typename Derived>
    shared_qobject_ptr(const shared_qobject_ptr<Derived>& other) : QSharedPointer<T>(other)
    {
    }

    template <typename Derived>
    shared_qobject_ptr(const QSharedPointer<Derived>& other) : QSharedPointer<T>(other)
    {
    }

    void reset() { QSharedPointer<T>::reset(); }
    void reset(T* object) { QSharedPointer<T>::reset(object, &deleteLaterIfSet); }
    void reset(const shared_qobject_ptr<T>& other) { QSharedPointer<T>::operator=(other); }

private:
    static void deleteLaterIfSet(T* object)
    {
        if (object)
            object->deleteLater();
    }
};

template <typename T, typename... Args>
shared_qobject_ptr<T> makeShared(Args&&... args)
{
    return shared_qobject_ptr<T>(new T(std::forward<Args>(args)...));
}

// A use counter mixed into objects that other parts need to know are "in use" (an account held by a
// running game). Users hold a ScopedUse rather than calling the operations directly.
class Usable {
public:
    virtual ~Usable() = default;

    bool isInUse() const { return m_useCount > 0; }
    std::uint64_t useCount() const { return m_useCount; }

protected:
    friend class ScopedUse;
    virtual void decrementUses() { m_useCount--; }
    virtual void incrementUses() { m_useCount++; }

private:
    std::uint64_t m_useCount = 0;
};

// Holds one use of a Usable for its lifetime.
class ScopedUse {
public:
    explicit ScopedUse(Usable* usable) : m_usable(usable) { m_usable->incrementUses(); }
    ~ScopedUse() { m_usable->decrementUses(); }
    ScopedUse(const ScopedUse&) = delete;
    ScopedUse& operator=(const ScopedUse&) = delete;

private:
    Usable* m_usable;
};
