#pragma once

#include "ui/framework/BasePage.h"

#include <QString>
#include <QWidget>

class BaseInstance;
class InstanceWindow;

// Stand-in for the managed-pack page of the instance window, replaced by the managed-pack issue: it names
// the pack an instance was installed from and is listed only for such instances. It holds the window
// that shows it, which a pack update will close and open again at this page.
class ManagedPackPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // The instance is not owned; type is its managed-pack type ("modrinth", "flame", ...).
    ManagedPackPage(BaseInstance* instance, const QString& type, QWidget* parent = nullptr);
    static ManagedPackPage* createPage(BaseInstance* instance, const QString& type, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("managed_pack"); }
    QString displayName() const override;
    QIcon icon() const override;
    QString helpPage() const override;
    bool shouldDisplay() const override;

    // Null until the window that shows the page sets itself; the window owns the page.
    void setInstanceWindow(InstanceWindow* window) { m_instanceWindow = window; }
    InstanceWindow* instanceWindow() const { return m_instanceWindow; }

private:
    BaseInstance* m_instance;
    QString m_type;
    InstanceWindow* m_instanceWindow = nullptr;
};
