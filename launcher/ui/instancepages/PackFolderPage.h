#pragma once

#include "ExternalResourcesPage.h"

class ResourcePageFlows;
struct ResourcePageKind;

// What the resource, texture and shader pack pages share: the content page with downloads, update
// checks, version changes and metadata resets of its kind of pack.
class PackFolderPage : public ExternalResourcesPage {
    Q_OBJECT

public:
    // The tool tips of the download, update and change-version actions, in that order.
    PackFolderPage(MinecraftInstance* instance,
                   ResourceFolderModel* model,
                   ResourcePageKind kind,
                   const std::array<QString, 3>& toolTips,
                   QWidget* parent = nullptr);

    ResourcePageFlows* flows() const { return m_flows; }

public Q_SLOTS:
    void downloadPacks();
    void updatePacks();
    void deletePackMetadata();
    void changePackVersion();

private:
    ResourcePageFlows* m_flows;
};
