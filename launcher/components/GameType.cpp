/*
 * Turns a stored integer into a game mode and a mode into text. The constructor classifies the
 * number once. Both text methods share describe() and differ only in the translate function they
 * pass, so a new mode needs its name in one place.
 */
#include "components/GameType.h"

#include <QCoreApplication>

namespace {

// The untranslated name of a known mode; null for Unknown.
const char* modeName(GameType::Mode mode)
{
    switch (mode) {
        case GameType::Survival:
            return QT_TRANSLATE_NOOP("GameType", "Survival");
        case GameType::Creative:
            return QT_TRANSLATE_NOOP("GameType", "Creative");
        case GameType::Adventure:
            return QT_TRANSLATE_NOOP("GameType", "Adventure");
        case GameType::Spectator:
            return QT_TRANSLATE_NOOP("GameType", "Spectator");
        default:
            return nullptr;
    }
}

using Translate = QString (*)(const char*);

QString describe(const GameType& type, Translate translate)
{
    if (const char* name = modeName(type.mode()))
        return translate(name);
    // The numbers 0 to 3 were answered above. A stored 7 reads "Unknown (7)", an absent value
    // "Undefined".
    if (type.rawValue())
        return translate(QT_TRANSLATE_NOOP("GameType", "Unknown (%1)")).arg(*type.rawValue());
    return translate(QT_TRANSLATE_NOOP("GameType", "Undefined"));
}

}  // namespace

GameType::GameType(std::optional<int> rawValue) : m_rawValue(rawValue)
{
    // The range is checked before the cast: 3 becomes Spectator, while 5 leaves m_mode at Unknown.
    if (rawValue && *rawValue >= Survival && *rawValue <= Spectator)
        m_mode = static_cast<Mode>(*rawValue);
}

QString GameType::toLogString() const
{
    return describe(*this, [](const char* text) { return QString::fromLatin1(text); });
}

QString GameType::toTranslatedString() const
{
    return describe(*this, [](const char* text) { return QCoreApplication::translate("GameType", text); });
}
