#pragma once

#include <QString>

#include <optional>

// A world's game mode, from the integer its level data stores.
class GameType {
public:
    enum Mode : qint8 { Unknown = -1, Survival = 0, Creative = 1, Adventure = 2, Spectator = 3 };

    explicit GameType(std::optional<int> rawValue = std::nullopt);

    Mode mode() const { return m_mode; }
    // As given, also for the known modes; absent when the level data had no usable value.
    std::optional<int> rawValue() const { return m_rawValue; }

    QString toLogString() const;
    QString toTranslatedString() const;

private:
    Mode m_mode = Unknown;
    std::optional<int> m_rawValue;
};
