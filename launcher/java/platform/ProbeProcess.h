#pragma once

class QProcess;

// What this system does to end a probe and everything it started: the probe runs as the leader of a
// process group of its own, which is ended whole, so that the children of a probe script go with it.
namespace ProbeProcess {

// Before the start: the child makes a process group of its own.
void startInOwnGroup(QProcess& process);
// Kills the started process and every process of its group.
void killGroup(QProcess& process);

}  // namespace ProbeProcess
