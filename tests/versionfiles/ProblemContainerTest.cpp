/*
 * Adds a run of severities to a ProblemContainer, then checks the summary severity and the stored
 * list. Rows give severities as plain ints that are cast to ProblemSeverity, so they depend on 1
 * being Warning and 2 being Error.
 */
#include "versionfiles/ProblemContainer.h"

#include <QTest>

Q_DECLARE_METATYPE(ProblemSeverity)

class ProblemContainerTest : public QObject {
    Q_OBJECT

private slots:
    void highestSeverityWins_data()
    {
        QTest::addColumn<QList<int>>("added");
        QTest::addColumn<ProblemSeverity>("severity");
        QTest::newRow("none") << QList<int>{} << ProblemSeverity::None;
        QTest::newRow("warning then error") << QList<int>{1, 2} << ProblemSeverity::Error;
        QTest::newRow("error then warning") << QList<int>{2, 1} << ProblemSeverity::Error;
        QTest::newRow("warnings") << QList<int>{1, 1} << ProblemSeverity::Warning;
    }

    void highestSeverityWins()
    {
        QFETCH(QList<int>, added);
        ProblemContainer container;
        // The index becomes the description, so the second loop can tell two equal warnings apart
        // and would notice entries that were merged or reordered.
        for (int i = 0; i < added.size(); ++i)
            container.addProblem(ProblemSeverity(added[i]), QString::number(i));
        QTEST(container.getProblemSeverity(), "severity");
        const QList<PatchProblem> problems = container.getProblems();
        QCOMPARE(problems.size(), added.size());
        for (int i = 0; i < added.size(); ++i) {
            QCOMPARE(int(problems[i].severity), added[i]);
            QCOMPARE(problems[i].description, QString::number(i));
        }
    }
};

QTEST_GUILESS_MAIN(ProblemContainerTest)
#include "ProblemContainerTest.moc"
