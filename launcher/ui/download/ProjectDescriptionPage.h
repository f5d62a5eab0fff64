#pragma once

// Stand-in until the resource download dialog is built, which replaces it with the page that loads
// the images of a project's description over the network.

#include <QTextBrowser>

// Rich text from outside the program (project descriptions, news articles). It loads nothing the
// text refers to, neither remote nor local, so shown text can neither reach the network nor read a file.
class ProjectDescriptionPage : public QTextBrowser {
    Q_OBJECT

public:
    explicit ProjectDescriptionPage(QWidget* parent = nullptr);

    // Applies the images loaded so far to the shown text; with nothing loaded there is nothing to do.
    void flush();
};
