#pragma once

#include <QObject>
#include <QString>

// Carries a thumbnail job's outcome from its pool thread to the model on the GUI thread.
class ThumbnailingResult : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void resultsReady(QString path);
    void resultsFailed(QString path);

public Q_SLOTS:
    void emitResultsReady(QString path) { emit resultsReady(path); }
    void emitResultsFailed(QString path) { emit resultsFailed(path); }
};
