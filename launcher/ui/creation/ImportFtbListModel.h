#pragma once

#include "modpacks/ftb/AppModpack.h"

#include <QAbstractListModel>
#include <QList>

namespace FTBImportAPP {

// The instances of the FTB application found in the folder the user chose ("FTBAppInstancesPath") and in
// the application's own instance folder, each once, in scan order.
class ListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The application's own folder is looked up here, once.
    explicit ListModel(QObject* parent = nullptr);

    // The folder the user chose, else the application's own.
    QString getUserPath() const;
    // Remembers the folder as the user's choice and scans again.
    void setPath(const QString& folder);
    // Scans both folders.
    void update();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void scan(const QString& folder);

    QList<Modpack> m_instances;
    QString m_defaultFolder;
};

}  // namespace FTBImportAPP
