#pragma once

// The instance the export dialog tests export: a real game version, a custom icon and a game folder with
// what an export carries and what it must leave out, and the answers to the save dialog.

#include "../../instances/RealGameInstance.h"
#include "../mainwindow/GridTestSupport.h"
#include "ImageFixtures.h"
#include "ModalAnswers.h"
#include "archive/ArchiveReader.h"
#include "components/PackProfile.h"
#include "instances/MinecraftInstance.h"
#include "services/IconList.h"

#include <QFileDialog>
#include <QLineEdit>

namespace ExportFixtures {

// Files an export carries, relative to the game folder.
inline const QStringList kept{"config/a.cfg", "options.txt", "mods/.index/a.pw.toml", "screenshots/s.png", ".hidden/inside.txt"};
// Files no export carries: logs, caches, junk, heap dumps (with the player's session) and a hidden file.
inline const QStringList neverExported{"logs/latest.log",    "crash-reports/crash.txt",
                                       ".cache/c",           ".fabric/f",
                                       ".quilt/q",           "Thumbs.db",
                                       ".DS_Store",          "MojangTricksIntelDriversForPerformance_javaw.exe_minecraft.exe.heapdump",
                                       "java_pid4242.hprof", ".hiddenfile"};

// An instance "exp" named "My:Pack" on 1.20.1 with the custom icon "custom" and the files above.
inline MinecraftInstance* makeInstance(GridTests::AppData& data)
{
    const QString root = data.path(QStringLiteral("instances/exp"));
    if (!RealGame::writeInstance(root, QStringLiteral("1.20.1"), "name=My:Pack\niconKey=custom\nOverrideMemory=true\n"))
        return nullptr;
    for (const QString& file : kept + neverExported) {
        if (!TestSupport::writeFile(root + QStringLiteral("/minecraft/") + file, file.toUtf8()))
            return nullptr;
    }
    IconList* icons = launcherApplication()->icons();
    if (!TestSupport::writeFile(QDir(icons->getDirectory()).filePath(QStringLiteral("custom.png")),
                                TestSupport::solidImage(QSize(32, 32), Qt::red)))
        return nullptr;
    icons->directoryChanged(icons->getDirectory());
    data.list()->loadList();
    auto* instance = qobject_cast<MinecraftInstance*>(data.list()->getInstanceById(QStringLiteral("exp")));
    if (!instance || !instance->getPackProfile()->reload(Net::Mode::Offline))
        return nullptr;
    return instance;
}

// What the save dialog showed.
struct SaveQuestion {
    QString title;
    QString proposed;
    QStringList filters;
};

// Answers the save dialog with the path typed into its name field.
inline ModalAnswers::Handler saveAs(const QString& path, SaveQuestion* seen = nullptr)
{
    return [path, seen](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog)
            return;
        if (seen)
            *seen = {dialog->windowTitle(), dialog->selectedFiles().value(0), dialog->nameFilters()};
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(dialog)->accept();
    };
}

inline QStringList entriesOf(const QString& archive)
{
    TVSZip::ArchiveReader reader(archive);
    if (!reader.collectFiles())
        return {QStringLiteral("(unreadable)")};
    QStringList names = reader.getFiles();
    names.sort();
    return names;
}

inline QByteArray entryOf(const QString& archive, const QString& name)
{
    TVSZip::ArchiveReader reader(archive);
    return reader.readFile(name).value_or(QByteArray("(missing)"));
}

}  // namespace ExportFixtures
