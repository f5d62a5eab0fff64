#pragma once

#include "net/NetJob.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class SettingsObject;

// The user-interface languages: the built-in "en_US", those of the downloaded translation index
// ("index_v2.json") and those of PO files dropped into the translations folder. It downloads the index and
// the selected language's compiled file, installs Qt's and the launcher's translators and sets the default
// locale. Two columns: the language's name and how complete it is; Qt::UserRole gives the key.
class TranslationsModel : public QAbstractListModel {
    Q_OBJECT

public:
    struct Language {
        Language() = default;
        explicit Language(const QString& key);

        // Such as "de", "pt_BR", "en@pirate".
        QString key;
        QLocale locale;
        // The compiled file on the server, relative to the translations base address.
        QString fileName;
        qint64 fileSize = 0;
        // Hexadecimal SHA-1 of that file.
        QString fileSha1;
        unsigned translated = 0;
        unsigned untranslated = 0;
        unsigned fuzzy = 0;
        unsigned total = 0;
        // Which translation file of the language lies in the folder; a PO file outranks a compiled one.
        enum class FileType : quint8 { NONE = 0, QM = 1, PO = 2 } localFileType = FileType::NONE;

        QString languageName() const;
        float percentTranslated() const;
    };

    // settings holds "Language" and "UseSystemLocale" and outlives the model; path is the translations folder.
    TranslationsModel(SettingsObject* settings, const QString& path, QObject* parent = nullptr);
    ~TranslationsModel() override;

    // Starts the index download unless a download runs.
    void downloadIndex();
    // Downloads the compiled file of a listed language again.
    void updateLanguage(const QString& key);
    // Installs the language's translators (an unknown key falls back to "en_US") and sets the default locale.
    bool selectLanguage(QString key);
    QString selectedLanguage() const;
    QModelIndex selectedIndex() const;
    // Writes "UseSystemLocale" and puts the system's or the selected language's locale in force.
    void setUseSystemLocale(bool useSystemLocale);
    std::optional<Language> findLanguageAsOptional(const QString& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // The index download ended; a failure says why, in the user's words.
    void indexFetched();
    void indexFetchFailed(const QString& reason);

private Q_SLOTS:
    void indexReceived();
    void indexFailed(const QString& reason);
    void dlGood();
    void dlFailed(const QString& reason);
    void translationDirChanged(const QString& path);

private:
    struct Private;

    void reloadLocalFiles();
    // Reads the index into languages; the error of the first fault, the languages before it kept.
    QString readIndex(const QString& path, QMap<QString, Language>& languages) const;
    void downloadTranslation(const QString& key);
    void downloadNext();
    QList<Language>::const_iterator findLanguage(const QString& key) const;
    NetJob::Ptr startDownload(const QString& name, const QString& cachePath, const QString& file, Net::Validator* validator, qint64 size);
    void removeTranslators();
    // The default locale of the language, or the system's while "UseSystemLocale" is set.
    void applyLocale(const QString& key);

    std::unique_ptr<Private> d;
};
