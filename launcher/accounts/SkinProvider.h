#pragma once

#include <QHash>
#include <QImage>
#include <QString>

class SkinModel;

// What the skin preview reads of the window that shows it: the selected skin and the capes.
class SkinProvider {
public:
    virtual ~SkinProvider() = default;

    // Null when nothing valid is selected.
    virtual SkinModel* getSelectedSkin() = 0;
    // Cape id -> cape texture.
    virtual QHash<QString, QImage> capes() = 0;
};
