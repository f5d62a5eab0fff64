#pragma once

#include <QDialog>
#include <QItemSelection>
#include <QString>

class IconProxyModel;
class QPushButton;

namespace Ui {
class IconPickerDialog;
}

// Chooses an icon of the instance icon list, narrowed by a text and a category. Icons are added from
// files (chosen or dropped on the grid) and removed straight in the icon list.
class IconPickerDialog : public QDialog {
    Q_OBJECT

public:
    enum IconPickerCategory { All = 0, BuiltIn = 1, Modpacks = 2, Custom = 3 };
    Q_ENUM(IconPickerCategory)

    explicit IconPickerDialog(QWidget* parent = nullptr);
    ~IconPickerDialog() override;

    // Selects the key's icon and runs the dialog; the result of exec().
    int execWithSelection(const QString& key);

    // The chosen key, valid after acceptance.
    QString selectedIconKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void activated(const QModelIndex& index);
    void delayed_scroll(const QModelIndex& index);
    void addNewIcon();
    void removeSelectedIcon();
    void openFolder();
    void filterIcons(const QString& text);
    void filterIconsByCategory(IconPickerDialog::IconPickerCategory category);

private:
    Ui::IconPickerDialog* ui;
    QPushButton* m_removeButton = nullptr;
    IconProxyModel* m_proxy = nullptr;
};
