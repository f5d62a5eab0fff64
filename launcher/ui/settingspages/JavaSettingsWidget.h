#pragma once

#include "buildconfig/BuildConfig.h"
#include "tasks/Task.h"

#include <QMap>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class JavaInstall;
class MinecraftInstance;
class QLineEdit;
class SettingsObject;
class Ui_JavaSettingsWidget;

namespace JavaCommon {
class TestCheck;
}

// Which Java runs the game and how: the executable, the automatic choice, download and update of Java,
// installations pinned to a Java major version, the heap bounds and the JVM arguments. Without an instance
// it edits the global settings; with one, each group can override them. Loads when built; writes only in
// saveSettings, apart from an instance's "AutomaticJava", which a typed path clears at once.
class JavaSettingsWidget : public QWidget {
    Q_OBJECT

public:
    // Without javaDownloader there is neither the downloader button nor the automatic download options.
    explicit JavaSettingsWidget(MinecraftInstance* instance = nullptr,
                                QWidget* parent = nullptr,
                                bool javaDownloader = BuildConfig.javaDownloaderEnabled);
    ~JavaSettingsWidget() override;

    void loadSettings();
    void saveSettings();

    // The machine's memory in MiB as the notice compares it; tests put their own figure in.
    static void setTotalMemorySource(std::function<quint64()> source);

public Q_SLOTS:
    void onJavaBrowse();
    void onJavaAutodetect();
    void onJavaTest();
    void onJavaBrowseMajor(int major);
    void onJavaDetectMajor(int major);
    void updateThresholds();

private:
    SettingsObject* settings() const;
    void loadPinnedRows();
    void mergeMetadataIntoRows();
    void setupPinnedJavaRows(const QMap<QString, QVariant>& paths);
    void warnAboutUnresolvablePinnedPaths() const;
    QString typedJvmArgs() const;
    void followInstanceSettings();
    // The path the user picks in a file dialog, when it is an executable file; empty otherwise.
    QString browseExecutable(const QString& title, const QString& start);
    // The detected Java the user picks, limited to one major when it is not 0; null when none was picked.
    std::shared_ptr<JavaInstall> pickDetectedJava(const QString& title, int major);

    MinecraftInstance* m_instance = nullptr;
    bool m_javaDownloader = false;
    std::unique_ptr<Ui_JavaSettingsWidget> ui;
    JavaCommon::TestCheck* m_test = nullptr;
    QMap<int, QLineEdit*> m_pinnedRows;
    // The load of the Java metadata while it runs; nothing else holds it.
    Task::Ptr m_metadataLoad;
};
