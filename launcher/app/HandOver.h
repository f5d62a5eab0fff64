#pragma once

#include <QByteArray>
#include <QString>

class Application;
class LocalPeer;
struct CommandLineOptions;

// A later start on the data directory of a running copy hands its request over to that copy: the later
// copy sends it as messages, the running copy checks each one and carries it out.
namespace HandOver {

// In the later copy: sends what the command line asks for, each message awaiting its answer. False when
// any of them was not taken, after saying why on standard error.
bool send(LocalPeer& peer, const CommandLineOptions& options);

// In the running copy: empty when the message is taken, else the reason it is refused.
QString refusalOf(const Application& application, const QByteArray& message);
// In the running copy: acts on a message that was taken; a malformed or unknown one is only logged.
void carryOut(Application& application, const QByteArray& message);

}  // namespace HandOver
