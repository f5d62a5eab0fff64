#include "services/TranslationsModel.h"

#include "settings/SettingsObject.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

const QString builtInLanguage = QStringLiteral("en_US");

}  // namespace

TranslationsModel::TranslationsModel(SettingsObject* settings, const QString& path, QObject* parent)
    : QAbstractTableModel(parent), m_settings(settings), m_dir(path)
{
    QDir().mkpath(path);
    m_languages.append(Language{builtInLanguage, nullptr, 1, 0, 1});
    const QString stored = m_settings->get(QStringLiteral("Language")).toString();
    m_selected = stored.isEmpty() ? builtInLanguage : stored;
}

TranslationsModel::~TranslationsModel()
{
    if (m_installed)
        QCoreApplication::removeTranslator(m_installed.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
}

void TranslationsModel::addLanguage(Language language)
{
    const int row = static_cast<int>(m_languages.size());
    beginInsertRows(QModelIndex(), row, row);
    m_languages.append(std::move(language));
    endInsertRows();
}

int TranslationsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_languages.size());
}

int TranslationsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QString TranslationsModel::nameOf(const Language& language) const
{
    return QLocale(language.key).nativeLanguageName();
}

QVariant TranslationsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_languages.size())
        return QVariant();
    const Language& language = m_languages.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return nameOf(language);
            return QStringLiteral("%1%").arg(language.total > 0 ? 100.0 * language.translated / language.total : 0.0, 0, 'f', 1);
        case Qt::ToolTipRole:
            return tr("%1:\n%2 translated\n%3 fuzzy\n%4 total")
                .arg(language.key)
                .arg(language.translated)
                .arg(language.fuzzy)
                .arg(language.total);
        case Qt::UserRole:
            return language.key;
        default:
            return QVariant();
    }
}

QVariant TranslationsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return section == 0 ? tr("Language") : tr("Completeness");
    if (role == Qt::ToolTipRole)
        return section == 0 ? tr("The native language name.")
                            : tr("Completeness is the percentage of fully translated strings, not counting automatically guessed ones.");
    return QVariant();
}

void TranslationsModel::downloadIndex()
{
    // Nothing is fetched before the translation files can be used.
}

QString TranslationsModel::selectedLanguage() const
{
    return m_selected;
}

int TranslationsModel::rowOf(const QString& key) const
{
    for (int row = 0; row < m_languages.size(); ++row) {
        if (m_languages.at(row).key == key)
            return row;
    }
    return -1;
}

QModelIndex TranslationsModel::selectedIndex() const
{
    const int row = rowOf(m_selected);
    return row < 0 ? QModelIndex() : index(row, 0);
}

void TranslationsModel::selectLanguage(const QString& key)
{
    int row = rowOf(key);
    if (row < 0) {
        qWarning() << "Selected invalid language" << key << ", defaulting to" << builtInLanguage;
        row = rowOf(builtInLanguage);
    }
    const Language& language = m_languages.at(row);
    m_selected = language.key;

    if (m_installed)
        QCoreApplication::removeTranslator(m_installed.get());
    if (m_qtTranslator)
        QCoreApplication::removeTranslator(m_qtTranslator.get());
    m_installed = language.translator;
    m_qtTranslator.reset();
    if (language.key != builtInLanguage) {
        // Qt's own texts, where the system has them in the language.
        auto qtTranslator = std::make_unique<QTranslator>();
        if (qtTranslator->load(QLocale(language.key), QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qtTranslator.get());
            m_qtTranslator = std::move(qtTranslator);
        }
    }
    if (m_installed)
        QCoreApplication::installTranslator(m_installed.get());
    applyLocale(m_settings->get(QStringLiteral("UseSystemLocale")).toBool());
}

void TranslationsModel::setUseSystemLocale(bool useSystemLocale)
{
    m_settings->set(QStringLiteral("UseSystemLocale"), useSystemLocale);
    applyLocale(useSystemLocale);
}

void TranslationsModel::applyLocale(bool useSystemLocale)
{
    QLocale::setDefault(useSystemLocale ? QLocale::system() : QLocale(m_selected));
}

void TranslationsModel::updateLanguage(const QString& key)
{
    if (key == builtInLanguage) {
        qWarning() << "Cannot update builtin language" << key;
        return;
    }
    if (rowOf(key) < 0) {
        qWarning() << "Cannot update invalid language" << key;
        return;
    }
    // The language files come with the translations subsystem; nothing is out of date before then.
}
