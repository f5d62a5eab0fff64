#pragma once

#include <QWidget>

class QLabel;
class QListView;

// Stand-in for the language chooser: the translations model's languages in a list. The help link,
// the regional-standards choice and switching the language at once come with the settings pages.
class LanguageSelectionWidget : public QWidget {
    Q_OBJECT

public:
    explicit LanguageSelectionWidget(QWidget* parent = nullptr);

    // The key of the chosen language; empty when none is chosen.
    QString getSelectedLanguageKey() const;
    void retranslate();

private:
    QListView* m_languageView = nullptr;
    QLabel* m_helpLabel = nullptr;
};
