#pragma once

#include <QProxyStyle>

// The style every theme installs around its Qt style: plain drop-down combo boxes, activation by double
// click, sliders that jump to the click and page with the right button. Its object name is the wrapped
// style's, so the application style answers with that style's key.
class HintOverrideProxyStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit HintOverrideProxyStyle(QStyle* base);

    int styleHint(StyleHint hint,
                  const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
