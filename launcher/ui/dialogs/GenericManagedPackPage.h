#pragma once

#include "ui/dialogs/ManagedPackPage.h"

// The managed-pack page of a type no platform page serves (or CurseForge without a key): never shown.
class GenericManagedPackPage : public ManagedPackPage {
    Q_OBJECT

public:
    explicit GenericManagedPackPage(BaseInstance* instance, QWidget* parent = nullptr);

    bool shouldDisplay() const override { return false; }
};
