#pragma once

#include <QByteArray>
#include <QString>

// While TZ is unset, the C library looks at /etc/localtime again on every mktime(), and libarchive
// converts the time of every archive entry that way. Naming the same zone in TZ once makes it read the
// zone file once; every time shown stays the same.
namespace LocalTimeZone {

// Sets TZ to the zone /etc/localtime links to, when TZ is unset and the link names a zone of the C
// library's zone folder. Changes the environment: call at the start of main, before any thread runs.
void nameOnce();

// The name in TZ's form ("Europe/Berlin") of the zone the link at localtimePath points to below
// zoneFolder; empty when it is no link or points to anything else.
QByteArray zoneNameOf(const QString& localtimePath, const QString& zoneFolder);

}  // namespace LocalTimeZone
