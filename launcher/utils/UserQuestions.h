#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

class QWidget;

// What code below the user interface asks the user: a message with buttons, optionally a check box and
// buttons of its own. The application answers with its message boxes; a test sets scripted answers. With
// nobody set, every question gets its default answer.
class UserQuestions {
public:
    enum class Icon { NoIcon, Information, Warning, Critical, Question };

    // The values of the standard buttons the user interface knows, so it can pass them through.
    enum Button {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Save = 0x00000800,
        Yes = 0x00004000,
        No = 0x00010000,
        Abort = 0x00040000,
        Retry = 0x00080000,
        Ignore = 0x00100000,
        Close = 0x00200000,
        Cancel = 0x00400000,
        Discard = 0x00800000,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    struct Question {
        QWidget* parent = nullptr;
        QString title;
        QString text;
        Icon icon = Icon::NoIcon;
        Buttons buttons = Ok;
        Button defaultButton = NoButton;
        // Text from outside the program (names, server replies) is shown as written, never as markup.
        bool plainText = false;
        // Empty: no check box.
        QString checkBoxText;
        bool checkBoxChecked = false;
        // Buttons of the question's own, after the standard ones.
        QStringList extraButtons;
        // The extra button that is the default instead of defaultButton; -1: none.
        int defaultExtraButton = -1;
        // False: a report shown without waiting for the user; the answer is the default at once.
        bool modal = true;
        // Shown on request below the text, always as plain text; empty: none.
        QString detailedText;
        // Shown below the text, as the question's own text of the program (markup allowed); empty: none.
        QString informativeText;
    };

    struct Answer {
        Button button = NoButton;
        // The extra button chosen, or -1.
        int extraButton = -1;
        bool checkBoxChecked = false;
    };

    virtual ~UserQuestions() = default;
    virtual Answer ask(const Question& question) = 0;

    static UserQuestions* current() { return s_current; }
    static void setCurrent(UserQuestions* questions) { s_current = questions; }

    // The current answerer's answer, or the question's default when nobody answers.
    static Answer askCurrent(const Question& question)
    {
        if (s_current)
            return s_current->ask(question);
        return defaultAnswer(question);
    }

    static Answer defaultAnswer(const Question& question)
    {
        return {question.defaultButton, question.defaultExtraButton, question.checkBoxChecked};
    }

private:
    inline static UserQuestions* s_current = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UserQuestions::Buttons)
