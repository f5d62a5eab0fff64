#pragma once

#include <QWidget>

class QLabel;

// Stand-in for the theme editor: it names the chosen widget and icon themes. The theme lists, the
// previews and applying a choice at once come with the settings pages and the theme manager.
class AppearanceWidget : public QWidget {
    Q_OBJECT

public:
    AppearanceWidget(bool themesOnly, QWidget* parent = nullptr);

    void loadThemeSettings();
    void retranslateUi();

private:
    QLabel* m_themes = nullptr;
};
