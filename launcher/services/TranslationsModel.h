#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <memory>

class QTranslator;
class SettingsObject;

// Stand-in for the translations model, replaced by the translations subsystem (#66): the built-in
// "en_US" and the languages the program hands it, each with its translator, installed when chosen. The
// translation index, the language files and their download come with that subsystem.
class TranslationsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Language {
        // Such as "de_DE".
        QString key;
        // The program's texts in the language.
        std::shared_ptr<QTranslator> translator;
        int translated = 0;
        int fuzzy = 0;
        int total = 0;
    };

    // The language setting is read from settings, which outlive the model.
    TranslationsModel(SettingsObject* settings, const QString& path, QObject* parent = nullptr);
    ~TranslationsModel() override;

    // Lists a language after the ones listed.
    void addLanguage(Language language);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void downloadIndex();
    // The key of the language chosen last: at first the "Language" setting, or the built-in "en_US" while
    // none is chosen.
    QString selectedLanguage() const;
    QModelIndex selectedIndex() const;
    // Installs the language's translations at once (an unknown key falls back to "en_US") and makes its
    // locale the default one unless "UseSystemLocale" says the system's; writes no setting.
    void selectLanguage(const QString& key);
    // Writes "UseSystemLocale" and puts the system's or the chosen language's locale in force.
    void setUseSystemLocale(bool useSystemLocale);
    // Fetches the language's file anew when it is out of date.
    void updateLanguage(const QString& key);

private:
    int rowOf(const QString& key) const;
    QString nameOf(const Language& language) const;
    void applyLocale(bool useSystemLocale);

    SettingsObject* m_settings;
    QString m_dir;
    QList<Language> m_languages;
    QString m_selected;
    std::shared_ptr<QTranslator> m_installed;
    std::unique_ptr<QTranslator> m_qtTranslator;
};
