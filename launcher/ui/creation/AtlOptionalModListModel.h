#pragma once

#include "modpacks/atlauncher/PackVersion.h"
#include "net/NetJob.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The optional mods of an ATLauncher pack version as a check list, kept to the version's rules while the
// user ticks: one mod of a group, the mods a mod needs ticked with it (hidden ones released when nothing
// needs them any more), a question before a mod with a warning is ticked, and the pack's colours. A share
// code from the ATLauncher API replaces the ticks.
class AtlOptionalModListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Column { EnabledColumn = 0, NameColumn = 1, DescriptionColumn = 2 };

    // The parent widget is that of the warning questions.
    AtlOptionalModListModel(QWidget* parent, const ATLauncher::PackVersion& version, QList<ATLauncher::VersionMod> mods);

    QStringList getResult() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Asks the ATLauncher API for the code; its answer ticks exactly the mods it names as selected.
    void useShareCode(const QString& code);

public Q_SLOTS:
    void shareCodeSuccess(QByteArray* body);
    void shareCodeFailure(const QString& reason);
    // Ticks the recommended mods and unticks the others, without the rules.
    void selectRecommended();
    void clearAll();

private:
    void toggleMod(const ATLauncher::VersionMod& mod, int row);
    void setMod(const ATLauncher::VersionMod& mod, int row, bool enable, bool notify);
    // Whether the user wants the mod despite its warning; true for a mod without one.
    bool confirmWarning(const ATLauncher::VersionMod& mod) const;
    void reportAllChanged();

    QWidget* m_parent;
    NetJob::Ptr m_job;
    ATLauncher::PackVersion m_version;
    QList<ATLauncher::VersionMod> m_mods;
    // Mutable: a name looked up for the first time is added as not ticked.
    mutable QHash<QString, bool> m_selection;
    QHash<QString, int> m_index;
    // For each mod, the ticked mods that need it.
    QHash<QString, QStringList> m_dependents;
};
