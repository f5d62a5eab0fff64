#pragma once

#include "ui/framework/BasePage.h"

#include <QString>

// A creation page of a modpack catalogue: its search text moves with the user from catalogue to catalogue.
class ModpackProviderBasePage : public BasePage {
public:
    // Puts the text into the page's search field ("searchEdit"), which searches as typing there does.
    virtual void setSearchTerm(QString term) = 0;
    virtual QString getSerachTerm() const = 0;
};
