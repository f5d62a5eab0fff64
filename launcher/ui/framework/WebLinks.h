#pragma once

class QLabel;
class QTextBrowser;
class QUrl;
class QWidget;

// Links in text from outside the program (failure reasons, server replies, descriptions) open only
// when they lead to a web page; a file or another program's scheme is logged and dropped.
namespace WebLinks {

// Opens an http or https link in the browser; true when it was handed on.
bool open(const QUrl& link);

// The label's or browser's links go through open() instead of straight to the desktop.
void guard(QLabel* label);
void guard(QTextBrowser* browser);
// Guards every label of the window now and again whenever it is shown, for text set later.
void guardLabelsOf(QWidget* window);

}  // namespace WebLinks
