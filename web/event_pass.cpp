/*
 * Holds one installed hook and calls it, when present, on each RunEventPass.
 */
#include "web/event_pass.h"

namespace {

EventPassHook installedHook = nullptr;  // event-loop thread only

}  // namespace

void SetEventPassHook(EventPassHook hook) { installedHook = hook; }

void RunEventPass() {
  if (installedHook != nullptr) installedHook();
}
