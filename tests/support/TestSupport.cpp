/*
 * Resolves fixture names against the fixture folder compiled in as QUOR_TEST_FIXTURES_DIR.
 */
#include "TestSupport.h"

#include <QDir>

namespace TestSupport {

QString fixturePath(const QString& relativePath)
{
    return QDir(QStringLiteral(QUOR_TEST_FIXTURES_DIR)).filePath(relativePath);
}

}  // namespace TestSupport
