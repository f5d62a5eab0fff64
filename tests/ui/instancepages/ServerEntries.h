#pragma once

#include "servers/Server.h"

namespace ServerEntries {

// An entry of the server list as the user would add it.
inline Server server(const QString& name, const QString& address, Server::AcceptsTextures policy = Server::AcceptsTextures::Ask)
{
    Server made;
    made.name = name;
    made.address = address;
    made.acceptTextures = policy;
    return made;
}

}  // namespace ServerEntries
