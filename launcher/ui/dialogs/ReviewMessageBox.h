#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidgetItem;

namespace Ui {
class ReviewMessageBox;
}

// The review of the resources chosen for download: one checkable row per resource with its file,
// provider, the resources that need it and its release type. Unchecked rows are not downloaded.
class ReviewMessageBox : public QDialog {
    Q_OBJECT

public:
    struct res_info {
        // The row's text, and what deselectedResources() names: unique within one review.
        QString name;
        QString filename;
        QString provider;
        // The selected resources that need this one; empty for one picked directly.
        QStringList required_by;
        QString version_type;
        // False starts the row unchecked.
        bool enabled = true;
    };

    // The title is the window title until retranslateUi() sets one; the second text is not used.
    ReviewMessageBox(QWidget* parent, const QString& title, const QString& unused = QString());
    ~ReviewMessageBox() override;

    static ReviewMessageBox* create(QWidget* parent, QString&& title, QString&& unused = QString());

    // The plural name of the resource kind, such as "mods".
    void retranslateUi(QString resources);
    void appendResource(res_info&& info);
    QStringList deselectedResources();

protected Q_SLOTS:
    void on_toggleDepsButton_clicked();

protected:
    Ui::ReviewMessageBox* ui;
    // The rows of resources that others need, in the order appended.
    QList<QTreeWidgetItem*> m_deps;
    bool m_depsChecked = true;

private:
    // Collapsing the root collapses, or else expands, every resource while the root stays open.
    void rootCollapsed(QTreeWidgetItem* item);
    void copyCurrentCell();
    QTreeWidgetItem* root() const;
};
