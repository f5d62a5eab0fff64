#include "app/Application.h"

#include <QTest>

class ApplicationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void savePathsAreCountedPerText()
    {
        auto* app = launcherApplication();
        QVERIFY(app);
        QCOMPARE(SavePathRegistry::current(), static_cast<SavePathRegistry*>(app));

        const QString target = QStringLiteral("/data/mods/a.jar.");
        app->addQSavePath(target);
        app->addQSavePath(target);
        QVERIFY(app->checkQSavePath(QStringLiteral("/data/mods/a.jar.Xy12ab")));
        QVERIFY(!app->checkQSavePath(QStringLiteral("/data/mods/a.jar")));
        QVERIFY(!app->checkQSavePath(QStringLiteral("/DATA/mods/a.jar.Xy12ab")));

        app->removeQSavePath(target);
        QVERIFY(app->checkQSavePath(QStringLiteral("/data/mods/a.jar.tmp")));
        app->removeQSavePath(target);
        QVERIFY(!app->checkQSavePath(QStringLiteral("/data/mods/a.jar.tmp")));

        app->removeQSavePath(QStringLiteral("/never/added."));
        QVERIFY(!app->checkQSavePath(QStringLiteral("/never/added.x")));
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ApplicationTest.moc"
