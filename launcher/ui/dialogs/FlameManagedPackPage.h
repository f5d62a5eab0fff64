#pragma once

#include "ui/dialogs/ManagedPackPage.h"

// The managed-pack page of a CurseForge pack: the project's files from CurseForge, the installed one found
// by its file id, each file's changelog fetched when it is chosen.
class FlameManagedPackPage : public ManagedPackPage {
    Q_OBJECT

public:
    explicit FlameManagedPackPage(BaseInstance* instance, QWidget* parent = nullptr);
    ~FlameManagedPackPage() override;

    QString helpPage() const override { return QStringLiteral("curseforge-managed-pack"); }
    void parseManagedPack() override;
    // The project's page on the CurseForge web site; the id is one path segment.
    QString url() const override;

public Q_SLOTS:
    // Waits for the changelog in a nested event loop.
    void suggestVersion() override;
    void update() override;
    void updateFromFile() override;

protected:
    // The changelog wait runs from the event loop, never inside the combo box's or the fetch's own
    // code, which the page's deletion during the wait would leave running on freed objects.
    void suggestLater() override;

private:
    NetJob::Ptr m_fetchJob;
    ModPlatform::IndexedPack::Ptr m_pack;
    bool m_suggestionScheduled = false;
};
