// The system's wininet.dll, as it behaves under Wine 8 where the Windows
// tests run. It puts Host and User-Agent first today, but its own lines are
// its business; it keeps one line per header name (a later one replaces an
// earlier one), escapes spaces in the path, names port 80 in a proxy target,
// treats "http=" as no proxy at all, and follows redirects, to https too,
// without a limit.
#include "platform_client.h"

const PlatformClient kPlatformClient = {
    .hostAndAgentLeadTheHeaders = false,
    .keepsRepeatedHeaderNames = false,
    .escapesSpacesInPath = true,
    .proxyTargetNamesDefaultPort = true,
    .emptyProxyMeansDirect = true,
    .readsToTheCloseAfterAHugeChunkSize = true,
    .followsRedirectsToHttps = true,
    .redirectLimit = 0,
};
