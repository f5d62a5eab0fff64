#pragma once

#include <QMetaType>
#include <QString>

#include <memory>

// One selectable version of anything a version chooser offers: a component version of the metadata
// service, a Java runtime, ...
class BaseVersion {
public:
    using Ptr = std::shared_ptr<BaseVersion>;

    virtual ~BaseVersion() = default;

    // The identifier versions are looked up and stored by.
    virtual QString descriptor() const = 0;
    // What a chooser shows.
    virtual QString name() const = 0;
    // The kind, for example "release" or "snapshot".
    virtual QString typeString() const = 0;

    // By name, case-sensitive; equal names are neither less nor greater.
    virtual bool operator<(BaseVersion& other) const { return name() < other.name(); }
    virtual bool operator>(BaseVersion& other) const { return name() > other.name(); }
};

Q_DECLARE_METATYPE(BaseVersion::Ptr)
