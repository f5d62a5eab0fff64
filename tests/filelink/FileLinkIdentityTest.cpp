/*
 * Checks that constructing the helper's application object gives the process the names and version
 * of the build configuration. main builds that object first, because the test only reads the
 * static QCoreApplication properties, and then runs the test inside it.
 */
#include "FileLinkApp.h"
#include "buildconfig/BuildConfig.h"

#include <QTest>

// Runs inside the helper's own application object, built without a server so that it joins nothing.
class FileLinkIdentityTest : public QObject {
    Q_OBJECT

private slots:
    void identityComesFromTheBuild()
    {
        QCOMPARE(QCoreApplication::organizationName(), BuildConfig.launcherName);
        QCOMPARE(QCoreApplication::organizationDomain(), BuildConfig.launcherDomain);
        QCOMPARE(QCoreApplication::applicationName(), BuildConfig.launcherName + "FileLink");
        QCOMPARE(QCoreApplication::applicationVersion(), BuildConfig.printableVersionString() + '\n' + BuildConfig.gitCommit);
    }
};

int main(int argc, char* argv[])
{
    char program[] = "quorlauncher_filelink";
    // The helper sees nothing but a program name; the real arguments go to Qt Test below.
    char* helperArgv[] = {program, nullptr};
    int helperArgc = 1;
    FileLinkApp app(helperArgc, helperArgv);
    if (app.status() != FileLinkApp::Status::Failed)
        return 2;
    FileLinkIdentityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileLinkIdentityTest.moc"
