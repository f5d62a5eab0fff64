/*
 * Turns widgets into images that tests can save or examine pixel by pixel, and prepares Qt for
 * that. useScreenThatHoldsTheWindows() works through an environment variable that Qt reads while
 * the application object is built, so a later call changes nothing; the grabbing functions need
 * that object to exist.
 */
#include "Screenshot.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace TestSupport {

QImage grabToPng(QWidget* widget, const QString& name, QSize size, const QString& folderPath)
{
    // A default QSize is -1 by -1 and so invalid. A hint of 200 by 50 with a minimum of 120 by 80
    // then gives 200 by 80.
    if (!size.isValid())
        size = widget->sizeHint().expandedTo(widget->minimumSize());
    widget->resize(size);
    widget->show();
    // Layouts settle and deferred updates run before the picture is taken.
    QApplication::processEvents();
    const QImage picture = widget->grab().toImage();
    const QDir folder(folderPath.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots") : folderPath);
    folder.mkpath(QStringLiteral("."));
    picture.save(folder.filePath(name + QStringLiteral(".png")));
    return picture;
}

QImage withPopup(QWidget* window, QMenu* menu)
{
    QImage picture = window->grab().toImage();
    QPainter painter(&picture);
    // A popup menu is a window of its own, so the window's grab lacks it. The difference of the
    // global origins places it: a window at (100, 100) and a menu at (130, 150) give (30, 50).
    painter.drawPixmap(menu->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), menu->grab());
    return picture;
}

void useScreenThatHoldsTheWindows()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    const QString config = QDir::current().absoluteFilePath(QStringLiteral("offscreen-screen.json"));
    const QJsonObject screen{{"name", "OffscreenScreen"}, {"x", 0},  {"y", 0}, {"width", 1600}, {"height", 1000}, {"logicalDpi", 96},
                             {"logicalBaseDpi", 96},      {"dpr", 1}};
    QFile file(config);
    // The variable changes only after the file is written and flushed; on failure the plain
    // offscreen platform stays in use.
    if (file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson()) > 0 &&
        file.flush())
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
}

void useBuiltInIconTheme()
{
    QIcon::setThemeSearchPaths({QStringLiteral(":/icons")});
    QIcon::setFallbackThemeName(QStringLiteral("tarvoss"));
    QIcon::setThemeName(QStringLiteral("sv_colored"));
}

bool hasPixelsOtherThan(const QImage& picture, const QRect& area, const QColor& background)
{
    // An area wholly outside the picture leaves an empty rectangle, so the loops do not run and
    // the result is false.
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // The four channel differences are summed: 20 each in red, green and blue make 60,
            // which still counts as background, while 21 each make 63 and do not.
            const int distance = qAbs(pixel.red() - background.red()) + qAbs(pixel.green() - background.green()) +
                                 qAbs(pixel.blue() - background.blue()) + qAbs(pixel.alpha() - background.alpha());
            if (distance > 60)
                return true;
        }
    }
    return false;
}

}  // namespace TestSupport
