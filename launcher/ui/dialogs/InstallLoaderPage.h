#pragma once

#include "ui/framework/BasePage.h"
#include "ui/framework/VersionSelectWidget.h"
#include "utils/Version.h"

#include <optional>

class PackProfile;

// One mod loader's versions from the metadata index, narrowed to the instance's game version, with the
// installed version preselected.
class InstallLoaderPage : public VersionSelectWidget, public BasePage {
    Q_OBJECT

public:
    InstallLoaderPage(const QString& uid,
                      const QString& iconName,
                      const QString& name,
                      const std::optional<Version>& minGameVersion,
                      PackProfile* profile);

    QString id() const override { return m_uid; }
    QString displayName() const override { return m_name; }
    QIcon icon() const override;
    void openedImpl() override;
    void setParentContainer(BasePageContainer* container) override;

private:
    QString m_uid;
    QString m_iconName;
    QString m_name;
    bool m_loaded = false;
};
