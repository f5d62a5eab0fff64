#pragma once

#include <QAbstractListModel>
#include <QString>

class SettingsObject;

// Stand-in for the translations model: it creates the translations folder and names the selected
// language; the index, the language files and the translators come with the model itself.
class TranslationsModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The language setting is read from settings, which outlive the model.
    TranslationsModel(SettingsObject* settings, const QString& path, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void downloadIndex();
    // The "Language" setting, or the built-in "en_US" while none is chosen.
    QString selectedLanguage() const;

private:
    SettingsObject* m_settings;
    QString m_dir;
};
