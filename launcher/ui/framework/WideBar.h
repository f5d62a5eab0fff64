#pragma once

#include <QList>
#include <QString>
#include <QToolBar>

class QAction;
class QMenu;

// A toolbar of action buttons, separators and spacers that keeps its own record of them, so that callers
// can place entries next to the ones they added and get a context menu of the same entries.
class WideBar : public QToolBar {
    Q_OBJECT
    Q_PROPERTY(bool useDefaultAction MEMBER m_useDefaultAction)

public:
    explicit WideBar(const QString& title, QWidget* parent = nullptr);
    explicit WideBar(QWidget* parent = nullptr);
    ~WideBar() override = default;

    void addAction(QAction* action);
    void addSeparator();

    void insertSpacer(QAction* before);
    // The new separator, which can serve as an anchor; null when the anchor is not on the bar.
    QAction* insertSeparator(QAction* before);
    void insertActionBefore(QAction* before, QAction* action);
    void insertActionAfter(QAction* after, QAction* action);
    // Places a widget without recording it; its bar action, or null when the anchor is not on the bar.
    QAction* insertWidgetBefore(QAction* before, QWidget* widget);
    void removeAction(QAction* action);

    // A new menu of the bar's entries, owned by the caller.
    QMenu* createContextMenu(QWidget* parent = nullptr, const QString& title = QString());

private:
    struct BarEntry {
        enum class Type { Action, Separator, Spacer };
        Type type = Type::Action;
        QAction* barAction = nullptr;
        QAction* boundAction = nullptr;
    };

    QList<BarEntry>::iterator getMatching(QAction* action);
    QWidget* makeButton(QAction* action);
    QAction* followVisibility(QAction* barAction, QAction* action);

    QList<BarEntry> m_entries;
    bool m_useDefaultAction = false;
};
