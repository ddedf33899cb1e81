// Temporary: the diagram arrives with the drawing change.
#include "window/body.h"

void Body::draw(QPainter *) {}
void Body::doubleClickedInDisplay(QMouseEvent *) {}
void Body::setupDisplay() {}
