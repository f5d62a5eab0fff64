#pragma once

// For test programs that link quor_net: what requests and jobs ask of the application, with values
// the test sets. While it exists it is the current environment.

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

#include "net/Environment.h"
#include "net/HttpMetaCache.h"

class TestNetEnvironment : public Net::Environment {
public:
    TestNetEnvironment() : m_network(std::make_unique<QNetworkAccessManager>()) { Net::Environment::setCurrent(this); }
    ~TestNetEnvironment() override { Net::Environment::setCurrent(nullptr); }

    QNetworkAccessManager* network() const override { return m_network.get(); }
    HttpMetaCache* metacache() const override { return cache; }
    QString getUserAgent() const override { return userAgent; }
    int requestTimeout() const override { return timeoutSeconds; }
    int numberOfConcurrentDownloads() const override { return concurrentDownloads; }
    int networkRetryLimit() const override { return retryLimit; }
    bool hasFlameAPIKey() const override { return !flameKey.isEmpty(); }
    QString getFlameAPIKey() const override { return flameKey; }
    QString getModrinthAPIToken() const override { return modrinthToken; }
    Net::ServiceAddresses serviceAddresses() const override { return addresses; }
    QString serviceAddressOverride(const QString& overrideKey) const override { return addressOverrides.value(overrideKey); }

    // Answers with the next of retryAnswers, later on the event loop as a dialog would; with none
    // left nobody can be asked, unless holdAnswer is set: then the question waits for answerHeld.
    bool askToRetry(const Net::JobFailureReport& report, QObject* context, std::function<void(bool)> answer) override
    {
        reports.append(report);
        if (retryAnswers.isEmpty()) {
            if (!holdAnswer)
                return false;
            m_heldAnswer = std::move(answer);
            m_heldContext = context;
            return true;
        }
        const bool retry = retryAnswers.takeFirst();
        QTimer::singleShot(0, context, [answer, retry] { answer(retry); });
        return true;
    }

    bool hasHeldQuestion() const { return bool(m_heldAnswer); }
    void answerHeld(bool retry)
    {
        auto answer = std::exchange(m_heldAnswer, {});
        if (answer && m_heldContext)
            answer(retry);
    }

    HttpMetaCache* cache = nullptr;
    QString userAgent = QStringLiteral("QuorLauncher/test");
    int timeoutSeconds = 15;
    int concurrentDownloads = 6;
    int retryLimit = 2;
    QString flameKey;
    QString modrinthToken;
    Net::ServiceAddresses addresses;
    // Service address override setting key -> address.
    QHash<QString, QString> addressOverrides;
    QList<bool> retryAnswers;
    QList<Net::JobFailureReport> reports;
    bool holdAnswer = false;

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::function<void(bool)> m_heldAnswer;
    QPointer<QObject> m_heldContext;
};
