#pragma once

#include <QLoggingCategory>

// "launcher.task.net": methods other than GET and POST, the sinks, expired cache entries.
Q_DECLARE_LOGGING_CATEGORY(taskNetLogC)
// "launcher.task.net.download": GET requests.
Q_DECLARE_LOGGING_CATEGORY(taskDownloadLogC)
// "launcher.task.net.upload": POST requests.
Q_DECLARE_LOGGING_CATEGORY(taskUploadLogC)
// "launcher.task.net.metacache": the cache sink.
Q_DECLARE_LOGGING_CATEGORY(taskMetaCacheLogC)
// "launcher.task.net.metacache.http": the download cache index.
Q_DECLARE_LOGGING_CATEGORY(taskHttpMetaCacheLogC)
