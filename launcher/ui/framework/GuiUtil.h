#pragma once

#include <QString>

// Small user-interface helpers that several windows share.
namespace GuiUtil {

// What the user's desktop calls its trash.
QString trashName();

}  // namespace GuiUtil
