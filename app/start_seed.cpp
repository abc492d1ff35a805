// The seed a start plays: the recording's, a ticket's, the day's, a raced ghost's, the player's, a
// fresh one of the world table's, or the clock's, whichever comes first.
#include "app/start_seed.h"

#include "app/keeping/script.h"
#include "app/settings/options.h"
#include "app/table/world_table.h"
#include "platform/host.h"

static StartSeed Decided = {0, SeedFromClock, ""};  // the start's seed, once decided

void DecideStartSeed(const uint32_t* raceSeed) {
    uint32_t seed = 0;
    std::string ticket;
    if (LoadedScript.hasSeed)
        Decided = {LoadedScript.seed, SeedFromRecording, ""};
    else if (!Options.ticket.empty())
        Decided = {Options.seed, SeedFromTicket, Options.ticket};
    else if (Options.daily && AskTableSeed(true, &seed, &ticket))
        Decided = {seed, SeedFromDaily, ticket};
    else if (raceSeed)
        Decided = {*raceSeed, SeedFromRace, ""};
    else if (Options.haveSeed)
        Decided = {Options.seed, SeedFromOption, ""};
    else if (!Options.daily && AskTableSeed(false, &seed, &ticket))
        Decided = {seed, SeedFromTable, ticket};
    else
        Decided = {HostSeedTicks(), SeedFromClock, ""};
}

const StartSeed& TheStartSeed() { return Decided; }
