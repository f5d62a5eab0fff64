#pragma once

#include <QIcon>
#include <QString>

namespace ResourceDownload {

// What makes a download page one of a platform's: its name, icon and page id, where its model caches
// logos, and the name of its model in logs.
struct ResourceProviderData {
    QString name;
    QIcon icon;
    // The platform's machine name, so that a resource's metadata selects its page.
    QString id;
    // The download cache base of logos and description images.
    QString metaEntryBase;
    // Followed by " (Model)" in the model's debug name.
    QString debugName;
};

ResourceProviderData prepareFlame();
ResourceProviderData prepareModrinth();

}  // namespace ResourceDownload
