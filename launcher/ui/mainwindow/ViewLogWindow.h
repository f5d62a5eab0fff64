#pragma once

#include <QMainWindow>

class OtherLogsPage;

// The window of the launcher's own logs: its live log and its log files, in one log page. It cannot refuse
// to close and stores nothing.
class ViewLogWindow : public QMainWindow {
    Q_OBJECT

public:
    // Shows itself and deletes itself when closed.
    explicit ViewLogWindow(QWidget* parent = nullptr);

Q_SIGNALS:
    void isClosing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    OtherLogsPage* m_page;
};
