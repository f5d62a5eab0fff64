#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class NewsEntry;

namespace Ui {
class NewsDialog;
}

// The articles of the news feed: their titles in a list that can be hidden, the chosen one's title as
// a link above its content. The window's geometry is kept in the global settings.
class NewsDialog : public QDialog {
    Q_OBJECT

public:
    // The entries in the order to show them; the first one is shown at once.
    NewsDialog(QList<std::shared_ptr<NewsEntry>> entries, QWidget* parent = nullptr);
    ~NewsDialog() override;

public Q_SLOTS:
    void toggleArticleList();
    // Shows the entry of that title; of entries with one title the last one wins.
    void selectedArticleChanged(const QString& title);

private:
    Ui::NewsDialog* ui;
    QHash<QString, std::shared_ptr<NewsEntry>> m_entries;
    bool m_articleListHidden = false;
};
