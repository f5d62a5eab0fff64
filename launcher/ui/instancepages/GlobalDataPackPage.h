#pragma once

#include "ui/framework/BasePage.h"

#include <QWidget>

class DataPackPage;
class MinecraftInstance;

// The instance's global data-pack folder, listed while "GlobalDataPacksEnabled" is on. It holds a data
// packs page over the instance's model and builds a new one whenever that folder's settings change.
class GlobalDataPackPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    // The instance is not owned.
    explicit GlobalDataPackPage(MinecraftInstance* instance, QWidget* parent = nullptr);

    QString displayName() const override;
    QIcon icon() const override;
    QString id() const override { return QStringLiteral("datapacks"); }
    QString helpPage() const override;
    bool shouldDisplay() const override;
    bool apply() override;
    void openedImpl() override;
    void closedImpl() override;
    void setParentContainer(BasePageContainer* container) override;

    // Replaces the embedded page by one over the instance's current data-pack model, or by none.
    void updateContent();

private:
    bool isSelected() const;

    MinecraftInstance* m_instance;
    DataPackPage* m_page = nullptr;
};
