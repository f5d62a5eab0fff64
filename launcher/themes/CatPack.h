#pragma once

#include <QString>

// A background pack: names the picture the instance view shows and answers, at each call, the path of the
// image for now.
class CatPack {
public:
    virtual ~CatPack() = default;
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    virtual QString path() const = 0;
};
