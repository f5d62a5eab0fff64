#pragma once

// For test programs that link a library with version lists: a version entry of no particular kind, known
// only by its name.

#include "versionfiles/BaseVersion.h"

class NamedVersion : public BaseVersion {
public:
    explicit NamedVersion(QString name) : m_name(std::move(name)) {}
    QString descriptor() const override { return m_name; }
    QString name() const override { return m_name; }
    QString typeString() const override { return {}; }

private:
    QString m_name;
};
