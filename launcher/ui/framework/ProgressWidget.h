#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class Task;

// Follows one task inline: shown when the task runs, its progress on a bar, its status (and, on
// failure, its reason) on an optional label.
class ProgressWidget : public QWidget {
    Q_OBJECT

public:
    explicit ProgressWidget(QWidget* parent, bool withLabel = true);

    // Hide the widget whenever the followed task finishes.
    void hideIfInactive(bool hide);
    // The bar's text format; empty hides the text.
    void progressFormat(QString format);
    void reset();

public Q_SLOTS:
    // Follows the task from now on and forgets the one followed before.
    void watch(Task* task);
    // Follows the task and starts it on a later turn of the event loop, unless it runs already.
    void start(Task* task);
    void show();
    void hide();

private Q_SLOTS:
    void handleTaskFinish();
    void handleTaskStatus(const QString& status);
    void handleTaskProgress(qint64 current, qint64 total);
    void taskDestroyed();

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    Task* m_task = nullptr;
    bool m_hideIfInactive = false;
};
