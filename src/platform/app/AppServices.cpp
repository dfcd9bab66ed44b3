/*
 * Copies the ad settings and the seed from the run's options into the service options, then adds
 * the services to the engine.
 */
#include "platform/app/AppServices.h"

#include "platform/services/GameServices.h"

namespace sky {

void AddAppServices(Engine& engine, const Options& options) {
    ServiceOptions services;
    services.ads.fillRate = options.adFill;
    services.ads.loadLatency = options.adLatency;
    services.ads.showFailureRate = options.adShowFail;
    services.ads.seed = options.seed;
    AddGameServices(engine, services);
}

}  // namespace sky
