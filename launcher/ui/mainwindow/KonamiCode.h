#pragma once

#include <QObject>

class QEvent;

// Watches key presses for the ten-key sequence Up Up Down Down Left Right Left Right B A.
class KonamiCode : public QObject {
    Q_OBJECT

public:
    explicit KonamiCode(QObject* parent = nullptr);

    // Looks at key presses only; a wrong key starts the count again.
    void input(QEvent* event);

Q_SIGNALS:
    void triggered();

private:
    int m_progress = 0;
};
