#pragma once

class QString;

// A name made fit for one topic level: no separator, no wildcard.
QString topicName(const QString &name);
