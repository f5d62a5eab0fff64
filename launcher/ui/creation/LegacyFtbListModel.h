#pragma once

#include "modpacks/legacyftb/Modpack.h"
#include "ui/creation/CatalogueListModel.h"

namespace LegacyFTB {

// The packs of one legacy FTB list (public, "3rd Party" or private), in the order they came, with their
// logos, named as the list names them, and the colours of damaged packs.
class ListModel : public CatalogueListModel<Modpack> {
    Q_OBJECT

public:
    explicit ListModel(QObject* parent = nullptr);

    void fill(ModpackList modpacks) { setPacks(std::move(modpacks)); }
    void addPack(const Modpack& modpack);
    void remove(int row);
    void clear() { clearPacks(); }
    // The caller passes a valid row.
    Modpack at(int row) const { return m_packs.at(row); }

    void requestLogo(const Modpack& pack) { m_logos->requestLogo(pack.logo, QString()); }
    bool isLogoLoaded(const Modpack& pack) const { return m_logos->isLoaded(pack.logo); }

protected:
    QString logoName(const Modpack& pack) const override { return pack.logo; }
    QString logoUrl(const Modpack&) const override { return {}; }
    QVariant packData(const Modpack& pack, int role) const override;
};

}  // namespace LegacyFTB
