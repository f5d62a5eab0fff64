#pragma once

#include "java/JavaChecker.h"

class QWidget;

// The checks of a Java setting that the user sees: JVM arguments that must not be used, and the message
// boxes that report a Java test. The boxes go through the user questions of the program.
namespace JavaCommon {

// False, after a modal warning, for arguments that set the heap size or demand a Java version.
bool checkJVMArgs(const QString& jvmargs, QWidget* parent);

// Each shows one box without waiting for the user.
void javaWasOk(QWidget* parent, const JavaChecker::Result& result);
void javaArgsWereBad(QWidget* parent, const JavaChecker::Result& result);
void javaBinaryWasBad(QWidget* parent, const JavaChecker::Result& result);
void javaCheckNotFound(QWidget* parent);

}  // namespace JavaCommon
