#include "services/TranslationsModel.h"

#include "settings/SettingsObject.h"

#include <QDir>

TranslationsModel::TranslationsModel(SettingsObject* settings, const QString& path, QObject* parent)
    : QAbstractListModel(parent), m_settings(settings), m_dir(path)
{
    QDir().mkpath(path);
}

int TranslationsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TranslationsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() != 0 || role != Qt::DisplayRole)
        return QVariant();
    return QStringLiteral("en_US");
}

void TranslationsModel::downloadIndex()
{
    // Nothing is fetched before the translation files can be used.
}

QString TranslationsModel::selectedLanguage() const
{
    const QString language = m_settings->get(QStringLiteral("Language")).toString();
    return language.isEmpty() ? QStringLiteral("en_US") : language;
}
