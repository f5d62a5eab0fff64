#pragma once

#include <QString>

// The application style sheet of the glass theme.
QString glassStyleSheet();
