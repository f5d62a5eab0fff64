#pragma once

#include <QValidator>

// Lets anything be typed; only an absolute URL or the path of an existing file is acceptable.
class UrlValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};
