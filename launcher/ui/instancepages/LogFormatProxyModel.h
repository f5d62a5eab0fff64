#pragma once

#include <QFont>
#include <QIdentityProxyModel>

class SettingsObject;

// The lines of a log model in the console font, coloured by their level with the current theme's console
// colours, read at every call so that a theme change recolours what is rendered afterwards.
class LogFormatProxyModel : public QIdentityProxyModel {
public:
    explicit LogFormatProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    void setFont(const QFont& font);
    QFont font() const { return m_font; }

    // "ConsoleFont" at "ConsoleFontSize" points (11 when the size is not a number).
    static QFont consoleFont(SettingsObject* settings);

private:
    QFont m_font;
};
