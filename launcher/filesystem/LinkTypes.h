#pragma once

#include <QDebug>
#include <QString>

namespace FS {

// A link to make: dst will point to src.
struct LinkPair {
    QString src;
    QString dst;
};

struct LinkResult {
    QString src;
    QString dst;
    QString err_msg;    // empty on success
    int err_value = 0;  // 0 on success
};

QDebug operator<<(QDebug debug, const LinkPair& pair);

}  // namespace FS
