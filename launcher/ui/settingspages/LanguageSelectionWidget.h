#pragma once

#include <QModelIndex>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLabel;
class QTreeView;
class Setting;

// The interface languages to choose from and whether formats follow the system's regional settings. A
// click switches the language at once; its key is written by whoever holds the widget.
class LanguageSelectionWidget : public QWidget {
    Q_OBJECT

public:
    explicit LanguageSelectionWidget(QWidget* parent = nullptr);

    // The key of the current row; empty when there is none.
    QString getSelectedLanguageKey() const;
    void retranslate();

private Q_SLOTS:
    void languageRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void languageSettingChanged(const Setting&, const QVariant&);

private:
    QTreeView* m_languageView = nullptr;
    QLabel* m_helpUsLabel = nullptr;
    QCheckBox* m_formatCheckbox = nullptr;
};
