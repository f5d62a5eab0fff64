#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWizard>

#include <functional>

// Answers the message boxes, file dialogs and wizards that a test makes the program show modally, one
// handler per window in the order they show, and the account dialogs of a launch; other modal windows
// (progress) are left alone.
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

private:
    // The launch's account dialogs, known by class name so tests below the shell need not link them.
    static bool isAccountDialog(QWidget* widget)
    {
        for (const char* name : {"ChooseOfflineNameDialog", "ProfileSelectDialog", "ProfileSetupDialog", "MSALoginDialog"}) {
            if (widget->inherits(name))
                return true;
        }
        return false;
    }

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || m_answered >= m_handlers.size())
            return;
        if (!qobject_cast<QMessageBox*>(modal) && !qobject_cast<QWizard*>(modal) && !qobject_cast<QFileDialog*>(modal) &&
            !isAccountDialog(modal))
            return;
        m_last = modal;
        m_handlers.at(m_answered++)(modal);
    }

    QList<Handler> m_handlers;
    QTimer m_poll;
    QPointer<QWidget> m_last;
    int m_answered = 0;
};
