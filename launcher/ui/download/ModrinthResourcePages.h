#pragma once

class BaseInstance;

namespace ResourceDownload {

class ResourceDownloadDialog;
class ModPage;
class ResourcePackResourcePage;
class TexturePackResourcePage;
class ShaderPackResourcePage;
class DataPackResourcePage;

// Modrinth's pages of the download dialog, one per kind, each a child of the dialog.
namespace Modrinth {

ModPage* createModPage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ResourcePackResourcePage* createResourcePackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance);
TexturePackResourcePage* createTexturePackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance);
ShaderPackResourcePage* createShaderPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance);
DataPackResourcePage* createDataPackResourcePage(ResourceDownloadDialog* dialog, BaseInstance& instance);

}  // namespace Modrinth

}  // namespace ResourceDownload
