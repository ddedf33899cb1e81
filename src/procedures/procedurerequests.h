#pragma once

#include <QObject>
#include <QString>

class DoseControl;
class Plant;
class PlantTotals;
class RampControl;
class RequestRouter;
class SMsg;
class SequenceControl;

// The procedures' requests at a channel: "RunSequence NAME" (a file of the
// sequences folder), "SetGasRamp GAS FLOW SECONDS" and "DoseGas GAS AMOUNT
// FLOW" on the path "SetGas" would take, and "GetTotal". The router lets
// only KAVIX_CLIENTS act; what acts is journaled as a request.
class ProcedureRequests : public QObject
{
    Q_OBJECT

public:
    ProcedureRequests(Plant *plant, SequenceControl *sequences, RampControl *ramps,
                      DoseControl *doses, PlantTotals *totals, QObject *parent = nullptr);

    void addTo(RequestRouter *router);

    QString runSequence(const SMsg &msg);
    QString setGasRamp(const SMsg &msg);
    QString doseGas(const SMsg &msg);
    QString getTotal(const SMsg &msg) const;

private:
    // The device at the request's channel, or -1.
    int channelDevice(const SMsg &msg) const;
    // The path of the gas to the channel's device, or an "Er:" answer in why.
    QList<int> gasPath(const SMsg &msg, QString *why) const;
    QString journaled(const SMsg &msg, const QString &answer);

    Plant *plant;
    SequenceControl *sequences;
    RampControl *ramps;
    DoseControl *doses;
    PlantTotals *totals;
};
