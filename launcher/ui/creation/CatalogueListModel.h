#pragma once

#include "ui/creation/PackLogoLoader.h"
#include "ui/download/ProjectToolTip.h"

#include <QAbstractListModel>
#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>

// The packs of one catalogue as the rows of a one-column list, with their logos, and a row as the project
// item delegate draws it: the name as title, the description under it and, shortened, as tooltip, never
// marked installed; the whole record for the page. A catalogue names each pack's logo and where it is, and
// may answer roles in its own way.
template <typename Pack>
class CatalogueListModel : public QAbstractListModel {
public:
    enum Roles { PackRole = Qt::UserRole, TitleRole, DescriptionRole, InstalledRole };
    static constexpr int rowHeight = 58;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_packs.size()); }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }

    // An index outside the rows, or not of this list, reads "INVALID INDEX" with its row in every role.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Pack* pack = index.model() == this ? packAt(index.row()) : nullptr;
        if (!pack)
            return QStringLiteral("INVALID INDEX %1").arg(index.row());
        return packData(*pack, role);
    }

    // Null outside the rows.
    const Pack* packAt(int row) const { return row >= 0 && row < m_packs.size() ? &m_packs.at(row) : nullptr; }

    // Hands the file of the pack's logo to the callback, at once or once it arrives (PackLogoLoader::getLogo).
    void getLogo(const Pack& pack, PackLogoLoader::Callback callback)
    {
        m_logos->getLogo(logoName(pack), logoUrl(pack), std::move(callback));
    }

protected:
    CatalogueListModel(PackLogoLoader::Source logos, QObject* parent) : QAbstractListModel(parent)
    {
        m_logos = new PackLogoLoader(std::move(logos), this, [this](int row) { return logoName(m_packs.at(row)); });
    }

    virtual QString logoName(const Pack& pack) const = 0;
    // Empty where the catalogue's logo source makes the address from the name.
    virtual QString logoUrl(const Pack& pack) const = 0;

    virtual QVariant packData(const Pack& pack, int role) const
    {
        switch (role) {
            case Qt::DisplayRole:
            case TitleRole:
                return pack.name;
            case Qt::DecorationRole:
                return m_logos->decoration(logoName(pack), logoUrl(pack));
            case Qt::ToolTipRole:
                return ProjectToolTip::shortened(pack.description);
            case Qt::SizeHintRole:
                return QSize(0, rowHeight);
            case PackRole:
                return QVariant::fromValue(pack);
            case DescriptionRole:
                return pack.description;
            case InstalledRole:
                return false;
            default:
                return {};
        }
    }

    // In one reset of the list.
    void setPacks(QList<Pack> packs)
    {
        beginResetModel();
        m_packs = std::move(packs);
        endResetModel();
    }
    void clearPacks() { setPacks({}); }
    // As rows inserted after the present ones.
    void appendPacks(QList<Pack> packs)
    {
        if (packs.isEmpty())
            return;
        beginInsertRows(QModelIndex(), int(m_packs.size()), int(m_packs.size() + packs.size() - 1));
        m_packs.append(std::move(packs));
        endInsertRows();
    }

    QList<Pack> m_packs;
    PackLogoLoader* m_logos;
};
