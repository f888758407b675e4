#pragma once

// This "zarncore" stands in for a platform's SDK during development. It keeps its values in memory, and answers from
// one thread for the account and one for the shop. Every login succeeds, and so does a purchase that names a product.
// Beside the entries of ZarnCore.h it has these, with which a test watches and steers it.

#include "sdk/ZarnCore.h"

extern "C" {

struct StandInCallbacks {
    ZarnOutcomeCallback loginFinished;
    ZarnPlainCallback loginCancel;
    ZarnCodeCallback logoutFinished;
    ZarnBindingCallback bindingFinished;
    ZarnCodeCallback initFinished;
    ZarnCodeCallback commentFinished;
    ZarnCodeCallback shareFinished;
    ZarnOutcomeCallback purchaseFinished;
    ZarnPlainCallback purchaseCancel;
};

/// What has been registered, for raising any outcome.
StandInCallbacks StandInGetCallbacks();

/// The watcher is told each account, purchase, analytics and device call as "Entry argument argument". Null for none.
void StandInWatch(void (*watcher)(const char* call));

/// What every question of truth answers from now on; 1 at first.
void StandInAnswer(int32_t truth);
}
