#pragma once

#include "utils/MessageLevel.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

// Console lines with their levels in a ring buffer that grows up to its capacity. A full model either drops its
// oldest line for each new one or, set to stop on overflow, ends with the overflow message and takes
// no more lines. GUI thread only.
class LogModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Roles { LevelRole = Qt::UserRole };

    explicit LogModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void append(MessageLevel level, QString line);
    void clear();
    QString toPlainText() const;

    int getMaxLines() const;
    // Keeps the newest lines that fit.
    void setMaxLines(int maxLines);
    void setStopOnOverflow(bool stop);
    void setOverflowMessage(const QString& overflowMessage);
    bool isOverFlow() const;

    // The level of the newest line, Unknown when empty.
    MessageLevel previousLevel() const;

    // While suspended, appended lines are dropped (a view freezing its console).
    void suspend(bool suspend);
    bool suspended() const;
    // Display choices the views keep here; the model does not use them.
    void setLineWrap(bool wrap);
    bool wrapLines() const;
    void setColorLines(bool color);
    bool colorLines() const;

    // The capacity is clamped to 1 .. maxCapacity.
    static constexpr int maxCapacity = 1000000;

private:
    struct Entry {
        MessageLevel level;
        QString line;
    };

    const Entry& entryAt(int row) const;
    void makeRoomForOneMore();

    QList<Entry> m_content;
    int m_maxLines = 1000;
    int m_firstLine = 0;
    int m_numLines = 0;
    bool m_stopOnOverflow = false;
    QString m_overflowMessage = QStringLiteral("OVERFLOW");
    bool m_suspended = false;
    bool m_lineWrap = true;
    bool m_colorLines = true;
};
