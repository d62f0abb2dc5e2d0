// Our own client library, libwininet.so: it writes the request exactly as
// WebRequest gives it, after a Host and a User-Agent line of its own.
#include "platform_client.h"

const PlatformClient kPlatformClient = {
    .hostAndAgentLeadTheHeaders = true,
    .keepsRepeatedHeaderNames = true,
    .escapesSpacesInPath = false,  // the object path goes out as given
    .proxyTargetNamesDefaultPort = false,
    .emptyProxyMeansDirect = false,               // "http=" names a proxy that is not there
    .readsToTheCloseAfterAHugeChunkSize = false,  // a size it cannot hold ends the body
    .followsRedirectsToHttps = false,             // plain HTTP only
    .redirectLimit = 10,
};
