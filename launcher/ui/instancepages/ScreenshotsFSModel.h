#pragma once

#include <QFileSystemModel>

// The screenshot folder's files; a drop of files that already lie in the folder is refused, so that
// dragging a screenshot back onto its own view does nothing.
class ScreenshotsFSModel : public QFileSystemModel {
    Q_OBJECT

public:
    using QFileSystemModel::QFileSystemModel;

    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
};
