#include "themes/VitrelQuorTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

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

LogLevelColors VitrelQuorTheme::logColorScheme() const
{
    // Fusion's own palette, which apply leaves in place.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return LogLevelColors::fromPalette(fusion ? fusion->standardPalette() : QApplication::palette());
}
