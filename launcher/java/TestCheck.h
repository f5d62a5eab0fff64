#pragma once

#include "java/JavaChecker.h"

#include <QObject>

class QWidget;

namespace JavaCommon {

// The test of a Java setting: the executable is probed alone, then with the user's arguments and memory
// sizes, and a box says how it went. Runs once; finished comes after the box of the outcome.
class TestCheck : public QObject {
    Q_OBJECT
public:
    TestCheck(QWidget* parent, QString path, QString args, int minMem, int maxMem);

    void run();

Q_SIGNALS:
    void finished();

private Q_SLOTS:
    void checkFinished(const JavaChecker::Result& result);
    void checkFinishedWithArgs(const JavaChecker::Result& result);

private:
    void startProbe(const QString& args, int minMem, int maxMem, void (TestCheck::*then)(const JavaChecker::Result&));

    // Where the boxes go; the creator's widget, which outlives the test.
    QWidget* m_parent = nullptr;
    QString m_path;
    QString m_args;
    int m_minMem = 0;
    int m_maxMem = 0;
    JavaChecker::Ptr m_checker;
};

}  // namespace JavaCommon
