/*
 * Stores problems and updates the highest severity on each addition, so that asking for it needs
 * no walk over the list.
 */
#pragma once

#include "versionfiles/ProblemProvider.h"

// Collects problems in the order found; the severity only ever rises.
class ProblemContainer : public ProblemProvider {
public:
    ~ProblemContainer() override = default;

    QList<PatchProblem> getProblems() const override { return m_problems; }
    ProblemSeverity getProblemSeverity() const override { return m_problemSeverity; }

    virtual void addProblem(ProblemSeverity severity, const QString& description)
    {
        // A Warning (1) added after an Error (2) leaves the severity at Error.
        if (severity > m_problemSeverity)
            m_problemSeverity = severity;
        m_problems.append({severity, description});
    }

private:
    QList<PatchProblem> m_problems;
    ProblemSeverity m_problemSeverity = ProblemSeverity::None;
};
