#include "app/platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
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
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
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
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::onSignal);
    setHandler(SIGINT, forwardSignal);
    setHandler(SIGTERM, forwardSignal);
}

QuitOnSignal::~QuitOnSignal()
{
    if (m_readFd < 0)
        return;
    setHandler(SIGINT, SIG_DFL);
    setHandler(SIGTERM, SIG_DFL);
    ::close(s_signalWriteFd);
    s_signalWriteFd = -1;
    ::close(m_readFd);
}

void QuitOnSignal::onSignal()
{
    unsigned char number = 0;
    if (::read(m_readFd, &number, 1) != 1)
        return;
    setHandler(SIGINT, SIG_DFL);
    setHandler(SIGTERM, SIG_DFL);
    qInfo() << "Quitting on signal" << number;
    QCoreApplication::exit(128 + number);
}
