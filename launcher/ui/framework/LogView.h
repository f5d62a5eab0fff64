#pragma once

#include <QPlainTextEdit>

#include <memory>
#include <vector>

class QAbstractItemModel;
class QTextCharFormat;

// A read-only view of a list model as lines of text, one row per line, in the font and colours the model
// gives per row. Rows appended within one turn of the event loop land in one edit. A new view, and a view
// given a model, follows the last line until the user scrolls away from it, and again once the user is back at
// the bottom. Rows the model drops leave the view too, so it always shows the model's rows.
class LogView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // A null model empties the view.
    virtual void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const;

public Q_SLOTS:
    void setWordWrap(bool wrapping);
    void setColorLines(bool colorLines);
    // Selects the next match, wrapping around the document; an empty text does nothing.
    void findNext(const QString& what, bool reverse);
    // Scrolls to the last line and follows it again.
    void scrollToBottom();

protected Q_SLOTS:
    void repopulate();
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void rowsRemoved(const QModelIndex& parent, int first, int last);
    void modelDestroyed(QObject* model);

private:
    // A format for each distinct font and colours the rows ask for: making one per line costs more than
    // the line itself. The index of the row's format in m_formats.
    int formatOf(const QModelIndex& index);
    void renderRows(const QModelIndex& parent, int first, int last);
    void scheduleRender();
    void renderPendingRows();
    void removeBlocks(int first, int last);
    // Only the user's scrolling decides whether the view follows: a batch that grows the document
    // moves the end away from the shown position without the user doing anything.
    void scrolled(int value);
    void followLater();
    void followNow();
    // Held while the view changes its document or scrolls itself.
    [[nodiscard]] auto selfChange();

    struct CachedFormat;

    QAbstractItemModel* m_model = nullptr;
    std::unique_ptr<QTextCharFormat> m_defaultFormat;
    std::vector<CachedFormat> m_formats;
    bool m_followBottom = true;
    bool m_scrollPending = false;
    // The view changes its document or scrolls itself: scroll bar moves are not the user's.
    int m_selfChanges = 0;
    bool m_colorLines = true;
    // Top-level rows shown in the document, one block each, and rows appended since, not shown yet.
    int m_renderedRows = 0;
    int m_pendingRows = 0;
    // Leading blocks whose rows the model dropped, removed with the next batch.
    int m_droppedBlocks = 0;
    bool m_renderPending = false;
};
