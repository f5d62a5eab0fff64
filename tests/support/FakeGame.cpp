#include "FakeGame.h"

#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace FakeGame {

namespace {

const char* const source = R"(public class FakeGame {
    public static void main(String[] args) throws Exception {
        System.out.println("FAKEGAME");
        for (String arg : args)
            System.out.println("ARG " + arg);
        for (String name : new String[] {%VARIABLES%}) {
            String value = System.getenv(name);
            System.out.println("ENV " + name + "=" + (value == null ? "<unset>" : value));
        }
        System.out.flush();
        String exit = System.getenv("FAKEGAME_EXIT");
        if ("hold".equals(exit)) {
            Thread.sleep(600000);
            return;
        }
        System.exit(exit == null ? 0 : Integer.parseInt(exit));
    }
}
)";

bool run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

QString buildJar(const QString& folder)
{
    const QString jar = QDir(folder).filePath(QStringLiteral("FakeGame.jar"));
    if (QFileInfo::exists(jar))
        return jar;
    QStringList quoted;
    for (const QString& name : reportedVariables)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    QString text = QString::fromLatin1(source);
    text.replace(QStringLiteral("%VARIABLES%"), quoted.join(QStringLiteral(", ")));
    if (!TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("FakeGame.java")), text.toUtf8()))
        return {};
    if (!run(QStringLiteral("javac"), {QStringLiteral("--release"), QStringLiteral("8"), QStringLiteral("FakeGame.java")}, folder))
        return {};
    if (!run(QStringLiteral("jar"), {QStringLiteral("cf"), QStringLiteral("FakeGame.jar"), QStringLiteral("FakeGame.class")}, folder))
        return {};
    return jar;
}

bool writeInstance(const QString& folder, const QString& librariesFolder, const QString& jar, const QByteArray& extraConfig)
{
    const QString mainJar = QDir(librariesFolder).filePath(QStringLiteral("com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar"));
    QDir().mkpath(QFileInfo(mainJar).path());
    QFile::remove(mainJar);
    if (!QFile::copy(jar, mainJar))
        return false;
    const QByteArray component = R"({
    "formatVersion": 1,
    "uid": "net.minecraft",
    "name": "Minecraft",
    "version": "1.20.1",
    "type": "release",
    "mainClass": "FakeGame",
    "minecraftArguments": "--username ${auth_player_name}  --accessToken ${auth_access_token}",
    "mainJar": {"name": "com.mojang:minecraft:1.20.1:client"}
})";
    const QByteArray pack = R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.20.1", "important": true}]})";
    return TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("patches/net.minecraft.json")), component) &&
           TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("tvs-pack.json")), pack) &&
           TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("instance.cfg")), "name=Test\nInstanceType=OneSix\n" + extraConfig);
}

}  // namespace FakeGame
