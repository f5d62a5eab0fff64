#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// Stand-in for the Java picker of the setup wizard: a Java path, the memory limits and the automatic
// Java choices. The list of runtimes found, the Java probe and the download button come with the
// settings pages.
class JavaWizardWidget : public QWidget {
    Q_OBJECT

public:
    // What validate() decides: stay on the page, go on without a working Java, go on with this one.
    enum ValidationStatus { Bad = 0, JavaBad = 1, AllOK = 2 };

    explicit JavaWizardWidget(QWidget* parent = nullptr);

    // Takes the memory limits and the Java path from the settings.
    void initialize();
    void refresh();
    ValidationStatus validate();
    void retranslate();

    bool autoDetectJava() const;
    bool autoDownloadJava() const;
    QString javaPath() const;
    int minHeapSize() const;
    int maxHeapSize() const;

private:
    QLineEdit* m_javaPathTextBox = nullptr;
    QSpinBox* m_minMemSpinBox = nullptr;
    QSpinBox* m_maxMemSpinBox = nullptr;
    QCheckBox* m_autodetectJavaCheckBox = nullptr;
    QCheckBox* m_autodownloadCheckBox = nullptr;
};
