/*
 * Translates between one compound of the server list and a Server. Reading takes the four known
 * tags into fields and keeps the rest in otherTags; serialize puts both groups back, so tags this
 * code does not understand survive a load and save. The name and address are required and checked
 * by type, while a missing policy or icon has a default.
 */
#include "servers/Server.h"

#include "worlds/nbt/nbt_tags.h"

#include <algorithm>
#include <typeinfo>

namespace {

// The string's text up to its first zero byte, as the game reads it.
QString text(const nbt::tag_compound& element, const std::string& name)
{
    if (!element.has_key(name, nbt::tag_type::String))
        throw std::bad_cast();
    return QString::fromUtf8(element.at(name).downcast<nbt::tag_string>().get().c_str());
}

Server::AcceptsTextures policy(const nbt::tag_compound& element)
{
    static const std::string key = "acceptTextures";
    // A missing tag and one of another type both count as Ask.
    if (!element.has_key(key, nbt::tag_type::Byte))
        return Server::AcceptsTextures::Ask;
    return element.at(key).downcast<nbt::tag_byte>().get() == 0 ? Server::AcceptsTextures::Never : Server::AcceptsTextures::Always;
}

std::string utf8(const QString& text)
{
    return text.trimmed().toStdString();
}

std::shared_ptr<const nbt::tag_compound> tagsBeside(const nbt::tag_compound& element)
{
    // The tags that the fields hold; listing one here keeps serialize from adding it twice.
    static const std::string fields[] = {"acceptTextures", "icon", "ip", "name"};
    auto others = std::make_shared<nbt::tag_compound>();
    for (const auto& [key, value] : element) {
        if (std::find(std::begin(fields), std::end(fields), key) == std::end(fields))
            others->insert(key, nbt::value(value));
    }
    return others->size() > 0 ? std::move(others) : nullptr;
}

}  // namespace

Server::Server(const nbt::tag_compound& element)
    : name(text(element, "name")), address(text(element, "ip")), acceptTextures(policy(element)), otherTags(tagsBeside(element))
{
    // No icon is fine, but one of another type is an error, hence the two checks.
    if (!element.has_key("icon"))
        return;
    if (!element.has_key("icon", nbt::tag_type::String))
        throw std::bad_cast();
    icon = QByteArray::fromBase64(QByteArray::fromStdString(element.at("icon").downcast<nbt::tag_string>().get()));
}

void Server::serialize(nbt::tag_compound& element) const
{
    if (otherTags) {
        for (const auto& [key, value] : *otherTags)
            element.insert(key, nbt::value(value));
    }
    // Ask is stored as no tag at all, which policy reads back as Ask.
    if (acceptTextures != AcceptsTextures::Ask)
        element.insert("acceptTextures", nbt::tag_byte(static_cast<signed char>(acceptTextures == AcceptsTextures::Always ? 1 : 0)));
    if (!icon.isEmpty())
        element.insert("icon", icon.toBase64().toStdString());
    element.insert("ip", utf8(address));
    element.insert("name", utf8(name));
}
