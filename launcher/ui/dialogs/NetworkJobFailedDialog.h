#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

namespace Ui {
class NetworkJobFailedDialog;
}

// Tells the user that a download job gave up: how many of its requests failed after how many attempts,
// and which addresses failed with which errors. Retry accepts, Abort rejects; the job decides what that
// means. The failed addresses can be copied.
class NetworkJobFailedDialog : public QDialog {
    Q_OBJECT

public:
    NetworkJobFailedDialog(const QString& jobName, int attempts, int requests, int failed, QWidget* parent = nullptr);
    ~NetworkJobFailedDialog() override;

    // One row; the first row added becomes the selected one.
    void addFailedRequest(const QUrl& url, const QString& error) const;

public Q_SLOTS:
    // The addresses of the selected rows, one per line, onto the clipboard; nothing without a selection.
    void copyUrl() const;

private:
    Ui::NetworkJobFailedDialog* ui;
};
