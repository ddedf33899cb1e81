#pragma once

#include <memory>

#include <QList>
#include <QString>

class ControllerDevice;
class Device;
class Kavix;
class RequestRouter;
class ValveDevice;
class aMFC;
class aNode;
class aValve;

// Builds small plants for tests and deletes them at its end: devices alone,
// or devices with their panels. Valves sit on the valve-block node "VB" at
// channel "ch" + number; controllers on "MB", channel "c" + number.
class TestPlant
{
public:
    explicit TestPlant(Kavix *kavix = nullptr);
    ~TestPlant();
    TestPlant(const TestPlant &) = delete;
    TestPlant &operator=(const TestPlant &) = delete;

    ValveDevice *valve(const QString &number, const QString &gas, const QString &line,
                       int diagX = 0, double cf = 1.0, const QString &normallyOn = QString());
    ControllerDevice *mfc(const QString &number, const QString &dispName, int diagX = 0,
                          double cf = 1.0, double minFlow = 0);
    Device *node(const QString &number, const QString &gas, int diagX = 0, double cf = 1.0);

    // The same with a panel that shows the device.
    aValve *valvePanel(const QString &number, const QString &gas, const QString &line,
                       int diagX = 0, double cf = 1.0, const QString &normallyOn = QString());
    aMFC *mfcPanel(const QString &number, const QString &dispName, int diagX = 0, double cf = 1.0,
                   double minFlow = 0);

    // Gas goes from one device into the other.
    static void feed(Device *from, Device *to);
    static void feed(aNode *from, aNode *to);
    static void channel(Device *device, const QString &name);
    static void channel(aNode *device, const QString &name);

private:
    void adopt(Device *device);

    Kavix *kavix;
    // The requests and device lines reach the devices as the plant's would.
    std::unique_ptr<RequestRouter> router;
    QList<Device *> devices;
    QList<aNode *> panels;
};
