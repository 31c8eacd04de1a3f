/*
 * Ties the default client's polling and final cancelling to this system's lifetime.
 */
#include "engine/net/http_system.h"

#include "engine/net/http_client.h"

namespace engine {

HttpSystem::~HttpSystem() { HttpClient::Default().CancelAll(); }

void HttpSystem::BeginFrame() { HttpClient::Default().Poll(); }

}  // namespace engine
