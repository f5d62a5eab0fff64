#pragma once

#include "utils/MessageLevel.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <algorithm>

// Console lines with their levels in a ring buffer that grows up to its capacity. A full model either drops its
// oldest line for each new one or, set to stop on overflow, ends with the overflow message and takes
// no more lines. It is full at its capacity in lines or in characters, whichever comes first, so that
// what it holds follows its capacity whatever the lines are; a line too long is kept cut. GUI thread only.
class LogModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Roles { LevelRole = Qt::UserRole };

    explicit LogModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void append(MessageLevel level, QString line);
    // As append, also while suspended: for the lines nobody may miss, as the end of a launch.
    void appendEvenIfSuspended(MessageLevel level, QString line);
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
    // A longer line is kept cut at this length, with its full length said.
    static constexpr qsizetype maxLineLength = 256 * 1024;
    // The characters the model holds at most for each line of its capacity, and at least in all.
    static constexpr qsizetype charactersPerLine = 256;
    static constexpr qsizetype minCharacters = 4 * maxLineLength;
    // The characters a model of that capacity holds at most.
    static constexpr qsizetype characterCapacity(int maxLines) { return std::max(qsizetype(maxLines) * charactersPerLine, minCharacters); }
    // The characters of the lines held.
    qsizetype characterCount() const { return m_characters; }

private:
    struct Entry {
        MessageLevel level;
        QString line;
    };

    void store(MessageLevel level, QString line);
    const Entry& entryAt(int row) const;
    // Removes the oldest lines, their text freed at once.
    void dropOldest(int count);
    void makeRoomForOneMore();
    // Whether a line of that length fits besides what is held, in characters.
    bool fitsCharacters(qsizetype length) const;

    QList<Entry> m_content;
    int m_maxLines = 1000;
    int m_firstLine = 0;
    int m_numLines = 0;
    qsizetype m_characters = 0;
    // A model stopped on overflow by its characters takes no more lines.
    bool m_characterOverflow = false;
    bool m_stopOnOverflow = false;
    QString m_overflowMessage = QStringLiteral("OVERFLOW");
    bool m_suspended = false;
    bool m_lineWrap = true;
    bool m_colorLines = true;
};
