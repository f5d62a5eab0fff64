#pragma once

#include "utils/Json.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>

namespace FTB {

// Reads members of one JSON object in order and stops at the first that is missing or of the wrong kind;
// what was read before stays read, and result() holds the reader's message naming that member.
class JsonFields {
public:
    explicit JsonFields(const QJsonObject& object) : m_object(object) {}

    template <typename T, typename Field>
    JsonFields& require(const QString& key, Field& field)
    {
        if (m_error.isEmpty()) {
            auto value = Json::requireIsType<T>(m_object, key);
            if (value)
                field = *value;
            else
                m_error = value.error();
        }
        return *this;
    }

    // A whole number that fits 32 bits, else 0; never fails.
    template <typename Field>
    JsonFields& optionalInt(const QString& key, Field& field)
    {
        if (m_error.isEmpty())
            field = Json::requireIsType<int>(m_object.value(key), QString()).value_or(0);
        return *this;
    }

    // A required array whose elements are objects ("Value" in messages), each read by load.
    template <typename Item>
    JsonFields& requireList(const QString& key, QList<Item>& items, std::expected<void, QString> (*load)(Item&, const QJsonObject&))
    {
        QJsonArray array;
        require<QJsonArray>(key, array);
        for (const QJsonValue& element : array) {
            if (!m_error.isEmpty())
                break;
            auto object = Json::requireIsType<QJsonObject>(element, QStringLiteral("Value"));
            if (!object) {
                m_error = object.error();
                break;
            }
            Item item;
            if (auto read = load(item, *object); !read) {
                m_error = read.error();
                break;
            }
            items.append(std::move(item));
        }
        return *this;
    }

    bool ok() const { return m_error.isEmpty(); }
    std::expected<void, QString> result() const
    {
        if (m_error.isEmpty())
            return {};
        return std::unexpected(m_error);
    }

private:
    const QJsonObject& m_object;
    QString m_error;
};

}  // namespace FTB
