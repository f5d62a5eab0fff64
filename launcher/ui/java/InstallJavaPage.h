#pragma once

#include <QHBoxLayout>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "ui/framework/BasePage.h"
#include "versionfiles/BaseVersion.h"

class BaseVersionList;
class VersionSelectWidget;

namespace Meta {
class VersionList;
}

namespace Java {

class VersionList;

// One vendor's page of the Java install dialog: its major versions from the metadata service beside the
// runtimes of the chosen major that are built for this machine.
class InstallJavaPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    InstallJavaPage(QString uid, QString iconName, QString displayName);
    ~InstallJavaPage() override;

    QString id() const override { return m_uid; }
    QString displayName() const override { return m_displayName; }
    QIcon icon() const override { return QIcon::fromTheme(m_iconName); }
    void openedImpl() override;
    void setParentContainer(BasePageContainer* container) override;

    // Shows the runtimes of a chosen major; anything but a metadata version changes nothing.
    void setSelectedVersion(const BaseVersion::Ptr& version);

    VersionSelectWidget* majorChooser() const { return m_majorChooser; }
    VersionSelectWidget* runtimeChooser() const { return m_runtimeChooser; }

Q_SIGNALS:
    void selectionChanged();

public Q_SLOTS:
    void setRecommendedMajors(const QStringList& majors);
    void setRecommend(bool recommend);
    void recommendedFilterChanged();

private:
    QString m_uid;
    QString m_iconName;
    QString m_displayName;
    bool m_loaded = false;
    QHBoxLayout* m_layout;
    VersionSelectWidget* m_majorChooser;
    VersionSelectWidget* m_runtimeChooser;
    QStringList m_recommendedMajors;
    bool m_recommend = false;
    // The chooser does not own its list.
    std::shared_ptr<Meta::VersionList> m_majors;
    Java::VersionList* m_runtimes = nullptr;
};

}  // namespace Java
