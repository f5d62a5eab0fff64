#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "platforms/Hasher.h"

class QDialogButtonBox;
class QLabel;
class QTextBrowser;
struct BlockedMod;

// Stand-in for the blocked-files dialog of issue #67, which replaces it and adds watching the folders
// where downloads land. It lists the files a pack may not download, each with its download page, hash
// and whether a copy was found; files dropped onto it are matched to them, and it accepts by itself once
// every one is found. "Skip" goes on without the missing ones, Cancel stops the import.
class BlockedModsDialog : public QDialog {
    Q_OBJECT

public:
    // The records are changed in place and must outlive the dialog; hashType names their hashes' algorithm.
    BlockedModsDialog(QWidget* parent, const QString& title, const QString& text, QList<BlockedMod>& mods, const QString& hashType);
    ~BlockedModsDialog() override;

    // Matches the local file as a dropped one; once hashed, when its name alone does not decide.
    void addFile(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void hashed(const QString& path, const QString& hash);
    void match(qsizetype index, const QString& path);
    void showRecords();

    QList<BlockedMod>& m_mods;
    QString m_hashType;
    QLabel* m_description;
    QTextBrowser* m_listing;
    QDialogButtonBox* m_buttons;
    QList<Hashing::Hasher::Ptr> m_hashers;
};
