// The event pass: a hook that lets the window handle its pending events.
//
// WebRequest runs it before every read of a body. The window layer installs
// the real pass; until then it does nothing. web/ stays free of any toolkit.
#ifndef SHOW_VIEWER_WEB_EVENT_PASS_H
#define SHOW_VIEWER_WEB_EVENT_PASS_H

using EventPassHook = void (*)();

// Installs the hook; nullptr restores the pass that does nothing.
void SetEventPassHook(EventPassHook hook);

void RunEventPass();

#endif
