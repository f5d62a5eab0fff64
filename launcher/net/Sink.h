#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>
#include <functional>
#include <memory>

#include "net/Validator.h"

class QNetworkReply;
class QNetworkRequest;

namespace Net {

// Where a request puts what it receives. Each send calls init; then the chunks go to write, and the
// send ends with exactly one of finalize or finalizeAsync (the reply ended normally) or abort.
class Sink {
public:
    enum class InitState { Running, Succeeded };

    virtual ~Sink() = default;

    // Prepares a send and may add headers to it. Succeeded: the sink already holds the result and
    // nothing needs to be sent.
    virtual std::expected<InitState, QString> init(QNetworkRequest& request) = 0;
    virtual std::expected<void, QString> write(const QByteArray& data) = 0;
    virtual std::expected<void, QString> finalize(QNetworkReply& reply) = 0;
    // finalize, possibly completed later on the event loop: done is called once, maybe before this
    // returns, and not at all when the sink is aborted or destroyed first.
    virtual void finalizeAsync(QNetworkReply& reply, std::function<void(std::expected<void, QString>)> done) { done(finalize(reply)); }
    // The send ended without success: what was received is dropped.
    virtual void abort() = 0;
    // Whether a usable result from earlier exists already.
    virtual bool hasLocalData() = 0;

    void addValidator(std::shared_ptr<Validator> validator)
    {
        if (validator)
            m_validators.append(std::move(validator));
    }

protected:
    void initAllValidators()
    {
        for (const auto& validator : m_validators)
            validator->init();
    }
    void writeAllValidators(const QByteArray& data)
    {
        for (const auto& validator : m_validators)
            validator->write(data);
    }
    void abortAllValidators()
    {
        for (const auto& validator : m_validators)
            validator->abort();
    }
    // The first failure, in the order the validators were added.
    std::expected<void, QString> validateAll()
    {
        for (const auto& validator : m_validators) {
            if (auto result = validator->validate(); !result)
                return result;
        }
        return {};
    }

    QList<std::shared_ptr<Validator>> m_validators;
};

}  // namespace Net
