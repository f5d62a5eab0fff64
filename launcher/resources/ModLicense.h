#pragma once

#include <QString>

// One licence of a mod, as its metadata names it.
struct ModLicense {
    // Reads a licence from one free text: a web address in it (also in parentheses) becomes the url, the
    // rest the name and description, and a single remaining word also the id.
    explicit ModLicense(const QString& text);
    ModLicense(const QString& name, const QString& id, const QString& url, const QString& description);

    QString name;
    // An identifier such as an SPDX id; may be empty.
    QString id;
    QString url;
    QString description;
};
