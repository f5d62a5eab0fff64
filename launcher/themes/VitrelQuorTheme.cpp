#include "themes/VitrelQuorTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyleFactory>

QString VitrelQuorTheme::id() const
{
    return QStringLiteral("vitrel_quor");
}

QString VitrelQuorTheme::name() const
{
    return QCoreApplication::translate("VitrelQuorTheme", "Vitrel");
}

void VitrelQuorTheme::apply(bool)
{
    // A user theme's style sheet goes with it.
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
