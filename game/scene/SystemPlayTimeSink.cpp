/*
 * Adds each reported second straight to the total in the global system record.
 */
#include "scene/SystemPlayTimeSink.h"

#include "data/Global.h"

void SystemPlayTimeSink::AddPlayTimeSecond() { Global::Instance().GetSystemSD().mTotalPlayTime += 1; }
