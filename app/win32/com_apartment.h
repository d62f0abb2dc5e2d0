// COM on the event-loop thread, for the save dialog and for the objects that
// screen readers ask the window for. The apartment is entered the first time
// it is needed rather than at start-up, which stays as quick as before, and
// is kept until the thread ends.
#ifndef SHOW_VIEWER_APP_WIN32_COM_APARTMENT_H
#define SHOW_VIEWER_APP_WIN32_COM_APARTMENT_H

// Enters a single-threaded apartment on this thread, once. True when the
// thread is in one (entered now or before); false when COM cannot be had or
// the thread is already in the multithreaded apartment.
bool EnsureComApartment();

#endif
