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
        if (!modal || modal == m_last || m_answered >= m_handlers.size() || !isAnswerable(modal))
            return;
        m_last = modal;
        m_handlers.at(m_answered++)(modal);
    }

    QList<Handler> m_handlers;
    QTimer m_poll;
    QPointer<QWidget> m_last;
    int m_answered = 0;
};
