/*
 * Writes a small run.cfg for a test and loads it into the global config, and supplies loopback
 * ports for it. The text in extra comes last, after the included plant.
 */
#include "plantconfig.h"

#include <QFile>
#include <QTcpServer>

#include "config/config.h"

bool loadPlantConfig(quint16 port, bool withPlant, const QString &extra)
{
    QFile file(QStringLiteral("run.cfg"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString text =
        QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME keys/Plumvane\n")
            .arg(port);
    if (withPlant)
        text += QStringLiteral("INCLUDE %1/plant.cfg\n").arg(QStringLiteral(PLUMVANE_TEST_DATA));
    file.write((text + extra).toUtf8());
    // Flushes the text to disk before it is read back by name.
    file.close();
    // The config is global, so entries of an earlier load are dropped first.
    config.clear();
    return config.readFile(file.fileName());
}

quint16 unusedLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    // The probe closes on return, which frees the port; 0 means that listening failed.
    return probe.serverPort();
}

QString noServerLines()
{
    return QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\n").arg(unusedLoopbackPort());
}
