#pragma once

#include <QIcon>
#include <QString>

// Stand-in for one entry of the instance icon list: its key, its name and the file it is drawn from.
// Several sources per entry and the theme's icons come with the icon list itself.
class TVSIcon {
public:
    TVSIcon(QString key, QString filePath, bool builtIn, QString name = QString())
        : m_key(std::move(key)), m_name(std::move(name)), m_filePath(std::move(filePath)), m_builtIn(builtIn)
    {
    }

    QString key() const { return m_key; }
    // The explicit name, else the key.
    QString name() const { return m_name.isEmpty() ? m_key : m_name; }
    QString getFilePath() const { return m_filePath; }
    bool isBuiltIn() const { return m_builtIn; }
    // A built-in key is drawn by the current icon theme, at each size its folders offer; a file's picture is
    // made once: views ask for it for every tile, and making it reads and parses the file.
    QIcon icon() const
    {
        if (m_builtIn) {
            const QIcon themed = QIcon::fromTheme(m_key);
            if (!themed.isNull())
                return themed;
        }
        if (m_icon.isNull())
            m_icon = QIcon(m_filePath);
        return m_icon;
    }

private:
    QString m_key;
    QString m_name;
    QString m_filePath;
    bool m_builtIn;
    mutable QIcon m_icon;
};
