#pragma once
// Named jobs in a Web Worker of the page's own: the worker script runs the
// same job code in a program of its own, so a long job never holds up a
// frame, and the page needs no shared memory (no cross-origin isolation).
#include <memory>
#include <string>

#include "services/Background.h"

namespace engine::web {

// The worker starts with the first job, from `script` beside the page.
std::unique_ptr<RemoteJobs> createWorkerJobs(const std::string& script);

}  // namespace engine::web
