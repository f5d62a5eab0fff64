#pragma once

#include <QString>

namespace ProjectToolTip {

// The tooltip of a project list's row: a description of more than 100 characters cut to its first 97,
// at the last "<br>" and then the last space among them, with "..." after it.
QString shortened(const QString& description);

}  // namespace ProjectToolTip
