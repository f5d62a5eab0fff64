#pragma once

#include <QSpinBox>

// A Java heap size in MiB, 8 to 1048576, in steps of 128.
class MemorySpinBox : public QSpinBox {
    Q_OBJECT

public:
    explicit MemorySpinBox(QWidget* parent = nullptr);
};
