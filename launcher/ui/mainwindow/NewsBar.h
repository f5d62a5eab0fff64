#pragma once

#include <QCoreApplication>

class NewsChecker;
class QAction;
class QToolBar;
class QToolButton;
class QWidget;

// The news line of the main window: the title of the newest article, which opens it, and More News, which
// opens the list of them all, from the application's news feed.
class NewsBar {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // Puts the line on the bar before the More News action; the window outlives this.
    NewsBar(QWidget* window, QToolBar* bar, QAction* moreNews);
    ~NewsBar();

    // Loads the feed again; the line says so until it is done.
    void reload();

private:
    void update();
    void showNewsDialog(bool articleListHidden);

    QWidget* m_window;
    QAction* m_moreNews;
    QToolButton* m_newsButton = nullptr;
    NewsChecker* m_newsChecker = nullptr;
};
