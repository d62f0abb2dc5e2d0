// Keeps control bytes off the wire: what WebRequest hands the client as host,
// object path and header text never holds a raw byte below 0x20 or 0x7F that
// could end a request or header line early and start another (request or
// header injection), whatever the client does with it.
//
// Such bytes are written as %XX, upper-case hex. In header text a CR LF pair
// is a line end and stays; TAB stays too (it may stand in a header value); an
// empty line, which would end the header block and let what follows pass as a
// body or a second request, is dropped. Text without such bytes comes back
// unchanged.
#ifndef SHOW_VIEWER_WEB_REQUEST_GUARD_H
#define SHOW_VIEWER_WEB_REQUEST_GUARD_H

#include "common/text.h"

// For a host name, an object path or any other single-line text.
Text EscapeControlBytes(const Text& text);

// For header text: lines separated by CR LF.
Text GuardHeaderText(const Text& headers);

#endif
