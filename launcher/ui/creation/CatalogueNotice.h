#pragma once

#include <QFrame>
#include <QString>

struct CatalogueFailure;
class QLabel;
class QPushButton;

// A catalogue page's own word that its list could not be had: that the platform could not be reached,
// or why else, with a button that asks again. Hidden until a failure is shown.
class CatalogueNotice : public QFrame {
    Q_OBJECT

public:
    explicit CatalogueNotice(QWidget* parent = nullptr);

    // The platform as the page names it.
    void setPlatform(const QString& platform) { m_platform = platform; }
    void showFailure(const CatalogueFailure& failure);
    // The texts shown: what failed, and the detail.
    QString text() const;

Q_SIGNALS:
    // The button was pressed; the notice is hidden already.
    void retryRequested();

private:
    QString m_platform;
    QLabel* m_icon;
    QLabel* m_text;
    QPushButton* m_retry;
};
