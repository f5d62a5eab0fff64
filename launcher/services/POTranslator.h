#pragma once

#include <QTranslator>

#include <memory>

struct POTranslatorPrivate;

// A translator that reads a gettext PO file made for Qt sources directly, without compiling it: "msgctxt"
// holds the context, optionally followed by "|" and the disambiguation. Plural forms are not supported.
class POTranslator : public QTranslator {
    Q_OBJECT

public:
    // Reads the file at once.
    explicit POTranslator(const QString& filePath, QObject* parent = nullptr);
    ~POTranslator() override;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr, int n = -1) const override;
    // True while the file is not loaded: it could not be opened or its parse was abandoned.
    bool isEmpty() const override;

private:
    std::unique_ptr<POTranslatorPrivate> d;
};
