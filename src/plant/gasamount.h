#pragma once

#include <QString>

// One gas and its amount at some point of the plant.
struct GasAmount
{
    bool valid = true;
    double amount = 0;
    QString gas;
};
