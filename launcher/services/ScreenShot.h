#pragma once

#include <QFileInfo>
#include <QString>

// One screenshot on its way to the image host: its file, and what the host answered for it.
struct ScreenShot {
    explicit ScreenShot(QFileInfo info) : file(std::move(info)) {}

    QFileInfo file;
    QString url;
    QString imageId;
    // Needed to gather the image into an album.
    QString deleteHash;
};
