#pragma once

#include <QListView>

// The side list of a page container: as wide as its longest entry, wider while it scrolls.
class PageView : public QListView {
    Q_OBJECT

public:
    explicit PageView(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
