#pragma once

// The program started as from its command line over a data folder of the test's own, for tests that need
// what only start-up makes (the launcher's log and its live log model, the main window): the folder's
// settings file holds the lines given, and the main window reads its news from a loopback feed that has none.

#include "FileFixtures.h"
#include "TestHttpServer.h"
#include "app/Application.h"

#include <QDir>

#include <memory>

class StartedProgram {
public:
    StartedProgram(const char* program, const QString& dataDir, const QByteArray& settings)
        : m_program(program), m_dirValue(dataDir.toLocal8Bit())
    {
        if (!TestSupport::writeFile(QDir(dataDir).filePath(QStringLiteral("quorlauncher.cfg")),
                                    "[General]\nConfigVersion=1.3\n" + settings))
            return;
        m_app = std::make_unique<Application>(m_count, m_arguments);
        m_feed = std::make_unique<TestHttpServer>();
        if (!m_feed->start())
            return;
        m_feed->serve(QStringLiteral("/feed.xml"), TestHttpServer::Reply::withStatus(404));
        m_app->setNewsFeedUrl(m_feed->url(QStringLiteral("/feed.xml")).toString());
        m_app->startUp();
    }

    // Whether start-up ended with the program running.
    bool started() const { return m_app && m_app->status() == Application::Initialized; }

private:
    QByteArray m_program;
    QByteArray m_dirOption = "--dir";
    QByteArray m_dirValue;
    char* m_arguments[4] = {m_program.data(), m_dirOption.data(), m_dirValue.data(), nullptr};
    int m_count = 3;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<TestHttpServer> m_feed;
};
