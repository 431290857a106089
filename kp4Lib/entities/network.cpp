/*
 * Builds a network from one JSON object, with parse writing the private fields directly before it
 * returns the pointer. Values of the wrong type fall back to zero or empty text, so parse does not
 * report malformed input.
 */
#include "entities/network.h"

#include "entities/jsonread.h"

#include <QCoreApplication>

Network::Network(QObject* parent)
    : QObject(parent)
{}

Network::~Network() = default;

Network* Network::parse(const QJsonObject& json)
{
    using namespace JsonRead;
    auto* network = new Network;
    network->m_id = toInt(json.value(QLatin1String("id")));
    network->m_name = toText(json.value(QLatin1String("name")));
    // The owner API sends no address for a network.
    network->m_address = QCoreApplication::translate("Network", "Сеть кафе");
    network->m_logoBase64 = toText(json.value(QLatin1String("printlogo_base64")));
    network->m_posType = toText(json.value(QLatin1String("pos_type")));
    network->m_countPoints = toInt(json.value(QLatin1String("points")));
    // A missing shift object reads as 0.0, which cannot be told from a shift with a real zero.
    network->m_lastProfitSum = toDouble(at(json, {"last_shift", "profit"}));
    network->m_lastRevenueSum = toDouble(at(json, {"last_shift", "revenue"}));
    network->m_profitSum = toDouble(at(json, {"current_shift", "profit"}));
    network->m_revenueSum = toDouble(at(json, {"current_shift", "revenue"}));
    return network;
}
