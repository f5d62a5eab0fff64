/*
 * Routes link clicks from labels and text browsers through one scheme check before anything
 * reaches the desktop. Each guard call turns off the widget's own link handling and connects its
 * click signal to open. A property on the widget records that this was done, so repeated guarding
 * adds no second connection.
 */
#include "ui/framework/WebLinks.h"

#include "filesystem/DesktopServices.h"

#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QTextBrowser>
#include <QUrl>

namespace {

const char* const guardedProperty = "_quor_web_links_only";

// Marks the widget as guarded; false when it was already.
bool markGuarded(QWidget* widget)
{
    // An unset property reads as false, so the first call marks the widget and returns true, and
    // later calls return false.
    if (widget->property(guardedProperty).toBool())
        return false;
    widget->setProperty(guardedProperty, true);
    return true;
}

void guardLabelsBelow(QWidget* window)
{
    // The search is recursive, so labels inside nested widgets are found too.
    for (QLabel* label : window->findChildren<QLabel*>())
        WebLinks::guard(label);
}

// Guards the labels of its window each time the window is shown.
class ShowWatcher : public QObject {
public:
    // The window is the parent and deletes the watcher with itself.
    explicit ShowWatcher(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            guardLabelsBelow(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

namespace WebLinks {

bool open(const QUrl& link)
{
    // QUrl lower-cases schemes, so capitals still match. A link without a scheme is refused.
    if (link.scheme() != QLatin1String("http") && link.scheme() != QLatin1String("https")) {
        qWarning() << "Not opening a link that is not a web page:" << link.toString();
        return false;
    }
    return DesktopServices::openUrl(link);
}

void guard(QLabel* label)
{
    if (!markGuarded(label))
        return;
    // QLabel emits linkActivated only while it does not open links itself.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { open(QUrl(link)); });
}

void guard(QTextBrowser* browser)
{
    if (!markGuarded(browser))
        return;
    // Without this a file link would be loaded into the browser itself.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [](const QUrl& link) { open(link); });
}

void guardLabelsOf(QWidget* window)
{
    guardLabelsBelow(window);
    // The labels are scanned on every call, but the mark keeps it to one watcher per window.
    if (markGuarded(window))
        new ShowWatcher(window);
}

}  // namespace WebLinks
