#pragma once

#include "TestHttpServer.h"

#include <QSemaphore>
#include <QThread>

// A TestHttpServer that answers from a thread of its own, for answers that must come faster than the
// test's thread takes them (the test's thread would otherwise set the pace of both ends). Its routes
// are set through server() once it has started; they and what it received are safe to use from the
// test's thread.
class TestHttpServerThread : public QThread {
public:
    TestHttpServerThread() = default;
    ~TestHttpServerThread() override;

    // Starts the thread and waits until the server listens; false when it does not.
    bool startListening();
    TestHttpServer& server() { return *m_server; }

protected:
    void run() override;

private:
    TestHttpServer* m_server = nullptr;
    bool m_listening = false;
    QSemaphore m_started;
};
