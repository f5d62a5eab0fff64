/*
 * Runs a TestHttpServer on a thread of its own; startListening() blocks until run() has tried to
 * listen and released the semaphore.
 */
#include "TestHttpServerThread.h"

TestHttpServerThread::~TestHttpServerThread()
{
    quit();
    wait();
}

bool TestHttpServerThread::startListening()
{
    start();
    m_started.acquire();
    return m_listening;
}

void TestHttpServerThread::run()
{
    TestHttpServer server;
    m_server = &server;
    m_listening = server.start();
    m_started.release();
    if (m_listening)
        exec();
    m_server = nullptr;
}
