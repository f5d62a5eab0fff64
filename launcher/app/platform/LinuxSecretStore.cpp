// GLib's headers use the name "signals", which Qt's headers define as a keyword: they come first.
#include <libsecret/secret.h>

#include "app/platform/LinuxSecretStore.h"

namespace {

// Entries are found by the schema's name and the entry's name.
SecretSchema schemaOf(const QByteArray& name)
{
    // Zeroing matters: the attribute list ends at the first entry with a null name, here the
    // second.
    SecretSchema schema{};
    // Borrowed, not copied: the byte array must outlive the schema, which is why callers pass the
    // member m_schemaName.
    schema.name = name.constData();
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

// Takes ownership of the error: the text is copied before the error is freed, so the caller must
// not use it again.
QString takeMessage(GError* error)
{
    const QString message = QString::fromUtf8(error->message);
    g_error_free(error);
    return message;
}

}  // namespace

std::unique_ptr<SecretStore> SecretStore::system(const QString& programId, const QString& programName)
{
    return std::make_unique<LinuxSecretStore>(programId, programName);
}

// An id of "org.example.App" gives the schema name "org.example.App.Secret".
LinuxSecretStore::LinuxSecretStore(const QString& programId, const QString& programName)
    : m_schemaName((programId + QStringLiteral(".Secret")).toUtf8()), m_programName(programName)
{
}

std::expected<std::optional<QString>, QString> LinuxSecretStore::get(const QString& name)
{
    const SecretSchema schema = schemaOf(m_schemaName);
    GError* error = nullptr;
    gchar* value = secret_password_lookup_sync(&schema, nullptr, &error, "name", name.toUtf8().constData(), nullptr);
    if (error)
        return std::unexpected(takeMessage(error));
    // Null without an error means no entry matched; a stored empty value comes back as an empty
    // string instead.
    if (!value)
        return std::optional<QString>();
    const QString text = QString::fromUtf8(value);
    // The returned buffer belongs to the caller, and this function clears the secret from memory
    // before releasing it.
    secret_password_free(value);
    return text;
}

std::expected<void, QString> LinuxSecretStore::set(const QString& name, const QString& value)
{
    const SecretSchema schema = schemaOf(m_schemaName);
    // Both texts are filled in by one call, so a "%2" inside the program name is not replaced in
    // turn.
    const QByteArray label = QStringLiteral("%1: %2").arg(m_programName, name).toUtf8();
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, label.constData(), value.toUtf8().constData(),
                                                       nullptr, &error, "name", name.toUtf8().constData(), nullptr);
    if (error)
        return std::unexpected(takeMessage(error));
    if (!stored)
        return std::unexpected(QStringLiteral("The secret service did not store the entry"));
    return {};
}

std::expected<void, QString> LinuxSecretStore::remove(const QString& name)
{
    const SecretSchema schema = schemaOf(m_schemaName);
    GError* error = nullptr;
    // The result is ignored because false without an error only means that nothing matched. The
    // last null ends the attribute list.
    secret_password_clear_sync(&schema, nullptr, &error, "name", name.toUtf8().constData(), nullptr);
    if (error)
        return std::unexpected(takeMessage(error));
    return {};
}
