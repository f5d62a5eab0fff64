#pragma once

// For the catalogue page tests: a new-instance dialog over a data folder of the test's own, with both
// platforms and the metadata at the loopback server of the catalogue fixtures, opened on one catalogue
// page, and what a user does and sees there.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "../mainwindow/GridTestSupport.h"
#include "CatalogueFixtures.h"
#include "GameMetadataFixture.h"
#include "modpacks/InstanceImportTask.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/framework/BasePage.h"
#include "ui/framework/PageContainer.h"

class CataloguePage {
public:
    explicit CataloguePage(QString pageId) : m_pageId(std::move(pageId)) {}

    // A fresh data folder in the parent folder, a fresh server with the metadata and both platforms'
    // categories, and the game's versions loaded (so that no download outlives a test's server).
    bool prepare(const QString& parent)
    {
        if (!m_data.prepare(parent) || !services.reset(launcherApplication()->metacache()))
            return false;
        GameMetadataFixture::serve(server());
        CatalogueFixtures::serveCategories(server());
        services.environment.addressOverrides.insert(QStringLiteral("MetaURLOverride"), server().url(QStringLiteral("/meta/")).toString());
        return GridTests::loadGameVersions();
    }

    // The dialog, on this page unless a link chooses one.
    void open(const QString& url = {}, const QMap<QString, QString>& extra = {})
    {
        openOnItsFirstPage(url, extra);
        if (url.isEmpty())
            container()->selectPage(m_pageId);
    }
    void openOnItsFirstPage(const QString& url = {}, const QMap<QString, QString>& extra = {})
    {
        m_dialog = std::make_unique<NewInstanceDialog>(QString(), url, extra);
        m_dialog->resize(900, 640);
        m_dialog->show();
    }
    void close() { m_dialog.reset(); }

    GridTests::AppData& data() { return m_data; }
    TestHttpServer& server() { return services.server(); }
    NewInstanceDialog* dialog() const { return m_dialog.get(); }
    PageContainer* container() const { return m_dialog->findChild<PageContainer*>(); }
    QWidget* page() const { return dynamic_cast<QWidget*>(container()->getPage(m_pageId)); }
    template <typename T>
    T* child(const char* name) const
    {
        return page()->findChild<T*>(QLatin1String(name));
    }
    QListView* view() const { return child<QListView>("packView"); }
    QComboBox* versions() const { return child<QComboBox>("versionSelectionBox"); }
    QPushButton* ok() const { return m_dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok); }
    QStringList versionTexts() const
    {
        QStringList texts;
        for (int i = 0; i < versions()->count(); ++i)
            texts.append(versions()->itemText(i));
        return texts;
    }
    // The import the dialog hands out now; null when it holds none.
    std::unique_ptr<InstanceImportTask> offered() const
    {
        std::unique_ptr<InstanceTask> task = m_dialog->extractTask();
        if (!dynamic_cast<InstanceImportTask*>(task.get()))
            return nullptr;
        return std::unique_ptr<InstanceImportTask>(static_cast<InstanceImportTask*>(task.release()));
    }

    void select(int row) const { view()->setCurrentIndex(view()->model()->index(row, 0)); }
    bool listed(int rows) const
    {
        return QTest::qWaitFor([this, rows] { return view()->model()->rowCount() == rows; }, 10000);
    }
    bool versionsShown(int count) const
    {
        return QTest::qWaitFor([this, count] { return versions()->count() == count; }, 10000);
    }
    // The icon button shows the pack's logo, a square of that colour.
    bool logoShown(const QColor& colour) const
    {
        auto* button = m_dialog->findChild<QToolButton*>(QStringLiteral("iconButton"));
        return QTest::qWaitFor([button, colour] { return button->icon().pixmap(32, 32).toImage().pixelColor(16, 16) == colour; }, 10000);
    }

    CatalogueFixtures::Services services;

private:
    QString m_pageId;
    GridTests::AppData m_data;
    std::unique_ptr<NewInstanceDialog> m_dialog;
};
