#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where a Modrinth pack's files may come from without asking the user, read from the service addresses
// on every call.
namespace DownloadHosts {

// The host of Modrinth's file CDN.
QString modrinthFileHost();
// The hosts a pack chosen on a platform page, or an exported pack, may name.
QStringList mrpackHosts();
// An http or https address with a host: what a pack's download address may be, never a local file.
bool isWebAddress(const QUrl& url);
// An https address (or any web address to this machine) on one of the hosts.
bool isOnTrustedHost(const QUrl& url, const QStringList& hosts);

}  // namespace DownloadHosts
