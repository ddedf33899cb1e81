#include "window/linkstatelabel.h"

#include "link/kavix.h"

namespace {

const char noLinkSheet[] = "background-color: rgb(204, 0, 0); color: rgb(255, 255, 255);";

} // namespace

LinkStateLabel::LinkStateLabel(Kavix *kavix, QWidget *parent) : QLabel(parent), kavix(kavix)
{
    setObjectName(QStringLiteral("linkState"));
    setMargin(2);
    const QString server = kavix->host() + QLatin1Char(':') + kavix->port();
    showState(tr("connecting to %1").arg(server), false);
    connect(kavix, &Kavix::ready, this, [this, server] {
        showState(tr("connected to %1 as %2").arg(server, this->kavix->nodeName()), true);
    });
    connect(kavix, &Kavix::disconnected, this,
            [this, server] { showState(tr("disconnected from %1").arg(server), false); });
}

void LinkStateLabel::showState(const QString &text, bool isLinked)
{
    linked = isLinked;
    setText(text);
    setStyleSheet(isLinked ? QString() : QString::fromLatin1(noLinkSheet));
}
