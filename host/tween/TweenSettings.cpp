/*
 * Holds one shared record of the options and whether Init ran, created with the header's defaults
 * on first use, so options() can be read before Init.
 */
#include "host/tween/TweenSettings.h"

namespace Host {

namespace {

struct State {
    bool initialized = false;
    TweenSettings::Options options;
};

State& Current() {
    static State state;
    return state;
}

} // namespace

void TweenSettings::Init(bool recycleAllByDefault, bool useSafeMode, TweenLogBehaviour logBehaviour) {
    Current().options = Options{recycleAllByDefault, useSafeMode, logBehaviour};
    Current().initialized = true;
}

bool TweenSettings::initialized() { return Current().initialized; }
const TweenSettings::Options& TweenSettings::options() { return Current().options; }
// Assigns in place, so a reference obtained from options() stays valid and then reads the
// defaults.
void TweenSettings::Reset() { Current() = State{}; }

} // namespace Host
