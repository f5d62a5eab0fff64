#pragma once

#include <QString>

#include <memory>

class Library;

// A Java agent for the game's command line: its jar and the option string passed to it.
struct Agent {
    std::shared_ptr<Library> library;
    QString argument;
};
