#pragma once

#include <QFileIconProvider>

// Four fixed icons of the application style, so that listing a large folder never asks the
// platform for an icon per file.
class FastFileIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
};
