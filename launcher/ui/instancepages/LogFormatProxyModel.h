#pragma once

#include <QFont>
#include <QIdentityProxyModel>

class SettingsObject;

// Stand-in for the console format of the log pages, replaced by the other instance pages' issue: the
// lines of a log model in the console font, coloured by their level. Until the themes carry log colours,
// the colours are the default ones every theme derives from its palette.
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
