/*
 * Existence is checked on disk at each call, not remembered.
 */
#include "NilModFolderPage.h"

#include "resources/ModFolderModel.h"

bool NilModFolderPage::shouldDisplay() const
{
    return m_model->dir().exists();
}
