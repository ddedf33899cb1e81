// Temporary: window slots whose plant and diagram arrive with the device layer.
#include "window/body.h"

void Body::draw(QPainter *) {}
void Body::doubleClickedInDisplay(QMouseEvent *) {}
void Body::stopAll() {}
void Body::record() {}
void Body::askStat(SMsg) {}
void Body::AskIsBusy(SMsg) {}
