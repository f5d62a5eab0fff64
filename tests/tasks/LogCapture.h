/*
 * Collects log messages for a test. The constructor puts a static handler in place; it finds the
 * live object through a shared static pointer, stores the message under the mutex and forwards it.
 * The search methods work on the copy that entries() takes under the same lock. One capture at a
 * time: the pointer holds a single object.
 */
#pragma once

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QtGlobal>

// Records every log message while it exists, passing each on to the handler it replaced.
class LogCapture {
public:
    struct Entry {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture()
    {
        // Set before the handler goes in, because handle() dereferences this pointer at the first
        // message.
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Entry> entries() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries;
    }

    // Messages of that type whose text contains the fragment.
    QStringList matching(QtMsgType type, const QString& fragment) const
    {
        QStringList found;
        for (const auto& entry : entries())
            if (entry.type == type && entry.message.contains(fragment))
                found.append(entry.message);
        return found;
    }
    int count(QtMsgType type, const QString& fragment) const { return static_cast<int>(matching(type, fragment).size()); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        LogCapture* self = s_current;
        {
            QMutexLocker lock(&self->m_mutex);
            self->m_entries.append({type, QString::fromLatin1(context.category ? context.category : ""), message});
        }
        // Called after the lock's scope has ended, so the previous handler never runs with the
        // mutex held.
        if (self->m_previous)
            self->m_previous(type, context, message);
    }

    static inline LogCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<Entry> m_entries;
};
