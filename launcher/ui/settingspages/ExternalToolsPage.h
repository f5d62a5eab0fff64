#pragma once

#include "ui/framework/BasePage.h"

#include <QWidget>

#include <functional>

class BaseExternalToolFactory;
class QLineEdit;
class QTreeWidgetItem;

namespace Ui {
class ExternalToolsPage;
}

// The outside programs the launcher starts: the editor of component JSON files, the two profilers a
// launch can attach, and the world tools that the Worlds page offers for a world. The world tools are
// stored as "WorldTools", the compact JSON object of each tool's name and command line.
class ExternalToolsPage : public QWidget, public BasePage {
    Q_OBJECT

public:
    explicit ExternalToolsPage(QWidget* parent = nullptr);
    ~ExternalToolsPage() override;

    QString id() const override { return QStringLiteral("external-tools"); }
    QString displayName() const override { return tr("Tools"); }
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("Tools"); }
    bool apply() override;
    void retranslate() override;

    void loadSettings();
    void applySettings();

private Q_SLOTS:
    void on_jprofilerPathBtn_clicked();
    void on_jprofilerCheckBtn_clicked();
    void on_jvisualvmPathBtn_clicked();
    void on_jvisualvmCheckBtn_clicked();
    void on_jsonEditorBrowseBtn_clicked();
    void on_worldToolAddBtn_clicked();
    void on_worldToolRemoveBtn_clicked();

private:
    struct Profiler {
        QString factory;
        QLineEdit* edit;
        QString checkError;
        QString checkedOk;
    };
    Profiler jprofiler() const;
    Profiler jvisualvm() const;
    // The check of the profiler's factory on the path; the reason of a failed one is shown.
    bool checkProfiler(const Profiler& profiler, const QString& path);
    void checkProfilerEdit(const Profiler& profiler);
    // Asks with the chooser, from the field's text, until a choice passes the profiler's check.
    void browseProfiler(const Profiler& profiler, const std::function<QString(const QString& start)>& choose);
    QTreeWidgetItem* addWorldToolRow(const QString& name, const QString& command);
    void setupWorldToolBrowseBtn(QTreeWidgetItem* row);
    void browseWorldToolExecutable(QTreeWidgetItem* row);
    QString resolvedEditor() const;

    Ui::ExternalToolsPage* ui;
};
