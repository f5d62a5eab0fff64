#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <expected>

// One request from a later copy of the program: a command with named text arguments, sent as a
// compact JSON object {"args": {...}, "command": "..."}, with "deadline" as well when it has one.
struct ApplicationMessage {
    QString command;
    QHash<QString, QString> args;
    // When the sender stops waiting for the answer and reports failure, on the clock all copies share
    // (singleinstance::sharedClockMilliseconds); 0 for none. A message answered later must not be acted on.
    qint64 deadline = 0;

    // Replaces command and arguments; a missing or non-text member reads as empty. Fails with the
    // JSON reader's message when the input is no JSON object.
    std::expected<void, QString> parse(const QByteArray& input);
    QByteArray serialize() const;
};
