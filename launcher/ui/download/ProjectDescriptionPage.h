#pragma once

#include <QTextBrowser>

class VariableSizedImageObject;

// Rich text from outside the program (project descriptions, news articles). Its images are fetched from
// the web into the download cache under the page's cache base, scaled to the page and animated; nothing
// else the text names is loaded, and its links open only when they lead to a web page.
class ProjectDescriptionPage : public QTextBrowser {
    Q_OBJECT

public:
    explicit ProjectDescriptionPage(QWidget* parent = nullptr);

    // The download cache base of the images; without one no image is fetched.
    void setMetaEntry(const QString& entry);

public Q_SLOTS:
    // Drops the images still loading for the earlier text; called right after the text is set.
    void flush();

private:
    VariableSizedImageObject* m_imageHandler;
};
