#pragma once

#include <QList>
#include <QString>

// Ordered by weight: the highest severity of a set of problems is the one reported.
enum class ProblemSeverity { None = 0, Warning = 1, Error = 2 };

struct PatchProblem {
    ProblemSeverity severity = ProblemSeverity::None;
    QString description;
};

// Anything that reports what is wrong with it: version files, components and launch profiles.
class ProblemProvider {
public:
    virtual ~ProblemProvider() = default;
    virtual QList<PatchProblem> getProblems() const = 0;
    virtual ProblemSeverity getProblemSeverity() const = 0;
};
