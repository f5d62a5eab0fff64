/*
 * Builds the records that make the shared download and update commands behave as one kind of
 * content page. Mods fill theirs field by field, because they alone need a mod loader and a
 * warning before a version change. The four pack kinds pass a table of five texts to packKind(),
 * which translates them in the page's own context. Most texts are translated when the record is
 * built, but the metadata question waits until it is called, as it depends on the number of rows.
 */
#include "ResourcePageKind.h"

#include <QCoreApplication>

#include "ui/download/ResourceDownloadDialog.h"

namespace {

using ResourceDownload::ResourceDownloadDialog;

// The texts of a pack page, in that page's translation context.
ResourcePageKind packKind(const char* context,
                          const char* const texts[5],
                          ResourcePageKind::DialogFactory createDialog,
                          const char* downloadTaskName,
                          const char* updateTaskName)
{
    const auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
    ResourcePageKind kind;
    kind.metadataDisabled = tr(texts[0]);
    kind.updateWhileRunning = tr(texts[1]);
    kind.allSelectedUpToDate = tr(texts[2]);
    kind.allUpToDate = tr(texts[3]);
    // Captures bare pointers, not copies, so context and question must stay valid as long as the
    // returned record. The callers meet this with string literals. The count replaces %n and picks
    // the plural form: 3 gives "for 3 resource packs" in the English text.
    kind.removeMetadataQuestion = [context, question = texts[4]](int count) {
        return QCoreApplication::translate(context, question, nullptr, count);
    };
    kind.createDialog = std::move(createDialog);
    kind.downloadTaskName = QString::fromLatin1(downloadTaskName);
    kind.updateTaskName = QString::fromLatin1(updateTaskName);
    return kind;
}

}  // namespace

ResourcePageKind ResourcePageKind::mods()
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("ModFolderPage", text); };
    ResourcePageKind kind;
    kind.createDialog = &ResourceDownloadDialog::createMod;
    kind.metadataDisabled = tr("Mod updates are unavailable when metadata is disabled!");
    kind.updateWhileRunning =
        tr("Updating mods while the game is running may cause mod duplication and game crashes.\n"
           "The old files may not be deleted as they are in use.\nAre you sure you want to do this?");
    // Filling this text is what switches on the question in changeVersion(); the pack kinds leave
    // it empty and are not asked.
    kind.changeVersionWhileRunning =
        tr("Changing version of mods while the game is running may cause mod duplication and game crashes.\n"
           "The old files may not be deleted as they are in use.\nAre you sure you want to do this?");
    kind.allSelectedUpToDate = tr("All selected mods are up-to-date! :)");
    kind.allUpToDate = tr("All mods are up-to-date! :)");
    // Here the number goes in through arg() and %1, so the text has no plural forms, unlike the %n
    // texts of the packs.
    kind.removeMetadataQuestion = [](int count) {
        return QCoreApplication::translate("ModFolderPage", "You are about to remove the metadata for %1 mods.\nAre you sure?").arg(count);
    };
    kind.updateTaskName = QStringLiteral("Download Mods");
    kind.downloadTaskName = tr("Download Mods");
    // Makes the commands use the instance's own loaders, so the loaders field stays empty here and
    // is not consulted.
    kind.needsModLoader = true;
    return kind;
}

ResourcePageKind ResourcePageKind::resourcePacks()
{
    // The macro only marks a text for the translation tools and leaves it in English. The static
    // table is therefore independent of the language, and the translation happens in packKind() on
    // each call. The entries must keep the order that function reads them in.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("ResourcePackPage", "Resource pack updates are unavailable when metadata is disabled!"),
        QT_TRANSLATE_NOOP("ResourcePackPage",
                          "Updating resource packs while the game is running may cause pack duplication and game crashes.\n"
                          "The old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
        QT_TRANSLATE_NOOP("ResourcePackPage", "All selected resource packs are up-to-date! :)"),
        QT_TRANSLATE_NOOP("ResourcePackPage", "All resource packs are up-to-date! :)"),
        QT_TRANSLATE_NOOP("ResourcePackPage", "You are about to remove the metadata for %n resource packs.\nAre you sure?"),
    };
    // The download task's name comes first and the update task's second; both have the same type,
    // so the compiler would not notice a swap.
    return packKind("ResourcePackPage", texts, &ResourceDownloadDialog::createResourcePack, "Download Resource Pack",
                    "Download Resource Packs");
}

ResourcePageKind ResourcePageKind::texturePacks()
{
    // The context in each entry must match the one passed to packKind() below, or the lookup finds
    // no translation and the English text appears.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("TexturePackPage", "Texture pack updates are unavailable when metadata is disabled!"),
        QT_TRANSLATE_NOOP("TexturePackPage",
                          "Updating texture packs while the game is running may cause pack duplication and game crashes.\n"
                          "The old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
        QT_TRANSLATE_NOOP("TexturePackPage", "All selected texture packs are up-to-date! :)"),
        QT_TRANSLATE_NOOP("TexturePackPage", "All texture packs are up-to-date! :)"),
        QT_TRANSLATE_NOOP("TexturePackPage", "You are about to remove the metadata for %n texture packs.\nAre you sure?"),
    };
    return packKind("TexturePackPage", texts, &ResourceDownloadDialog::createTexturePack, "Download Texture Packs",
                    "Download Texture Packs");
}

ResourcePageKind ResourcePageKind::shaderPacks()
{
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("ShaderPackPage", "Shader pack updates are unavailable when metadata is disabled!"),
        QT_TRANSLATE_NOOP("ShaderPackPage",
                          "Updating shader packs while the game is running may cause pack duplication and game crashes.\n"
                          "The old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
        QT_TRANSLATE_NOOP("ShaderPackPage", "All selected shader packs are up-to-date! :)"),
        QT_TRANSLATE_NOOP("ShaderPackPage", "All shader packs are up-to-date! :)"),
        QT_TRANSLATE_NOOP("ShaderPackPage", "You are about to remove the metadata for %n shader packs.\nAre you sure?"),
    };
    // Neither a loader requirement nor a loader set is given, so the update check receives an
    // empty set for this kind, as for resource and texture packs.
    return packKind("ShaderPackPage", texts, &ResourceDownloadDialog::createShaderPack, "Download Shader Packs", "Download Shader Packs");
}

ResourcePageKind ResourcePageKind::dataPacks()
{
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("DataPackPage", "Data pack updates are unavailable when metadata is disabled!"),
        QT_TRANSLATE_NOOP("DataPackPage",
                          "Updating data packs while the game is running may cause pack duplication and game crashes.\n"
                          "The old files may not be deleted as they are in use.\nAre you sure you want to do this?"),
        QT_TRANSLATE_NOOP("DataPackPage", "All selected data packs are up-to-date! :)"),
        QT_TRANSLATE_NOOP("DataPackPage", "All data packs are up-to-date! :)"),
        QT_TRANSLATE_NOOP("DataPackPage", "You are about to remove the metadata for %n data packs.\nAre you sure?"),
    };
    // Kept in a variable, unlike the other packs, because one field still has to be set after the
    // common part is filled.
    ResourcePageKind kind =
        packKind("DataPackPage", texts, &ResourceDownloadDialog::createDataPack, "Download Data Packs", "Download Data Packs");
    // Data packs load in the game itself, whatever the instance's mod loaders.
    kind.loaders = {ModLoaderType::DataPack};
    return kind;
}
