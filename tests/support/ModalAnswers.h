#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Answers the modal dialogs that a test makes the program show (message boxes, file dialogs, wizards,
// input and any other dialogs), one handler per window in the order they show. Progress dialogs end by
// themselves and are left alone, unless answerProgressDialogs() makes them take their turn too.
class ModalAnswers : public QObject {
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalAnswers(QList<Handler> handlers) : m_handlers(std::move(handlers))
    {
        connect(&m_poll, &QTimer::timeout, this, &ModalAnswers::poll);
        m_poll.start(10);
    }

    int answered() const { return m_answered; }

    // Rejects every dialog of this class whenever it shows, outside the handlers' order: for questions that
    // come only sometimes, such as the network retry question of a failed request.
    void alwaysReject(const char* className) { m_rejected.append(className); }

    // Progress dialogs take the next handler like any other dialog: for a test that answers one, such
    // as aborting a task that would not end by itself.
    void answerProgressDialogs() { m_progressAnswered = true; }

    // The visible message box of that title that was shown without waiting; null when none is open.
    static QMessageBox* shownBox(const QString& title)
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible() && box->windowTitle() == title)
                return box;
        }
        return nullptr;
    }

    // Clicks the button of a message box and keeps its text.
    static Handler click(QMessageBox::StandardButton button, QString* text = nullptr)
    {
        return [button, text](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box)
                return;
            if (text)
                *text = box->text();
            box->button(button)->click();
        };
    }

    // Accepts any dialog, or rejects it.
    static Handler accept()
    {
        return [](QWidget* widget) {
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->accept();
        };
    }
    static Handler reject()
    {
        return [](QWidget* widget) {
            if (auto* dialog = qobject_cast<QDialog*>(widget))
                dialog->reject();
        };
    }

    // Enters the text into an input dialog and accepts it.
    static Handler enter(const QString& text)
    {
        return [text](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            if (!dialog)
                return;
            dialog->setTextValue(text);
            dialog->accept();
        };
    }

    // Ticks the check box of that text when one is given, then clicks the button of that text: in a
    // message box (its added buttons too), a progress dialog's skip button or any other dialog.
    static Handler press(const QString& buttonText, const QString& checkBoxText = {})
    {
        return [buttonText, checkBoxText](QWidget* widget) {
            tick(widget, checkBoxText);
            for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
                if (button->text() == buttonText && button->isVisible()) {
                    button->click();
                    return;
                }
            }
        };
    }

    // Picks the row of the dialog's list, ticks the check box of that text when one is given and
    // accepts with the button box's OK: the choice of an item, such as an account.
    static Handler pick(int row, const QString& checkBoxText = {})
    {
        return [row, checkBoxText](QWidget* widget) {
            if (auto* view = widget->findChild<QAbstractItemView*>())
                view->setCurrentIndex(view->model()->index(row, 0));
            tick(widget, checkBoxText);
            clickOk(widget);
        };
    }

    // Types the text over what the dialog's first visible line edit holds, waits until its OK button can be used
    // (a check may run first) and clicks it; a dialog whose OK never comes is left open.
    static Handler fill(const QString& text)
    {
        return [text](QWidget* widget) {
            const QList<QLineEdit*> edits = widget->findChildren<QLineEdit*>();
            for (QLineEdit* edit : edits) {
                if (edit->isVisible()) {
                    // Typed, as dialogs check what the user edits.
                    edit->selectAll();
                    QTest::keyClicks(edit, text);
                    break;
                }
            }
            auto* buttons = widget->findChild<QDialogButtonBox*>();
            QPointer<QPushButton> ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            if (ok && QTest::qWaitFor([ok] { return !ok || ok->isEnabled(); }, 10000) && ok)
                ok->click();
        };
    }

private:
    static void tick(QWidget* widget, const QString& checkBoxText)
    {
        if (checkBoxText.isEmpty())
            return;
        for (QCheckBox* box : widget->findChildren<QCheckBox*>()) {
            if (box->text() == checkBoxText)
                box->setChecked(true);
        }
    }

    static void clickOk(QWidget* widget)
    {
        if (auto* buttons = widget->findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->click();
        }
    }

    bool isAnswerable(QWidget* modal) const
    {
        if (!qobject_cast<QDialog*>(modal))
            return false;
        const bool progress = qobject_cast<QProgressDialog*>(modal) || modal->inherits("ProgressDialog");
        return !progress || m_progressAnswered;
    }

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        for (const char* className : m_rejected) {
            if (modal && modal->inherits(className)) {
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return;
            }
        }
        if (!modal || modal == m_last || m_answered >= m_handlers.size() || !isAnswerable(modal))
            return;
        // A dialog can be seen while it is still being shown, before its exec() loop runs; an answer then
        // would be lost and the loop never end. It is answered at the next look.
        if (modal != m_seen) {
            m_seen = modal;
            return;
        }
        m_last = modal;
        m_handlers.at(m_answered++)(modal);
    }

    QList<Handler> m_handlers;
    QList<const char*> m_rejected;
    QTimer m_poll;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_seen;
    int m_answered = 0;
    bool m_progressAnswered = false;
};
