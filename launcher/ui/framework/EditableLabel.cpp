/*
 * Makes a frameless QTextEdit look like a label and watches it through an event filter. Gaining
 * the focus stores the current text, losing it compares the two and emits textChanged if they
 * differ, so every way of ending an edit goes through the focus change. The editor has no scroll
 * bars; its height is fixed to that of its document and fitted again when the text, width or style
 * changes.
 */
#include "ui/framework/EditableLabel.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

EditableLabel::EditableLabel(QWidget* parent) : QWidget(parent)
{
    m_edit = new QTextEdit(this);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    setLayout(layout);

    m_edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setFrameShape(QFrame::NoFrame);
    applyEditorSheet();
    // Tab leaves the editor, which ends the edit, instead of putting a tab into the text.
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
    updatePalette();
}

void EditableLabel::setText(const QString& text)
{
    showCentred(text);
    // Setting the alignment is an undo step of its own, which the user could otherwise take back.
    m_edit->document()->clearUndoRedoStacks();
    fitHeight();
}

void EditableLabel::showCentred(const QString& text)
{
    m_edit->setPlainText(text);
    m_edit->setAlignment(Qt::AlignHCenter);
}

void EditableLabel::fitHeight()
{
    m_edit->setFixedHeight(int(m_edit->document()->size().height()));
}

void EditableLabel::fitHeightLater()
{
    QPointer<QTextEdit> edit = m_edit;
    // The timer is bound to the editor, a child of this label, so a call still pending when both
    // are destroyed is dropped.
    QTimer::singleShot(0, m_edit, [this, edit] {
        if (edit)
            fitHeight();
    });
}

// A theme's sheet would frame and pad it as an input field, which its height does not allow for.
void EditableLabel::applyEditorSheet()
{
    m_edit->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0px; }"));
}

// The editor's own sheet fixed its palette when it was polished: the palette of a new theme reaches it
// only through a new polish.
void EditableLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        m_edit->setStyleSheet(QString());
        applyEditorSheet();
        updatePalette();
    }
    QWidget::changeEvent(event);
}

// Only the text shows, on the widget's own background.
void EditableLabel::updatePalette()
{
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::transparent));
    m_edit->setPalette(palette);
}

bool EditableLabel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                // The old text has to be back before the focus goes: the FocusOut sent by
                // clearFocus then finds no difference and reports nothing.
                showCentred(m_textBeforeEdit);
                m_edit->clearFocus();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_edit->clearFocus();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            m_textBeforeEdit = m_edit->toPlainText();
            // Delayed because a mouse click gives the focus first and places the cursor
            // afterwards, which would drop the selection.
            QTimer::singleShot(0, m_edit, &QTextEdit::selectAll);
            break;
        case QEvent::FocusOut:
            // A fresh cursor stands at the start of the text and selects nothing, so no selection
            // stays visible in the label.
            m_edit->setTextCursor(QTextCursor(m_edit->document()));
            m_edit->document()->clearUndoRedoStacks();
            if (m_edit->toPlainText() != m_textBeforeEdit) {
                fitHeight();
                emit textChanged(m_edit->toPlainText());
            }
            break;
        case QEvent::Resize: {
            const auto* resize = static_cast<QResizeEvent*>(event);
            // fitHeight itself causes a resize, of the height only; reacting to that would start
            // another round. The fit waits because this filter runs before the editor has laid out
            // its text for the new width.
            if (resize->size().width() != resize->oldSize().width())
                fitHeightLater();
            break;
        }
        case QEvent::StyleChange:
            fitHeightLater();
            break;
        case QEvent::PaletteChange:
            updatePalette();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}
