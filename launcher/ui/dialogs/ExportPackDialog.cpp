#include "ui/dialogs/ExportPackDialog.h"

ExportPackDialog::ExportPackDialog(MinecraftInstance*, QWidget* parent, ModPlatform::ResourceProvider provider) : QMessageBox(parent)
{
    setObjectName(QStringLiteral("ExportPackDialog"));
    const QString platform = provider == ModPlatform::ResourceProvider::FLAME ? tr("CurseForge") : tr("Modrinth");
    setWindowTitle(tr("Export %1 pack").arg(platform));
    setIcon(QMessageBox::Information);
    setText(tr("Exporting an instance as a %1 modpack is not available in this version yet.").arg(platform));
    setStandardButtons(QMessageBox::Ok);
}
