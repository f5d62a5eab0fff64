#pragma once

#include "utils/UserQuestions.h"

// Answers the questions of the lower floors with the program's message boxes: questions modally, reports
// without waiting for the user.
class DialogQuestions : public UserQuestions {
public:
    Answer ask(const Question& question) override;
};
