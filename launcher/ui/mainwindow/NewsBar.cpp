/*
 * Mirrors the state of a news feed on one button and one action. The checker's signals, the
 * constructor and reload all lead to update, which reads the checker afresh and sets text, enabled
 * state and visibility together. The dialog takes its entries from the same checker at the moment
 * it is opened.
 */
#include "ui/mainwindow/NewsBar.h"

#include "app/Application.h"
#include "services/NewsChecker.h"
#include "ui/dialogs/NewsDialog.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

NewsBar::NewsBar(QWidget* window, QToolBar* bar, QAction* moreNews) : m_window(window), m_moreNews(moreNews)
{
    Application* application = launcherApplication();
    m_newsChecker = new NewsChecker(application->network(), application->newsFeedUrl());
    m_newsButton = new QToolButton(window);
    m_newsButton->setObjectName(QStringLiteral("newsButton"));
    m_newsButton->setIcon(QIcon::fromTheme(QStringLiteral("news")));
    m_newsButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_newsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_newsButton->setFocusPolicy(Qt::NoFocus);
    bar->insertWidget(moreNews, m_newsButton);
    QObject::connect(m_newsButton, &QToolButton::clicked, window, [this] { showNewsDialog(true); });
    QObject::connect(moreNews, &QAction::triggered, window, [this] { showNewsDialog(false); });
    QObject::connect(m_newsChecker, &NewsChecker::newsLoaded, window, [this] { update(); });
    // A failed load ends the loading state as well.
    QObject::connect(m_newsChecker, &NewsChecker::newsLoadingFailed, window, [this] { update(); });
    update();
}

NewsBar::~NewsBar()
{
    // Deletion waits for the event loop, so the checker isn't destroyed in the middle of a signal
    // it may be sending.
    m_newsChecker->deleteLater();
}

void NewsBar::reload()
{
    m_newsChecker->reloadNews();
    update();
}

void NewsBar::update()
{
    // Loading is tested first: while it lasts, the button can't be clicked and More News is
    // hidden, whatever entries the checker holds.
    if (m_newsChecker->isLoadingNews()) {
        m_newsButton->setText(tr("Loading news..."));
        m_newsButton->setEnabled(false);
        m_moreNews->setVisible(false);
        return;
    }
    const QList<NewsEntry::Ptr> entries = m_newsChecker->getNewsEntries();
    const bool hasNews = !entries.isEmpty();
    // The condition guards first(), which must not be called on an empty list.
    m_newsButton->setText(hasNews ? entries.first()->title() : tr("No news available."));
    m_newsButton->setEnabled(hasNews);
    m_moreNews->setVisible(hasNews);
}

void NewsBar::showNewsDialog(bool articleListHidden)
{
    NewsDialog dialog(m_newsChecker->getNewsEntries(), m_window);
    if (articleListHidden)
        dialog.toggleArticleList();
    dialog.exec();
}
