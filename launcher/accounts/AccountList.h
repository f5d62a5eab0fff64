#pragma once

#include <QAbstractListModel>
#include <QString>

// Stand-in for the account list: it keeps the accounts file's path; reading the file, the accounts and
// their refresh come with the accounts subsystem.
class AccountList : public QAbstractListModel {
    Q_OBJECT

public:
    explicit AccountList(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setListFilePath(QString path, bool autosave);
    QString listFilePath() const;
    bool loadList();

public Q_SLOTS:
    void fillQueue();

private:
    QString m_listFilePath;
    bool m_autosave = false;
};
