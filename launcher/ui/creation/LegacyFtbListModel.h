#pragma once

#include "modpacks/legacyftb/Modpack.h"
#include "ui/creation/PackLogoLoader.h"

#include <QAbstractListModel>

namespace LegacyFTB {

// The packs of one legacy FTB list (public, "3rd Party" or private), in the order they came, with their
// logos and the colours of damaged packs.
class ListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void fill(ModpackList modpacks);
    void addPack(const Modpack& modpack);
    void remove(int row);
    void clear();
    // The caller passes a valid row.
    Modpack at(int row) const { return m_modpacks.at(row); }
    // Null outside the rows.
    const Modpack* packAt(int row) const;

    void requestLogo(const QString& logo);
    void getLogo(const QString& logo, PackLogoLoader::Callback callback);
    bool isLogoLoaded(const QString& logo) const { return m_logos->isLoaded(logo); }

private:
    ModpackList m_modpacks;
    PackLogoLoader* m_logos;
};

}  // namespace LegacyFTB
