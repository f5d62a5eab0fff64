#include "ui/dialogs/ManagedPackPage.h"

#include "instances/BaseInstance.h"

#include <QLabel>
#include <QVBoxLayout>

ManagedPackPage::ManagedPackPage(BaseInstance* instance, const QString& type, QWidget* parent)
    : QWidget(parent), m_instance(instance), m_type(type)
{
    setObjectName(QStringLiteral("ManagedPackPage"));
    auto* layout = new QVBoxLayout(this);
    // Pack names come from the platforms, so they are shown as they are.
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(tr("Pack: %1\nVersion: %2").arg(instance->getManagedPackName(), instance->getManagedPackVersionName()));
    layout->addWidget(label);
    layout->addStretch();
}

ManagedPackPage* ManagedPackPage::createPage(BaseInstance* instance, const QString& type, QWidget* parent)
{
    return new ManagedPackPage(instance, type, parent);
}

QString ManagedPackPage::displayName() const
{
    if (m_type == QLatin1String("flame"))
        return QStringLiteral("CurseForge");
    if (m_type.isEmpty())
        return m_type;
    return m_type.at(0).toUpper() + m_type.mid(1);
}

QIcon ManagedPackPage::icon() const
{
    return QIcon::fromTheme(m_type);
}

QString ManagedPackPage::helpPage() const
{
    if (m_type == QLatin1String("modrinth"))
        return QStringLiteral("modrinth-managed-pack");
    if (m_type == QLatin1String("flame"))
        return QStringLiteral("curseforge-managed-pack");
    return QString();
}

bool ManagedPackPage::shouldDisplay() const
{
    return m_instance->isManagedPack();
}
