/*
 * Installs both start-up hooks in one call: the fatal-error handler, then the event pass.
 */
#include "app/core/window_hooks.h"

void InstallWindowHooks(FatalErrorHandler fatalErrorBox, EventPassHook eventPass) {
  SetFatalErrorHandler(fatalErrorBox);
  SetEventPassHook(eventPass);
}
