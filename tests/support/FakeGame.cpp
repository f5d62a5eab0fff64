/*
 * Builds a small Java program that stands in for the game, and writes the files a launcher needs
 * to start it. The jar comes from buildJar, and its path is then handed to writeInstance for a
 * single instance or to writeDataDir for a whole data folder; both go through makeGame. The
 * running program reports its arguments and environment on standard output, and files in its
 * working folder tell it how to end. The tools javac, jar and java have to be found on the
 * machine.
 */
#include "FakeGame.h"

#include "FileFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace FakeGame {

namespace {

// FAKEGAME_EXIT decides how the program ends, and the file fakegame-mode is read only when that
// variable is unset. "hold" waits, "file" waits for a number in fakegame-exit, and other text must
// be an integer, since parseInt throws otherwise. With neither source the exit code is 0. The
// short sleep after fakegame-exit appears gives its writer time to fill it.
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
        java.io.File modeFile = new java.io.File("fakegame-mode");
        if (exit == null && modeFile.exists())
            exit = new String(java.nio.file.Files.readAllBytes(modeFile.toPath()), "UTF-8").trim();
        // Waiting games also end when the launcher is gone (their input closes) or after five minutes.
        if ("hold".equals(exit) || "file".equals(exit)) {
            Thread watcher = new Thread(() -> {
                try {
                    while (System.in.read() != -1) {
                    }
                } catch (java.io.IOException e) {
                }
                System.exit(0);
            });
            watcher.setDaemon(true);
            watcher.start();
        }
        long deadline = System.currentTimeMillis() + 300000;
        if ("hold".equals(exit)) {
            while (System.currentTimeMillis() < deadline)
                Thread.sleep(100);
            System.exit(0);
        }
        if ("file".equals(exit)) {
            java.io.File file = new java.io.File("fakegame-exit");
            while (!file.exists() && System.currentTimeMillis() < deadline)
                Thread.sleep(20);
            Thread.sleep(20);
            exit = new String(java.nio.file.Files.readAllBytes(file.toPath()), "UTF-8").trim();
        }
        System.exit(exit == null ? 0 : Integer.parseInt(exit));
    }
}
)";

// A program that cannot be started, runs beyond two minutes, crashes or returns a nonzero code
// counts as failure. Its output is forwarded to that of the test.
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
    // An existing jar is reused as it is, so after a change to the source or to reportedVariables
    // it must be deleted or another folder used. Failure gives an empty string.
    const QString jar = QDir(folder).filePath(QStringLiteral("FakeGame.jar"));
    if (QFileInfo::exists(jar))
        return jar;
    // The names become the elements of a Java array: A and B turn into "A", "B". They are not
    // escaped, so they must not contain quotes or backslashes.
    QStringList quoted;
    for (const QString& name : reportedVariables)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    QString text = QString::fromLatin1(source);
    text.replace(QStringLiteral("%VARIABLES%"), quoted.join(QStringLiteral(", ")));
    if (!TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("FakeGame.java")), text.toUtf8()))
        return {};
    if (!run(QStringLiteral("javac"), {QStringLiteral("--release"), QStringLiteral("8"), QStringLiteral("FakeGame.java")}, folder))
        return {};
    // Only FakeGame.class is packed. The lambda in the source adds no class file, but a nested or
    // anonymous class would, and it would then be absent from the jar.
    if (!run(QStringLiteral("jar"), {QStringLiteral("cf"), QStringLiteral("FakeGame.jar"), QStringLiteral("FakeGame.class")}, folder))
        return {};
    return jar;
}

bool makeGame(const QString& folder, const QString& librariesFolder, const QString& jar)
{
    // This path is the Maven layout of the mainJar name in the component below, so the two have to
    // change together.
    const QString mainJar = QDir(librariesFolder).filePath(QStringLiteral("com/mojang/minecraft/1.20.1/minecraft-1.20.1-client.jar"));
    QDir().mkpath(QFileInfo(mainJar).path());
    // QFile::copy does not overwrite, so a jar left by an earlier instance in the same libraries
    // folder has to go first.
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
    // The uid and version here match those of the component, whose file is named after the uid.
    const QByteArray pack = R"({"formatVersion": 1, "components": [{"uid": "net.minecraft", "version": "1.20.1", "important": true}]})";
    return TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("patches/net.minecraft.json")), component) &&
           TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("tvs-pack.json")), pack);
}

// The extra configuration is appended as raw bytes after a line break, so it has to consist of
// complete lines.
bool writeInstance(const QString& folder,
                   const QString& librariesFolder,
                   const QString& jar,
                   const QByteArray& extraConfig,
                   const QByteArray& name)
{
    return makeGame(folder, librariesFolder, jar) && TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("instance.cfg")),
                                                                            "name=" + name + "\nInstanceType=OneSix\n" + extraConfig);
}

bool writeDataDir(const QString& dataDir, const QString& jar, const QStringList& instances, const QByteArray& mode)
{
    // Symbolic links are resolved, so the configuration names the real executable.
    const QString java = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("java"))).canonicalFilePath();
    const QByteArray accounts = R"({"formatVersion": 3, "accounts": [{"type": "Offline", "active": true, "ygg": {"token": "0"},
        "profile": {"id": "5627dd98e6be3c21b8a8e92344183641", "name": "Steve", "skin": {"id": "", "url": "", "variant": ""},
        "capes": []}}]})";
    if (!TestSupport::writeFile(
            QDir(dataDir).filePath(QStringLiteral("quorlauncher.cfg")),
            "[General]\nConfigVersion=1.3\nLanguage=en_US\nShowConsoleOnError=false\nJavaPath=" + java.toUtf8() + "\n") ||
        !TestSupport::writeFile(QDir(dataDir).filePath(QStringLiteral("accounts.json")), accounts))
        return false;
    // Each name serves as both folder name and displayed name. The first failure ends the loop and
    // leaves the files already written.
    for (const QString& name : instances) {
        const QString folder = QDir(dataDir).filePath(QStringLiteral("instances/") + name);
        if (!writeInstance(folder, QDir(dataDir).filePath(QStringLiteral("libraries")), jar, {}, name.toUtf8()) ||
            !TestSupport::writeFile(QDir(folder).filePath(QStringLiteral("minecraft/fakegame-mode")), mode))
            return false;
    }
    return true;
}

// Ends a game waiting in "file" mode. The folder must be the game's working folder, and a code of
// 3 is written as the text "3".
bool finish(const QString& gameRoot, int exitCode)
{
    return TestSupport::writeFile(QDir(gameRoot).filePath(QStringLiteral("fakegame-exit")), QByteArray::number(exitCode));
}

}  // namespace FakeGame
