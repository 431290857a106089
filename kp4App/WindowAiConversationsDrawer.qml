import QtQuick
import kp4Lib
import "KSUI/Widgets"

// The window's conversations drawer, made the first time it opens (WindowPages.drawer).
AiConversationsDrawer {
    required property WindowPages pages

    width: pages.app.width
    conversationsModel: AppCore.aiChat.conversations
    currentConversationId: AppCore.aiChat.currentConversationId ?? ""
    loadFailed: AppCore.aiChat.conversationsLoadFailed
    onConversationClicked: conversationId => AppCore.aiChat.switchConversation(conversationId)
    onDeleteClicked: conversationId => AppCore.aiChat.removeConversation(conversationId)
    onNewConversationClicked: AppCore.aiChat.newConversation()
}
