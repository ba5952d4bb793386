#pragma once

#include <QString>

// Values fixed when the application is built (CMake cache variables of the same names).
class BuildSettings
{
public:
    // The web service's base URL; MURMUR_SERVICE_URL in the environment overrides it, so a test
    // or a staging service can be used without a rebuild.
    static QString serviceUrl();
    // serviceUrl() with the path "/v1/".
    static QString serviceEndpoint();
    static QString website();
    static QString reviewUrl();
};
