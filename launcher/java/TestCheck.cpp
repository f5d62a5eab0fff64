/*
 * Tests a Java executable in two probes, the second started only when the first one succeeds. Each
 * way out, early or late, shows its box and then emits finished once, so a creator can wait for
 * that signal alone.
 */
#include "java/TestCheck.h"

#include "java/JavaCommon.h"
#include "java/JavaUtils.h"

namespace JavaCommon {

TestCheck::TestCheck(QWidget* parent, QString path, QString args, int minMem, int maxMem)
    : m_parent(parent), m_path(std::move(path)), m_args(std::move(args)), m_minMem(minMem), m_maxMem(maxMem)
{
}

void TestCheck::run()
{
    if (!checkJVMArgs(m_args, m_parent)) {
        Q_EMIT finished();
        return;
    }
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        javaCheckNotFound(m_parent);
        Q_EMIT finished();
        return;
    }
    // No arguments and no memory sizes: a failure here is the executable's own, so a failure of
    // the second probe can be put down to the user's arguments or sizes.
    startProbe(QString(), 0, 0, &TestCheck::checkFinished);
}

void TestCheck::checkFinished(const JavaChecker::Result& result)
{
    if (result.validity != JavaChecker::Result::Validity::Valid) {
        javaBinaryWasBad(m_parent, result);
        Q_EMIT finished();
        return;
    }
    startProbe(m_args, m_minMem, m_maxMem, &TestCheck::checkFinishedWithArgs);
}

void TestCheck::checkFinishedWithArgs(const JavaChecker::Result& result)
{
    if (result.validity == JavaChecker::Result::Validity::Valid)
        javaWasOk(m_parent, result);
    else
        javaArgsWereBad(m_parent, result);
    Q_EMIT finished();
}

void TestCheck::startProbe(const QString& args, int minMem, int maxMem, void (TestCheck::*then)(const JavaChecker::Result&))
{
    // The member keeps the checker alive until its result arrives at the slot given as then.
    m_checker = makeShared<JavaChecker>(m_path, args, minMem, maxMem, 0);
    connect(m_checker.get(), &JavaChecker::checkFinished, this, then);
    m_checker->start();
}

}  // namespace JavaCommon
