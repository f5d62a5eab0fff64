/*
 * Passes SIGINT and SIGTERM from a signal handler through a socket pair to a watching thread,
 * which ends the process or asks the event loop to exit. The handler reaches the socket through a
 * file-wide descriptor, so one object at a time can be in use. Set-up and tear-down run in
 * opposite orders, so the handler is installed only while the descriptor is open.
 */
#include "app/platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QThread>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

// A signal handler may only write to a descriptor; the watching thread reads the other end.
int s_signalWriteFd = -1;

void forwardSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(s_signalWriteFd, &number, 1);
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts are restarted where the kernel allows it, rather than
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

void setHandlers(void (*handler)(int))
{
    setHandler(SIGINT, handler);
    setHandler(SIGTERM, handler);
}

}  // namespace

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        qWarning() << "Could not watch for SIGINT and SIGTERM:" << qt_error_string(errno);
        return;
    }
    m_readFd = fds[0];
    s_signalWriteFd = fds[1];
    ::fcntl(s_signalWriteFd, F_SETFL, O_NONBLOCK);
    // A thread of its own hears the signal even while start-up keeps the event loop from running.
    m_watcher.reset(QThread::create([this] { watch(); }));
    m_watcher->start();
    // Comes last, so the first signal already finds an open descriptor and a running reader.
    setHandlers(forwardSignal);
}

QuitOnSignal::~QuitOnSignal()
{
    if (m_readFd < 0)
        return;
    setHandlers(SIG_DFL);
    const int writeFd = s_signalWriteFd;
    s_signalWriteFd = -1;
    // The watcher reads the end of the stream and returns.
    ::close(writeFd);
    // Must precede closing the read end, which the watcher may still be using.
    m_watcher->wait();
    ::close(m_readFd);
}

void QuitOnSignal::setStartingUp(bool startingUp)
{
    m_startingUp = startingUp;
}

void QuitOnSignal::setLastWords(std::function<void()> lastWords)
{
    QMutexLocker locker(&m_lastWordsMutex);
    m_lastWords = std::move(lastWords);
}

void QuitOnSignal::watch()
{
    unsigned char number = 0;
    ssize_t got = 0;
    do {
        got = ::read(m_readFd, &number, 1);
    } while (got < 0 && errno == EINTR);
    if (got != 1)
        return;
    // From here a second signal has its default effect and kills the process, even if the event
    // loop never gets to exit.
    setHandlers(SIG_DFL);
    if (m_startingUp) {
        qInfo() << "Quitting on signal" << number << "during start-up";
        // Held while the callback runs, so the callback must not call setLastWords itself.
        QMutexLocker locker(&m_lastWordsMutex);
        if (m_lastWords)
            m_lastWords();
        // Skips exit handlers and static destructors, as the main thread is still running. SIGINT
        // (2) gives 130, SIGTERM (15) gives 143.
        std::_Exit(128 + number);
    }
    qInfo() << "Quitting on signal" << number;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [number] { QCoreApplication::exit(128 + number); }, Qt::QueuedConnection);
}
