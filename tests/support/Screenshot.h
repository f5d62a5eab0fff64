#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QMenu;
class QWidget;

namespace TestSupport {

// Shows the widget offscreen at the size (the widget's own size hint when the size is empty), grabs it,
// writes "<name>.png" into the folder (by default "screenshots" beside the test program) and returns
// the picture.
QImage grabToPng(QWidget* widget, const QString& name, QSize size = QSize(), const QString& folder = QString());

// The window's picture with the open popup menu drawn where it opened.
QImage withPopup(QWidget* window, QMenu* menu);

// Qt's offscreen screen is 800 by 600 pixels, smaller than the windows: popups would be pushed away from their
// buttons. Before the application object exists, gives the offscreen platform a screen of 1600 by 1000 that
// holds them; other platforms are left as they are.
void useScreenThatHoldsTheWindows();

// Makes the compiled-in icon theme the current one, as the program does; for programs that link the
// themes library, which holds the icons.
void useBuiltInIconTheme();

// Whether the rectangle of the picture holds a pixel that differs clearly from the background colour.
bool hasPixelsOtherThan(const QImage& picture, const QRect& area, const QColor& background);

}  // namespace TestSupport
