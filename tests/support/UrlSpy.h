#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Receives every link of the schemes that the program hands to the desktop while it exists, so that no
// test opens a browser or file manager.
class UrlSpy : public QObject {
    Q_OBJECT

public:
    explicit UrlSpy(QStringList schemes) : m_schemes(std::move(schemes))
    {
        for (const QString& scheme : std::as_const(m_schemes))
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlSpy() override
    {
        for (const QString& scheme : std::as_const(m_schemes))
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }

private:
    QStringList m_schemes;
};
