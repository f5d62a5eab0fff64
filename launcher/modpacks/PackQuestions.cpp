#include "modpacks/PackQuestions.h"

#include "utils/UserQuestions.h"

namespace PackQuestions {

bool userContinues(QWidget* parent, const QString& title, const QString& text)
{
    UserQuestions::Question question;
    question.parent = parent;
    question.title = title;
    question.text = text;
    question.icon = UserQuestions::Icon::Warning;
    question.buttons = UserQuestions::Ok | UserQuestions::Cancel;
    question.plainText = true;
    return UserQuestions::askCurrent(question).button == UserQuestions::Ok;
}

}  // namespace PackQuestions
