#pragma once

#include "utils/UserQuestions.h"

#include <QList>

// Answers the questions of the code under test from a script, in order, and keeps every question; past
// the script's end each question gets its default. It becomes the current answerer while it lives.
class ScriptedQuestions : public UserQuestions {
public:
    explicit ScriptedQuestions(QList<Answer> script = {}) : m_script(std::move(script))
    {
        m_previous = current();
        setCurrent(this);
    }
    ~ScriptedQuestions() override { setCurrent(m_previous); }

    Answer ask(const Question& question) override
    {
        m_asked.append(question);
        if (m_script.isEmpty())
            return defaultAnswer(question);
        return m_script.takeFirst();
    }

    const QList<Question>& asked() const { return m_asked; }

    static Answer button(Button button) { return {button, -1, false}; }

private:
    QList<Answer> m_script;
    QList<Question> m_asked;
    UserQuestions* m_previous = nullptr;
};
