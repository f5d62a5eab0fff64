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
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}
