#include "aichatcontroller.h"

AiChatController::AiChatController(QObject* parent)
    : QObject(parent)
{}

void AiChatController::setDomainProvider(DomainProvider provider)
{
    m_domainProvider = std::move(provider);
}

void AiChatController::setNolvaTokenProvider(TokenProvider provider)
{
    m_tokenProvider = std::move(provider);
}

void AiChatController::resetState() {}
