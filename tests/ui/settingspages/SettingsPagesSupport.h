#pragma once

// Fixtures of the settings page tests: a data directory with the application's settings at their defaults,
// its services and an in-memory secret store. Programs that use it construct an Application in main().

#include "MemorySecretStore.h"
#include "ModalAnswers.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "buildconfig/BuildConfig.h"
#include "settings/SettingsObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

#include <memory>

namespace SettingsPages {

// The page's widget of that object name.
template <typename Widget>
Widget* child(QWidget* page, const char* name)
{
    return page->findChild<Widget*>(QLatin1String(name));
}

// What a message box showed before the test pressed one of its buttons.
struct BoxSeen {
    QString title;
    QString text;
    QString informativeText;
    Qt::TextFormat format = Qt::AutoText;
};

// The folder of the pictures for reviewers.
inline QString reviewFolder()
{
    return QDir(qEnvironmentVariable("QUOR_BINARY_DIR")).filePath(QStringLiteral("screenshots"));
}

inline ModalAnswers::Handler pressKeeping(QMessageBox::StandardButton button, BoxSeen* seen)
{
    return [button, seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box)
            return;
        *seen = {box->windowTitle(), box->text(), box->informativeText(), box->textFormat()};
        box->button(button)->click();
    };
}

class AppData {
public:
    // The folder below the test's own working folder (outside the system's temporary folder, whose paths the
    // launcher warns about), made the working directory anew with the settings file given, if any.
    bool prepare(const QByteArray& settingsFile = {})
    {
        if (m_root.isEmpty())
            m_root = QDir::currentPath();
        m_path = QDir(m_root).filePath(QStringLiteral("data"));
        QDir folder(m_path);
        if (!folder.removeRecursively() || !QDir().mkpath(m_path) || !QDir::setCurrent(m_path))
            return false;
        if (!settingsFile.isEmpty() && !write(BuildConfig.launcherConfigFile, settingsFile))
            return false;
        m_secrets = std::make_shared<MemorySecretStore::Entries>();
        return restart();
    }

    // Starts the services again over the same data folder and secret store entries, as the next run would.
    bool restart()
    {
        Application* app = launcherApplication();
        app->setSecretStore(std::make_unique<MemorySecretStore>(m_secrets));
        app->initGlobalSettings();
        app->initServices();
        TestSupport::useBuiltInIconTheme();
        return app->accounts() != nullptr;
    }

    QString path(const QString& relative = QString()) const { return QDir(m_path).filePath(relative); }
    MemorySecretStore::Entries& secrets() const { return *m_secrets; }
    SettingsObject* settings() const { return launcherApplication()->settings(); }

    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray settingsFileText() const { return read(BuildConfig.launcherConfigFile); }

    // Creates the folders the file needs.
    bool write(const QString& relative, const QByteArray& contents) const
    {
        if (!QDir().mkpath(QFileInfo(path(relative)).path()))
            return false;
        QFile file(path(relative));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
    }

private:
    QString m_root;
    QString m_path;
    std::shared_ptr<MemorySecretStore::Entries> m_secrets;
};

}  // namespace SettingsPages
