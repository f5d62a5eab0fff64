/*
 * Configures the spin box once, in its constructor, through QSpinBox's own setters.
 */
#include "ui/settingspages/MemorySpinBox.h"

MemorySpinBox::MemorySpinBox(QWidget* parent) : QSpinBox(parent)
{
    setRange(8, 1048576);
    setSingleStep(128);
    setSuffix(QStringLiteral(" MiB"));
}
