// Temporary: window slots whose plant arrives with the device layer.
#include "window/body.h"

void Body::stopAll() {}
void Body::record() {}
void Body::askStat(SMsg) {}
void Body::AskIsBusy(SMsg) {}
