#pragma once

#include <QCoreApplication>
#include <QString>

// Copying an older installation's data into the current data directory, when the user agrees. The old
// folder is only ever read.
class DataMigration {
    // The texts belong with the application's.
    Q_DECLARE_TR_FUNCTIONS(Application)

public:
    // Offers the migration from the older installations the program knows, the first found winning.
    static void offerFromOlderInstallations(const QString& dataPath);
    // Offers to copy the old installation's data into currentData. True when the old installation was
    // found and dealt with (copied, failed, or set aside because data exists already); false when there
    // was nothing to do or the user declined.
    static bool offer(const QString& currentData, const QString& oldData, const QString& name, const QString& configFile);
};
