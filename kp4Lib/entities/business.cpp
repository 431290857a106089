/*
 * Passes the parent on to SalesFigures and adds no behaviour.
 */
#include "entities/business.h"

Business::Business(QObject* parent)
    : SalesFigures(parent)
{}

Business::~Business() = default;
