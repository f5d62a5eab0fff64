#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <functional>

// Answers the modal dialogs that a test makes the program show (message boxes, file dialogs, wizards,
// input and any other dialogs), one handler per window in the order they show. Progress dialogs end by
// themselves and are left alone.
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

private:
    static bool isAnswerable(QWidget* modal)
    {
        return qobject_cast<QDialog*>(modal) && !qobject_cast<QProgressDialog*>(modal) && !modal->inherits("ProgressDialog");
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
};
