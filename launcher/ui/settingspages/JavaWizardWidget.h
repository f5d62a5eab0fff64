#pragma once

#include "buildconfig/BuildConfig.h"
#include "java/JavaChecker.h"
#include "utils/HardwareInfo.h"
#include "versionfiles/BaseVersion.h"

#include <QIcon>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class MemorySpinBox;
class QToolButton;
class QVBoxLayout;
class VersionSelectWidget;

// The Java picker of the setup wizard: a runtime from those found on the machine, or a typed or browsed
// executable, probed at once with the chosen heap; a verdict on the memory; and whether the launcher may
// choose (and download) a Java by itself. It writes no settings: its page reads the getters.
class JavaWizardWidget : public QWidget {
    Q_OBJECT

public:
    // What validate() decides: stay on the page, go on without a working Java, go on with this one.
    enum ValidationStatus { Bad = 0, JavaBad = 1, AllOK = 2 };
    enum class JavaStatus { NotSet = 0, Pending = 1, Good = 2, DoesNotExist = 3, DoesNotStart = 4, ReturnedInvalidData = 5 };

    // The download controls exist only with javaDownloader; availableMemoryMiB is the physical memory
    // (0 when unknown) that the memory verdict measures against.
    explicit JavaWizardWidget(QWidget* parent = nullptr,
                              bool javaDownloader = BuildConfig.javaDownloaderEnabled,
                              quint64 availableMemoryMiB = HardwareInfo::totalRamMiB());
    ~JavaWizardWidget() override;

    // Binds the runtime list and takes the memory limits from the settings.
    void initialize();
    void refresh();
    ValidationStatus validate();
    void retranslate();

    bool autoDetectJava() const;
    bool autoDownloadJava() const;
    QString javaPath() const;
    int minHeapSize() const;
    int maxHeapSize() const;

private Q_SLOTS:
    void onSpinBoxValueChanged(int);
    void memoryValueChanged();
    void javaPathEdited(const QString& path);
    void javaVersionSelected(BaseVersion::Ptr version);
    void on_javaBrowseBtn_clicked();
    void on_javaStatusBtn_clicked();
    void javaDownloadBtn_clicked();
    void checkFinished(const JavaChecker::Result& result);

private:
    void buildMemoryBox();
    void buildAutoJavaBox();
    void buildPathRow();
    void checkJavaPath(const QString& path);
    void checkJavaPathOnEdit(const QString& path);
    void updateThresholds();
    void setJavaStatus(JavaStatus status);
    void autoDetectChanged(bool checked);
    void autoDownloadChanged(bool checked);
    // A box that the user closes when done with it.
    void report(QMessageBox::Icon icon, const QString& title, const QString& text);
    // A failed test, with what the runtime printed.
    void reportFailure(const QString& text, const QString& printed);

    bool m_javaDownloader;
    quint64 m_availableMemory;
    JavaStatus m_javaStatus = JavaStatus::NotSet;
    int m_minMem = 0;
    int m_maxMem = 0;
    JavaChecker::Ptr m_checker;
    QString m_queuedCheck;
    JavaChecker::Result m_result;
    QTimer m_memoryTimer;
    QIcon m_goodIcon;
    QIcon m_yellowIcon;
    QIcon m_badIcon;

    QVBoxLayout* m_verticalLayout = nullptr;
    QSpacerItem* m_verticalSpacer = nullptr;
    MemorySpinBox* m_minMemSpinBox = nullptr;
    MemorySpinBox* m_maxMemSpinBox = nullptr;
    QLabel* m_labelMinMem = nullptr;
    QLabel* m_labelMaxMem = nullptr;
    QLabel* m_labelMaxMemIcon = nullptr;
    QGroupBox* m_memoryGroupBox = nullptr;
    QGroupBox* m_autoJavaGroupBox = nullptr;
    QCheckBox* m_autodetectJavaCheckBox = nullptr;
    QCheckBox* m_autodownloadCheckBox = nullptr;
    QPushButton* m_javaDownloadBtn = nullptr;
    VersionSelectWidget* m_versionWidget = nullptr;
    QLineEdit* m_javaPathTextBox = nullptr;
    QPushButton* m_javaBrowseBtn = nullptr;
    QToolButton* m_javaStatusBtn = nullptr;
};
