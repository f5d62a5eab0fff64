/*
 * Handles the label's link-hover signal, with the label as the connection's context, so the
 * handler ends with it.
 */
#include "ui/framework/LinkToolTip.h"

#include <QLabel>
#include <QUrl>

void setupLinkToolTip(QLabel* label)
{
    QObject::connect(label, &QLabel::linkHovered, label, [label](const QString& link) {
        const QUrl url(link);
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
            label->setToolTip(link);
    });
}
