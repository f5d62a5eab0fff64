#include "themes/CustomTheme.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

CustomTheme::CustomTheme(const QFileInfo& styleSheet, const QPalette& palette) : m_styleSheet(styleSheet), m_palette(palette) {}

QString CustomTheme::id() const
{
    return m_styleSheet.fileName();
}

QString CustomTheme::name() const
{
    return m_styleSheet.fileName().section(QLatin1Char('.'), 0, 0);
}

void CustomTheme::apply(bool)
{
    QFile file(m_styleSheet.filePath());
    // A sheet that cannot be read leaves the plain Fusion look.
    const QString sheet = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(m_palette);
    qApp->setStyleSheet(sheet);
}

LogLevelColors CustomTheme::logColorScheme() const
{
    return LogLevelColors::fromPalette(m_palette);
}
