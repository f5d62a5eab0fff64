#pragma once

#include <QString>

class QWidget;

// The plain questions of a pack update, asked through the current answerer.
namespace PackQuestions {

// A warning with OK and Cancel over the parent; true only for OK. The text is shown as plain text, as
// it may carry reasons from outside.
bool userContinues(QWidget* parent, const QString& title, const QString& text);
// Whether to update an earlier import that keeps no index of its pack's files.
bool continuesWithoutOldIndex(QWidget* parent);

}  // namespace PackQuestions
