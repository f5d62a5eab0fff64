#pragma once

#include <QDate>
#include <QTextCharFormat>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace Ui {
class AppearanceWidget;
}

// How the program looks: the widget theme, the icon theme and the background cat, in force the moment
// they are picked, and the console font and the cat's visibility, opacity and scaling, written on apply;
// with a preview. The themes-only form (the setup wizard's) has the two theme choosers and the icons only.
class AppearanceWidget : public QWidget {
    Q_OBJECT

public:
    AppearanceWidget(bool themesOnly, QWidget* parent = nullptr);
    ~AppearanceWidget() override;

    // Fills the theme lists the first time only.
    void loadThemeSettings();
    void loadSettings();
    void applySettings();
    void retranslateUi();
    // The day the console preview is drawn for; today when invalid.
    void setToday(const QDate& today);

private:
    void applyWidgetTheme(int index);
    void applyIconTheme(int index);
    void applyCatTheme(int index);
    void updateConsolePreview();
    void updateCatPreview();
    void fillIconThemes();
    void paintIconThemeEntries();
    void fillWidgetThemes();
    void fillCatPacks();
    void reloadThemes();

    Ui::AppearanceWidget* m_ui;
    QTextCharFormat m_defaultFormat;
    QGraphicsOpacityEffect* m_catOpacityEffect = nullptr;
    QDate m_today;
    bool m_themesOnly;
    bool m_themesFilled = false;
};
