#pragma once

#include "themes/BasicCatPack.h"

#include <QFileInfo>

// A single picture file, always itself.
class FileCatPack : public BasicCatPack {
public:
    explicit FileCatPack(const QFileInfo& file);

    QString path() const override;

private:
    QString m_path;
};
