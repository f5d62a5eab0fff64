#include "ui/framework/GuiUtil.h"

#include <QObject>

namespace GuiUtil {

QString trashName()
{
    return QObject::tr("Recycle Bin");
}

}  // namespace GuiUtil
