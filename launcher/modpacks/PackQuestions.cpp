/*
 * Puts yes-or-no warnings to the user during a pack update. userContinues builds the question and
 * waits for its answer; continuesWithoutOldIndex only supplies fixed, translated wording to it.
 */
#include "modpacks/PackQuestions.h"

#include "utils/UserQuestions.h"

#include <QCoreApplication>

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
    // Compares with Ok instead of testing for Cancel, so any other result also counts as a refusal
    // to continue.
    return UserQuestions::askCurrent(question).button == UserQuestions::Ok;
}

bool continuesWithoutOldIndex(QWidget* parent)
{
    return userContinues(parent, QCoreApplication::translate("PackQuestions", "No index file."),
                         QCoreApplication::translate("PackQuestions",
                                                     "We couldn't find a suitable index file for the older version. This may cause some of "
                                                     "the files to be duplicated. Do you want to continue?"));
}

}  // namespace PackQuestions
