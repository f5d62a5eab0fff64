#pragma once

#include "platforms/ResourceProvider.h"

#include <QMessageBox>

class MinecraftInstance;

// Stand-in for the modpack export dialog, replaced by the modpack export issue (Modrinth and CurseForge
// pack export): a box saying that this export is not available yet.
class ExportPackDialog : public QMessageBox {
    Q_OBJECT

public:
    ExportPackDialog(MinecraftInstance* instance, QWidget* parent, ModPlatform::ResourceProvider provider);
};
