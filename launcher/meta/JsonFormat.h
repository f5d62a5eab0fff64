#pragma once

// The readers of the metadata service's three documents: the index, a component's version list and one
// version.

#include "versionfiles/Require.h"

#include <QJsonObject>
#include <QString>

#include <expected>

namespace Meta {

class Index;
class Version;
class VersionList;

// Each reads a fresh entity from the document and merges it into the given one; a document that fails
// to read changes nothing.
std::expected<void, QString> parseIndex(const QJsonObject& object, Index* index);
std::expected<void, QString> parseVersionList(const QJsonObject& object, VersionList* list);
std::expected<void, QString> parseVersion(const QJsonObject& object, Version* version);

}  // namespace Meta
