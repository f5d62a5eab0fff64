#pragma once

#include <QDialog>
#include <QList>

#include "platforms/ResourceProvider.h"

class QButtonGroup;

namespace Ui {
class ChooseProviderDialog;
}

// Asks on which platform a resource without metadata is to be looked up, and whether the answer holds
// for the resources after it too. exec() gives 1 when the user confirmed, 0 when a skip or closing.
class ChooseProviderDialog : public QDialog {
    Q_OBJECT

public:
    struct Response {
        bool skipRest = false;
        bool confirmRest = false;
        bool tryOthers = false;
        ModPlatform::ResourceProvider chosen = ModPlatform::ResourceProvider::MODRINTH;
    };

    // Without the single choice the "for all" buttons are offered; without skipping the skip buttons go.
    // Only the providers given are offered, the first chosen; with one there is no other to try.
    ChooseProviderDialog(QWidget* parent,
                         bool singleChoice = false,
                         bool allowSkipping = true,
                         const QList<ModPlatform::ResourceProvider>& providers = {ModPlatform::ResourceProvider::MODRINTH,
                                                                                  ModPlatform::ResourceProvider::FLAME});
    ~ChooseProviderDialog() override;

    void setDescription(const QString& description);
    // Read after exec() has returned.
    Response getResponse() const { return m_response; }
    ModPlatform::ResourceProvider getSelectedProvider() const;
    void disableInput();

private Q_SLOTS:
    void skipOne();
    void skipAll();
    void confirmOne();
    void confirmAll();

private:
    void addProvider(ModPlatform::ResourceProvider provider);

    Ui::ChooseProviderDialog* ui;
    QButtonGroup* m_providers;
    Response m_response;
};
