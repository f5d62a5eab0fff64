/*
 * Passes the instance and the parent on to the base page.
 */
#include "ui/dialogs/GenericManagedPackPage.h"

GenericManagedPackPage::GenericManagedPackPage(BaseInstance* instance, QWidget* parent) : ManagedPackPage(instance, parent) {}
