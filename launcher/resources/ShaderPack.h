#pragma once

#include <QMutex>

#include "resources/Resource.h"

// Whether a candidate has the layout of a shader pack.
enum class ShaderPackFormat : quint8 {
    VALID = 0,
    INVALID = 1,
};

// One shader pack (an archive or a folder holding a "shaders" folder). Nothing is read from inside it
// but its layout, found by a parse task on another thread and read under the record's lock.
class ShaderPack : public Resource {
    Q_OBJECT
public:
    explicit ShaderPack(const QFileInfo& file) : Resource(file) {}

    void setPackFormat(ShaderPackFormat format);
    ShaderPackFormat packFormat() const;

    bool valid() const override;

private:
    mutable QMutex m_lock;
    ShaderPackFormat m_format = ShaderPackFormat::INVALID;
};
