#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <expected>

// Path and file-name helpers. Paths join with "/"; a backslash is an ordinary character here.
namespace FS {

// Joins the parts and cleans the result; an empty part leaves the other one exactly as given.
QString PathCombine(const QString& a, const QString& b);
QString PathCombine(const QString& a, const QString& b, const QString& c);
QString PathCombine(const QString& a, const QString& b, const QString& c, const QString& d);

// Absolute path of the folder that holds the path's last part.
QString AbsolutePath(const QString& path);
// Relative to the working folder when inside it, else absolute.
QString NormalizePath(const QString& path);

// Folder levels above the path's last part ("a/b/c.txt" is 2).
int pathDepth(const QString& path);
// The ancestor of the path with depth + 1 parts, or empty.
QString pathTruncate(const QString& path, int depth);

// A folder name, cleaned of forbidden characters, that is free in every listed folder; empty when
// none of 9001 tries is. Never ".", ".." or empty, so it always names a child of those folders.
QString DirNameFromString(const QString& name, const QStringList& folders = {});
// For a disabled resource whose enabled twin exists, a free ".duplicate" name; else the path.
QString getUniqueResourceName(const QString& path);
// The relative path joined into the root, or "Path is outside root" when it would leave it.
std::expected<QString, QString> getSafePathInRoot(const QString& root, const QString& relative);
// A relative path from a pack or an earlier import (an overrides folder, a file's target, a file to
// remove) joined into the root, when it names something strictly inside it: never empty, absolute, a
// drive form ("C:x"), climbing with ".." ("/" and "\" both separate here), nor the root itself. The
// error is "Path is outside root".
std::expected<QString, QString> getSafePathBelowRoot(const QString& root, const QString& relative);
// Whether the name names one entry directly inside a folder: not empty, ".", ".." nor holding a separator.
bool isPlainFileName(const QString& name);

QString RemoveInvalidFilenameChars(const QString& text, QChar replacement = QLatin1Char('-'));
QString RemoveInvalidPathChars(const QString& text, QChar replacement = QLatin1Char('-'));
// A name from outside (a download's file name) made safe to name one entry inside a folder: forbidden
// characters and both separators replaced, and "." or ".." wholly replaced. Empty stays empty.
QString plainFileName(const QString& name, QChar replacement = QLatin1Char('-'));

bool fitsInLocal8bit(const QString& text);
// The path, or its short form where the platform has one and the path needs it.
QString getPathNameInLocal8bit(const QString& path);
// The platform's short form of an existing path; empty where there is none.
QString shortPathName(const QString& path);

// Absolute path of an existing executable (searched on PATH for a bare name), or empty.
QString ResolveExecutable(QString path);
// Java cannot take a "!" in class-path entries.
bool checkProblemticPathJava(const QDir& folder);
// Whether anything is at the path, a dangling symbolic link too.
bool entryExists(const QString& path);
// The path if it exists, else its nearest existing ancestor, or empty.
QString nearestExistentAncestor(const QString& path);

// True when the file's parent folder exists afterwards.
bool ensureFilePathExists(const QString& filePath);
// True when something exists at the path afterwards (an existing file counts).
bool ensureFolderPathExists(const QFileInfo& info);
bool ensureFolderPathExists(const QString& folderPath);

}  // namespace FS
