#pragma once

#include "launch/LaunchStep.h"

#include <QStringList>

// Prints fixed lines into the console of the launch and goes on at once.
class TextPrint : public LaunchStep {
    Q_OBJECT

public:
    TextPrint(LaunchTask* parent, QStringList lines, MessageLevel level);
    TextPrint(LaunchTask* parent, const QString& line, MessageLevel level);

    bool canAbort() const override { return true; }

public Q_SLOTS:
    bool abort() override;

protected:
    void executeTask() override;

private:
    QStringList m_lines;
    MessageLevel m_level;
};
