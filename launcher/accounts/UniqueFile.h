#pragma once

#include <QString>

// A path in the folder where nothing exists yet: the file name itself, else the name with 1, 2, …
// up to 256 before its last suffix ("steve.png", "steve1.png", …); empty when all are taken.
QString getUniqueFile(const QString& folder, const QString& fileName);
